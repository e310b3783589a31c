/*
 * Serves small sequential reads from a block that Read refills at the reader's own position, and
 * turns a read that fails into a refusal wherever the caller cannot go on without the bytes.
 */
#include "sound/soundfont_walk.h"

#include <algorithm>
#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {

void PrintableId(const uint8_t* raw, char* id) {
  // A name of control bytes would garble the console line.
  for (int n = 0; n < 4; ++n) id[n] = raw[n] >= ' ' && raw[n] < 0x7F ? char(raw[n]) : '?';
  id[4] = 0;
}

bool SoundFontChunk::Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }

bool BlockReader::Read(uint8_t* bytes, std::size_t count) {
  if (count > BLOCK || position_ < 0) return false;
  long end = position_ + long(count);
  // A request that straddles the block's end refills from position_, not from the block's end:
  // with 4096 bytes held from 0, eight bytes at 4090 would end at 4098, so the new block starts at
  // 4090. The seek is needed because another reader may have moved the shared stream.
  if (blockStart_ < 0 || position_ < blockStart_ || end > blockStart_ + long(blockSize_)) {
    if (std::fseek(file_, position_, SEEK_SET) != 0) return false;
    blockStart_ = position_;
    blockSize_ = std::fread(block_, 1, BLOCK, file_);
    if (end > blockStart_ + long(blockSize_)) return false;
  }
  std::memcpy(bytes, block_ + (position_ - blockStart_), count);
  position_ = end;
  return true;
}

void BlockReader::ReadOrRefuse(uint8_t* bytes, std::size_t count, const char* what) {
  if (!Read(bytes, count)) Refuse("the file ends inside %s", what);
}

SoundFontChunk BlockReader::Chunk(const char* where) {
  uint8_t head[8];
  ReadOrRefuse(head, sizeof head, where);
  SoundFontChunk chunk;
  PrintableId(head, chunk.id);
  chunk.size = LittleEndian32(head + 4);
  return chunk;
}

}  // namespace tarveno
