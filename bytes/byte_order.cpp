#include "bytes/byte_order.h"

namespace tarveno {

bool ReadBytes(std::FILE* file, uint8_t* bytes, std::size_t count) {
  return std::fread(bytes, 1, count, file) == count;
}

uint16_t ReadBigEndian16(std::FILE* stream) {
  uint8_t b[2];
  for (uint8_t& byte : b) byte = uint8_t(std::getc(stream));
  return uint16_t(BigEndian16(b));
}

uint32_t ReadBigEndian32(std::FILE* stream) {
  uint8_t b[4];
  for (uint8_t& byte : b) byte = uint8_t(std::getc(stream));
  return uint32_t(BigEndian32(b));
}

}  // namespace tarveno
