/*
 * Reads one chunk header after another until a track chunk, a bad header or the end of the file
 * settles the search, and separately words two of the failures for the console. The outcome
 * travels between the two steps in a TrackChunkHead.
 */
#include "midi/track_chunk_head.h"

#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {
namespace {

constexpr std::size_t CHUNK_HEAD_BYTES = 8;  // type and size

bool IsChunkType(const uint8_t* id) {
  for (int i = 0; i < 4; ++i)
    if (id[i] < 0x20 || id[i] > 0x7E) return false;
  return true;
}

}  // namespace

TrackChunkHead FindTrackChunk(ChunkReader& midi) {
  TrackChunkHead found;
  for (;;) {
    uint8_t head[CHUNK_HEAD_BYTES];
    std::size_t got = midi.ReadOutside(head, CHUNK_HEAD_BYTES);
    std::memcpy(found.id, head, got < 4 ? got : 4);
    // The kind is still its default, EndOfFile.
    if (got == 0) return found;
    // Judged before the length, so four unprintable bytes are Strange even when the file ends
    // within the header; one to three bytes are CutOff.
    if (got >= 4 && !IsChunkType(head)) {
      found.kind = ChunkHead::Strange;
      return found;
    }
    if (got < CHUNK_HEAD_BYTES) {
      found.kind = ChunkHead::CutOff;
      return found;
    }
    if (std::memcmp(head, "MTrk", 4) == 0) {
      found.size = BigEndian32(head + 4);
      // The size is signed: FF FF FF FF reads as -1 and is a BadSize.
      found.kind = found.size > 0 ? ChunkHead::Track : ChunkHead::BadSize;
      return found;
    }
    // Unsigned, so that a length from 0x80000000 up does not turn negative.
    if (!midi.PassOver(uint32_t(BigEndian32(head + 4)))) {
      found.kind = ChunkHead::CutOff;
      return found;
    }
  }
}

void ReportChunkHead(const TrackChunkHead& head, std::FILE* console) {
  if (head.kind == ChunkHead::Strange) {
    // Each byte shows as a signed char widened to int, as bytes from 0x80 up
    // have always been shown here (ffffff80).
    std::fprintf(console, "%x %x %x %x is not an MTrk\n", unsigned(int8_t(head.id[0])), unsigned(int8_t(head.id[1])),
                 unsigned(int8_t(head.id[2])), unsigned(int8_t(head.id[3])));
    std::fprintf(console, "something strange happened\n");
  } else if (head.kind == ChunkHead::BadSize) {
    std::fprintf(console, "improper chunksize %ld in midifile\n", long(head.size));
  }
}

}  // namespace tarveno
