// The one byte reader of a track chunk: bytes read ahead in blocks, never past
// the chunk's end, and variable-length quantities. The event loop and the
// event comments read every byte of a chunk through it.
#pragma once

#include <cstdint>

#include "project/run.h"

namespace tarveno {

// Thrown by ReadTrackByte at the end of the file inside a track chunk, after
// the console line and the score comment; the entry ends the run with status 1.
struct UnexpectedEndOfMidi {};

// The next byte of the current chunk, from the block read ahead while it
// lasts; 0xF7 without reading once bytesLeft is used up.
inline uint8_t ReadTrackByte(RunState& run, int32_t& bytesLeft);
// A variable-length quantity whose first byte the caller has read.
inline double ReadVarLen(RunState& run, int32_t& bytesLeft, uint8_t first);
// Forgets the bytes read ahead, for a caller that moves the stream.
void DropReadAhead(MidiReadAhead& ahead);

// The next byte of the current chunk: 0xF7 past the chunk's end without
// reading, EOF at the end of the file. A new block holds no byte past the
// chunk's end.
int NextChunkByte(MidiReadAhead& ahead, std::FILE* midi, int32_t& bytesLeft);
// The console line and the score comment of a file that ends inside or
// before a track chunk it promised.
void ReportUnexpectedEnd(RunState& run);
// What ReadTrackByte does when the block is used up.
uint8_t ReadTrackByteFromStream(RunState& run, int32_t& bytesLeft);

inline uint8_t ReadTrackByte(RunState& run, int32_t& bytesLeft) {
  MidiReadAhead& ahead = run.cursor.readAhead;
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
