/*
 * Fills a small block with PAST_END_BYTE before each big-endian read, so a short read still gives
 * a defined number: a lone byte 0x12 makes 0x12FF.
 */
#include "bytes/byte_order.h"

namespace tarveno {

bool ReadBytes(std::FILE* file, uint8_t* bytes, std::size_t count) {
  return std::fread(bytes, 1, count, file) == count;
}

uint16_t ReadBigEndian16(std::FILE* stream) {
  uint8_t b[2] = {PAST_END_BYTE, PAST_END_BYTE};
  ReadBytes(stream, b, sizeof b);
  return uint16_t(BigEndian16(b));
}

uint32_t ReadBigEndian32(std::FILE* stream) {
  uint8_t b[4] = {PAST_END_BYTE, PAST_END_BYTE, PAST_END_BYTE, PAST_END_BYTE};
  ReadBytes(stream, b, sizeof b);
  return uint32_t(BigEndian32(b));
}

}  // namespace tarveno
