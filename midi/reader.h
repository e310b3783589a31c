// Standard MIDI File reader: the header chunk (converting the conductor track
// of a format-1 file) and the headers of the track chunks.
#pragma once

#include <cstdint>

#include "project/run.h"

namespace tarveno {

// Thrown by ReadMidiHeader after the console line that says why the header
// cannot be converted; the run then ends with status 1.
struct UnusableMidiHeader {};

// Called by ReadMidiHeader when the conductor track of a format-1 file is about
// to be converted, with the stream at the start of its events: the number of
// chunks after it and its size.
using ConductorHook = void (*)(RunState& run, int16_t chunksAfter, int32_t conductorSize);

// Checks the header chunk and returns the number of track chunks still to be
// handled (0 after a format-1 file's only chunk).
int16_t ReadMidiHeader(RunState& run, ConductorHook beforeConductor = nullptr);
// Reads the header of the next track chunk, counts the chunk and sets the
// cursor's time to its start; returns the chunk's size, or 0 after the
// console says why the header is unusable.
int32_t CheckMidiTrack(MidiCursor& cursor, const RunStreams& streams);
int ScanTrackChunks(RunState& run, int count);

}  // namespace tarveno
