#include "sound/aiff.h"

#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {

namespace {

constexpr uint32_t AIFF_RATE_BYTES = 10;  // IEEE 754 80-bit extended number

// Reads the common chunk's fields after its size; returns the channel count.
int ReadCommonChunk(std::FILE* console, std::FILE* file, const ChunkHeader& header) {
  int channels = ReadCommonChannels(console, file, header);
  ReadBigEndian32(file);  // sample frames
  ReadBigEndian16(file);  // sample size
  uint8_t rate[AIFF_RATE_BYTES];
  if (!ReadBytes(file, rate, AIFF_RATE_BYTES)) std::fprintf(console, "EOF while reading IEEE extended number\n");
  return channels;
}

}  // namespace

bool ReadAiffForm(std::FILE* file) {
  uint8_t type[4];
  if (!ReadBytes(file, type, 4) || std::memcmp(type, "FORM", 4) != 0) return false;
  ReadBigEndian32(file);
  return ReadBytes(file, type, 4) && std::memcmp(type, "AIFF", 4) == 0;
}

uint16_t ReadCommonChannels(std::FILE* console, std::FILE* file, const ChunkHeader& header) {
  if (header.size != 18) std::fprintf(console, "AIFF COMM chunk has bad size\n");
  return ReadBigEndian16(file);
}

ChunkWalk WalkToCommonChunk(std::FILE* file, ChunkHeader& header, bool& soundData) {
  soundData = false;
  for (;;) {
    ChunkWalk walk = WalkChunks(file, ByteOrder::Big, {"COMM", "SSND"}, header);
    if (walk != ChunkWalk::Found || header.Is("COMM")) return walk;
    // AIFF allows any chunk order; Csound reads sound data ahead of the common chunk.
    soundData = true;
    if (!SkipChunkRest(file, header, 0)) return ChunkWalk::EndOfFile;
  }
}

int ReadAiffChannels(std::FILE* console, std::FILE* file) {
  int channels = 0;
  bool soundData = false;
  ChunkHeader header;
  ChunkWalk walk = WalkToCommonChunk(file, header, soundData);
  while (walk != ChunkWalk::NoIdentifier && header.Is("COMM")) {
    channels = ReadCommonChunk(console, file, header);
    if (soundData) return channels;
    walk = ReadChunkHeader(file, ByteOrder::Big, header);
  }
  if (walk == ChunkWalk::NoIdentifier) std::fputs(MISSING_SSND, console);
  return channels;
}

}  // namespace tarveno
