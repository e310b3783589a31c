// Standard MIDI File reader: the header chunk (converting the conductor track
// of a format-1 file) and the headers of the track chunks.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "midi/header_chunk.h"
#include "midi/midi_context.h"

namespace tarveno {

// Thrown by NextTrackChunk when the file ends before the first track chunk
// that its header promises: ReportNoTrackChunk says so, the score gets its
// trailer, and the run ends with status 1. (A file that ends later, inside a
// chunk or before one it promised, throws ChunkCutOff: ReportUnexpectedEnd.)
struct NoTrackChunk {};

// What CheckMidiTrack returns when the file ends before or inside a chunk
// header.
constexpr int32_t CHUNK_CUT_OFF = -1;

// Called by ReadMidiHeader when the conductor track of a format-1 file is about
// to be converted, with the reader at the start of its events: the number of
// chunks after it and its size. `owner` is handed back to `call` (the layer
// above that prepares the conductor's instrument).
struct ConductorHook {
  void (*call)(void* owner, int16_t chunksAfter, int32_t conductorSize) = nullptr;
  void* owner = nullptr;
};

// Checks the header chunk (ReadHeaderChunk, which throws UnusableMidiHeader)
// and returns the number of track chunks still to be handled (a format-1
// file of one chunk has no conductor track: 1).
int16_t ReadMidiHeader(MidiContext& run, ConductorHook beforeConductor = {});
// Reads the header of the next track chunk, passing over chunks of other
// types, counts the chunk and sets the cursor's time to its start; returns
// the chunk's size, 0 after the console says why the header is unusable, or
// CHUNK_CUT_OFF without a word.
int32_t CheckMidiTrack(MidiCursor& cursor, ChunkReader& midi, std::FILE* console);
// CheckMidiTrack for the track loop and the conductor track: a file that ends
// before a chunk its header `promised` is cut off (ChunkCutOff, or
// NoTrackChunk before the first); where the header gives no count, the end
// of the file ends the chunks, and 0 is returned after the console line.
int32_t NextTrackChunk(MidiCursor& cursor, ChunkReader& midi, std::FILE* console, bool promised);

// The one report of a file cut off inside or before a track chunk: the
// console line and, inside the bar window of a selected track, the score
// comment.
void ReportUnexpectedEnd(MidiContext& run);
// Its console line alone.
void ReportUnexpectedEnd(std::FILE* console);
void ReportNoTrackChunk(std::FILE* console);

// Stores the program of the first program change byte of the `size` bytes
// at the reader's position in the record of `track` (see ScanTrackChunks);
// the reader then stands behind those bytes. False when the file ends before
// the program or the bytes' end.
bool TakeChunkProgram(ChunkReader& midi, TrackTable& records, int track, int32_t size);
// The programs of the next `count` track chunks, for the tracks from
// firstTrack on; the reader ends behind the last chunk scanned. 0 when a
// chunk header or the end of the file stops the scan.
int ScanTrackChunks(ChunkReader& midi, TrackTable& records, int firstTrack, int count);
// The programs ahead of the reader, which is back where it was afterwards: of
// the conductor's `conductorSize` bytes (none for 0) and of the `count` track
// chunks after them, all for the tracks from firstTrack on, a later chunk's
// program taking the place of an earlier one's.
void ScanProgramsAhead(ChunkReader& midi, TrackTable& records, int firstTrack, int32_t conductorSize, int count);

}  // namespace tarveno
