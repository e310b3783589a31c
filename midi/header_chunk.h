// The header chunk of a Standard MIDI File, read and checked before anything
// of the file is converted or summarised.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bytes/chunk_reader.h"
#include "project/score_sink.h"

namespace tarveno {

// Thrown after the console line that says why the header cannot be read; the
// run then ends with status 1.
struct UnusableMidiHeader {};

struct HeaderChunk {
  int16_t format = 0;
  int16_t tracks = 0;  // the count word as written, signed
  uint8_t division[2] = {0, 0};
  // SMPTE timing: division[0] is the frames a second, negated, division[1]
  // the ticks a frame; otherwise both are the ticks a quarter note.
  bool Smpte() const { return (division[0] & 0x80) != 0; }
  int TicksPerQuarter() const { return (division[0] << 8) | division[1]; }
  int Frames() const { return -int(int8_t(division[0])); }
  // -29 stands for 29.97 frames a second, of drop-frame timecode.
  double FramesPerSecond() const { return Frames() == 29 ? 29.97 : Frames(); }
  int FramesDecimals() const { return Frames() == 29 ? 2 : 0; }
  int TicksPerFrame() const { return division[1]; }
};

// Reads the header chunk at the start of the file (of a RIFF MIDI file's data
// chunk, which `score`, when there is one, notes) and leaves the reader at
// the first chunk after it. UnusableMidiHeader after the console line where
// the file is too short, has no MIDI header, a header length outside 6 to 16
// or a format that is not read.
HeaderChunk ReadHeaderChunk(ChunkReader& midi, std::FILE* console, ScoreSink* score);

}  // namespace tarveno
