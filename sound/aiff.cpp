#include "sound/aiff.h"

#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {

namespace {

constexpr uint32_t SOUND_DATA_HEAD_BYTES = 8;  // offset and block size ahead of the samples

// An "SSND" chunk at whose data the stream stands: samples after its offset
// and block size, all in the file. Csound cannot load one cut short.
bool HoldsSoundData(std::FILE* file, const ChunkHeader& header) {
  return header.size > SOUND_DATA_HEAD_BYTES && ChunkDataWhole(file, header, 0);
}

}  // namespace

bool ReadAiffForm(std::FILE* file) {
  uint8_t type[4];
  if (!ReadBytes(file, type, 4) || std::memcmp(type, "FORM", 4) != 0) return false;
  ReadBigEndian32(file);
  return ReadBytes(file, type, 4) && std::memcmp(type, "AIFF", 4) == 0;
}

uint16_t ReadCommonChannels(std::FILE* console, std::FILE* file, const ChunkHeader& header) {
  if (header.size != AIFF_COMMON_BYTES) std::fprintf(console, "AIFF COMM chunk has bad size\n");
  // Past the end of a cut chunk the count would be filler bytes.
  bool whole = header.size >= AIFF_COMMON_BYTES && ChunkDataWhole(file, header, 0);
  uint16_t channels = ReadBigEndian16(file);
  return whole ? channels : 0;
}

ChunkWalk WalkToSoundData(std::FILE* file, const ChunkHeader& common, uint32_t used, bool& soundData) {
  if (!SkipChunkRest(file, common, used)) return ChunkWalk::EndOfFile;
  ChunkHeader header;
  ChunkWalk walk = WalkChunks(file, ByteOrder::Big, {"SSND"}, header);
  soundData = walk == ChunkWalk::Found && HoldsSoundData(file, header);
  return walk;
}

ChunkWalk WalkToCommonChunk(std::FILE* file, ChunkHeader& header, bool& soundData) {
  soundData = false;
  for (;;) {
    ChunkWalk walk = WalkChunks(file, ByteOrder::Big, {"COMM", "SSND"}, header);
    if (walk != ChunkWalk::Found || header.Is("COMM")) return walk;
    // AIFF allows any chunk order; Csound reads sound data ahead of the common chunk.
    soundData = soundData || HoldsSoundData(file, header);
    if (!SkipChunkRest(file, header, 0)) return ChunkWalk::EndOfFile;
  }
}

bool AiffSustainLoops(std::FILE* file) {
  // Base note, detune, key and velocity ranges and gain come first.
  constexpr uint32_t SUSTAIN_MODE_AT = 8;
  std::rewind(file);
  if (!ReadAiffForm(file)) return false;
  ChunkHeader header;
  if (WalkChunks(file, ByteOrder::Big, {"INST"}, header) != ChunkWalk::Found) return false;
  if (header.size < SUSTAIN_MODE_AT + 2 || !ChunkDataWhole(file, header, 0)) return false;
  uint8_t head[SUSTAIN_MODE_AT];
  if (!ReadBytes(file, head, SUSTAIN_MODE_AT)) return false;
  return ReadBigEndian16(file) != 0;
}

}  // namespace tarveno
