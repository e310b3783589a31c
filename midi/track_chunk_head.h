// Finding the next track chunk of a Standard MIDI File: chunks of other
// types, which the format allows for future use, are passed over by their
// length.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bytes/chunk_reader.h"

namespace tarveno {

enum class ChunkHead {
  Track,  // an "MTrk" chunk of `size` bytes; the stream stands at its first event
  EndOfFile,  // the file ends where a chunk header should begin
  CutOff,  // the file ends inside a chunk header or a chunk passed over
  Strange,  // `id` is no chunk type: not four printable characters
  BadSize,  // an "MTrk" chunk whose `size` is 0 or negative
};

struct TrackChunkHead {
  ChunkHead kind = ChunkHead::EndOfFile;
  int32_t size = 0;
  uint8_t id[4] = {0, 0, 0, 0};
};

// Reads chunk headers from the reader's position, outside any chunk, up to the next track chunk.
// Writes nothing.
TrackChunkHead FindTrackChunk(ChunkReader& midi);

// The console lines of a head that is neither a track chunk nor a cut-off
// file (Strange, BadSize); nothing for the others.
void ReportChunkHead(const TrackChunkHead& head, std::FILE* console);

}  // namespace tarveno
