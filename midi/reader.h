// Standard MIDI File reader: header and chunk headers, the one byte reader of
// a track chunk, variable-length quantities and big-endian numbers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "project/run.h"

namespace tarveno {

// Thrown by ReadTrackByte at the end of the file inside a track chunk, after
// the console line and the score comment; the entry ends the run with status 1.
struct UnexpectedEndOfMidi {};

// Called by ReadMidiHeader when the conductor track of a format-1 file is about
// to be converted, with the stream at the start of its events: the number of
// chunks after it and its size.
using ConductorHook = void (*)(RunState& run, int16_t chunksAfter, int32_t conductorSize);

int16_t ReadMidiHeader(RunState& run, ConductorHook beforeConductor = nullptr);
int32_t CheckMidiTrack(RunState& run);
int ScanTrackChunks(RunState& run, int count);
uint8_t ReadTrackByte(RunState& run, int32_t& bytesLeft);
double ReadVarLen(RunState& run, int32_t& bytesLeft, uint8_t first);

int32_t BigEndian32(const uint8_t* bytes);
int16_t BigEndian16(const uint8_t* bytes);
uint16_t ReadBigEndian16(std::FILE* stream);
uint32_t ReadBigEndian32(std::FILE* stream);

}  // namespace tarveno
