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
int32_t CheckMidiTrack(RunState& run);
int ScanTrackChunks(RunState& run, int count);
// The next byte of the current chunk, from the block read ahead while it
// lasts; 0xF7 without reading once bytesLeft is used up.
inline uint8_t ReadTrackByte(RunState& run, int32_t& bytesLeft);
// A variable-length quantity whose first byte the caller has read.
inline double ReadVarLen(RunState& run, int32_t& bytesLeft, uint8_t first);
// Forgets the bytes read ahead, for a caller that moves the stream.
void DropReadAhead(RunState& run);

// What ReadTrackByte does when the block is used up.
uint8_t ReadTrackByteFromStream(RunState& run, int32_t& bytesLeft);

int32_t BigEndian32(const uint8_t* bytes);
int16_t BigEndian16(const uint8_t* bytes);
uint16_t ReadBigEndian16(std::FILE* stream);
uint32_t ReadBigEndian32(std::FILE* stream);

inline uint8_t ReadTrackByte(RunState& run, int32_t& bytesLeft) {
  MidiReadAhead& ahead = run.readAhead;
  if (bytesLeft > 0 && ahead.next < ahead.end) {
    --bytesLeft;
    return ahead.bytes[ahead.next++];
  }
  return ReadTrackByteFromStream(run, bytesLeft);
}

inline double ReadVarLen(RunState& run, int32_t& bytesLeft, uint8_t first) {
  if (first < 0x80) return first;
  double value = first & 0x7F;
  for (;;) {
    uint8_t c = ReadTrackByte(run, bytesLeft);
    value = value * 128.0 + (c & 0x7F);
    if (c < 0x80 || bytesLeft <= 0) return value;
  }
}

}  // namespace tarveno
