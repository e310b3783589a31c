#include "bytes/chunks.h"

#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {

bool ChunkHeader::Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }

// Reads the size of a chunk; false when fewer than four bytes are left, and
// the missing bytes are then PAST_END_BYTE in either order.
static bool ReadChunkSize(std::FILE* file, ByteOrder order, uint32_t& size) {
  uint8_t b[4] = {PAST_END_BYTE, PAST_END_BYTE, PAST_END_BYTE, PAST_END_BYTE};
  bool whole = ReadBytes(file, b, 4);
  size = order == ByteOrder::Big ? uint32_t(BigEndian32(b)) : LittleEndian32(b);
  return whole;
}

// The number of bytes from the current position to the end of the file.
static long long BytesLeft(std::FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end > here ? end - here : 0;
}

bool SkipChunkRest(std::FILE* file, const ChunkHeader& header, uint32_t used) {
  long long rest = (long long)(header.size) + (header.size & 1) - used;
  if (rest <= 0) return true;
  if (rest > BytesLeft(file)) return false;
  return std::fseek(file, long(rest), SEEK_CUR) == 0;
}

bool ChunkDataWhole(std::FILE* file, const ChunkHeader& header, uint32_t used) {
  return (long long)(header.size) - used <= BytesLeft(file);
}

ChunkWalk ReadChunkHeader(std::FILE* file, ByteOrder order, ChunkHeader& header) {
  header = ChunkHeader();
  if (!ReadBytes(file, reinterpret_cast<uint8_t*>(header.id), 4)) return ChunkWalk::NoIdentifier;
  return ReadChunkSize(file, order, header.size) ? ChunkWalk::Found : ChunkWalk::EndOfFile;
}

ChunkWalk WalkChunks(std::FILE* file, ByteOrder order, std::initializer_list<const char*> wanted, ChunkHeader& header) {
  for (;;) {
    ChunkWalk read = ReadChunkHeader(file, order, header);
    if (read == ChunkWalk::NoIdentifier) return read;
    for (const char* name : wanted)
      if (header.Is(name)) return ChunkWalk::Found;
    if (read == ChunkWalk::EndOfFile || !SkipChunkRest(file, header, 0)) return ChunkWalk::EndOfFile;
  }
}

}  // namespace tarveno
