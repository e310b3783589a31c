// Numbers of binary files: big- and little-endian reads from a byte block or
// a stream, and a read of an exact number of bytes. Every layer reads with
// them; they hold no state and know no file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarveno {

inline int32_t BigEndian32(const uint8_t* b) {
  return int32_t((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}
inline int16_t BigEndian16(const uint8_t* b) { return int16_t((b[0] << 8) | b[1]); }

inline uint32_t LittleEndian32(const uint8_t* b) {
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline uint16_t LittleEndian16(const uint8_t* b) { return uint16_t(b[0] | (b[1] << 8)); }

// True when exactly `count` bytes arrive.
bool ReadBytes(std::FILE* file, uint8_t* bytes, std::size_t count);

// The value of a byte that a read of a number finds past the end of the file,
// in either order: a number cut short holds the bytes that arrived in their
// places and 0xFF in the others.
constexpr uint8_t PAST_END_BYTE = 0xFF;

// Numbers read from the stream, with no end-of-file test of their own.
uint16_t ReadBigEndian16(std::FILE* stream);
uint32_t ReadBigEndian32(std::FILE* stream);

}  // namespace tarveno
