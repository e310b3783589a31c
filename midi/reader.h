// Standard MIDI File reader: the header chunk (converting the conductor track
// of a format-1 file) and the headers of the track chunks.
#pragma once

#include <cstdint>

#include "project/run.h"

namespace tarveno {

// Thrown by ReadMidiHeader after the console line that says why the header
// cannot be converted; the run then ends with status 1.
struct UnusableMidiHeader {};

// Thrown by NextTrackChunk after the console line, when the file ends before
// the first track chunk that its header promises: the score gets its
// trailer, and the run ends with status 1.
struct NoTrackChunk {};

// What CheckMidiTrack returns when the file ends before or inside a chunk
// header.
constexpr int32_t CHUNK_CUT_OFF = -1;

// Called by ReadMidiHeader when the conductor track of a format-1 file is about
// to be converted, with the stream at the start of its events: the number of
// chunks after it and its size.
using ConductorHook = void (*)(RunState& run, int16_t chunksAfter, int32_t conductorSize);

// Checks the header chunk and returns the number of track chunks still to be
// handled (a format-1 file of one chunk has no conductor track: 1).
int16_t ReadMidiHeader(RunState& run, ConductorHook beforeConductor = nullptr);
// Reads the header of the next track chunk, passing over chunks of other
// types, counts the chunk and sets the cursor's time to its start; returns
// the chunk's size, 0 after the console says why the header is unusable, or
// CHUNK_CUT_OFF without a word.
int32_t CheckMidiTrack(MidiCursor& cursor, const RunStreams& streams);
// CheckMidiTrack for the track loop and the conductor track: a file that ends
// before a chunk its header `promised` is cut off (UnexpectedEndOfMidi, or
// NoTrackChunk before the first); where the header gives no count, the end
// of the file ends the chunks, and 0 is returned after the console line.
int32_t NextTrackChunk(RunState& run, bool promised);
// Stores the program of the first program change byte of the `size` bytes
// at the stream's position (see ScanTrackChunks) in the record of `track`;
// false when the file ends before the program or the chunk's end.
bool TakeChunkProgram(RunState& run, int track, int32_t size);
// The programs of the next `count` track chunks, for the tracks from the
// current one on; the stream ends behind the last chunk scanned. 0 when a
// chunk header stops the scan.
int ScanTrackChunks(RunState& run, int count);

}  // namespace tarveno
