/*
 * Pins down how multi-byte numbers are put together from bytes, and what a stream that ends too
 * early yields. Missing bytes count as 0xFF in the place they would have filled, so the expected
 * values depend on the byte order.
 */
#include "bytes/byte_order.h"

#include <gtest/gtest.h>

#include "bytes/chunks.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

TEST(BigEndian, MostSignificantFirst) {
  const uint8_t b[] = {0x80, 0x01, 0xFF, 0xFE};
  // The 16-bit result is signed: 0x8001 is 32769, less 65536 gives -32767.
  EXPECT_EQ(BigEndian16(b), -32767);
  EXPECT_EQ(BigEndian32(b), int32_t(0x8001FFFE));
  const uint8_t small[] = {0x01, 0xE0};
  EXPECT_EQ(BigEndian16(small), 480);
}

TEST(BigEndian, StreamReadsPastTheEndGive0xFF) {
  std::FILE* two = fixtures::StreamOf({0x12, 0x34, 0x56});
  EXPECT_EQ(ReadBigEndian16(two), 0x1234);
  // Only 0x56 is left. It becomes the high byte and the missing low byte is filled with 0xFF.
  EXPECT_EQ(ReadBigEndian16(two), 0x56FF);
  std::fclose(two);
  std::FILE* four = fixtures::StreamOf({0x01, 0x02});
  EXPECT_EQ(ReadBigEndian32(four), 0x0102FFFFu);
  std::fclose(four);
}

// A chunk size cut short holds the bytes that arrived in their places and
// 0xFF in the others, whichever the byte order.
TEST(ReadChunkHeader, SizeCutShortKeepsTheArrivedBytesInEitherOrder) {
  // With only two size bytes present, big-endian order fills the low half (0x0012FFFF) and
  // little-endian order the high half (0xFFFF0010). An identifier of three bytes is a different
  // outcome, NoIdentifier, and leaves the size at 0.
  struct Case {
    ByteOrder order;
    fixtures::Bytes bytes;
    ChunkWalk walk;
    uint32_t size;
  } cases[] = {
      {ByteOrder::Big, {'C', 'O', 'M', 'M', 0x00, 0x00, 0x00, 0x12}, ChunkWalk::Found, 18},
      {ByteOrder::Little, {'f', 'm', 't', ' ', 0x10, 0x00, 0x00, 0x00}, ChunkWalk::Found, 16},
      {ByteOrder::Big, {'C', 'O', 'M', 'M', 0x00, 0x12}, ChunkWalk::EndOfFile, 0x0012FFFFu},
      {ByteOrder::Little, {'f', 'm', 't', ' ', 0x10, 0x00}, ChunkWalk::EndOfFile, 0xFFFF0010u},
      {ByteOrder::Big, {'C', 'O', 'M', 'M'}, ChunkWalk::EndOfFile, 0xFFFFFFFFu},
      {ByteOrder::Little, {'f', 'm', 't', ' '}, ChunkWalk::EndOfFile, 0xFFFFFFFFu},
      {ByteOrder::Little, {'f', 'm', 't'}, ChunkWalk::NoIdentifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    std::FILE* file = fixtures::StreamOf(c.bytes);
    ChunkHeader header;
    EXPECT_EQ(ReadChunkHeader(file, c.order, header), c.walk);
    // The size is checked after failed reads too, since the header keeps the partly filled value.
    EXPECT_EQ(header.size, c.size);
    std::fclose(file);
  }
}

}  // namespace
}  // namespace tarveno
