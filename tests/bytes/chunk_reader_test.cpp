/*
 * Pins how ChunkReader keeps to the length given to Enter while it reads ahead in the stream. The
 * tests wrap a few bytes in a Reading, enter a chunk and compare the bytes delivered with Left,
 * the count still in the chunk, and Tell, the logical position. They tell apart two ends: the
 * chunk's, which yields 0xF7, and the file's, which throws or gives EOF.
 */
#include "bytes/chunk_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;

// A reader of the given bytes, none of them inside a chunk yet.
struct Reading {
  explicit Reading(const Bytes& bytes) : file(bytes.empty() ? std::tmpfile() : fixtures::StreamOf(bytes)) {
    midi.Open(file);
  }
  std::FILE* file;  // the reader's stream, to see how far it has read
  ChunkReader midi;
};

TEST(ChunkReader, PastTheChunkEndGives0xF7WithoutReading) {
  Reading r({0x42});
  EXPECT_EQ(r.midi.Byte(), 0xF7);
  EXPECT_EQ(r.midi.Left(), 0);
  EXPECT_EQ(r.midi.Tell(), 0);
  r.midi.Enter(1);
  EXPECT_EQ(r.midi.Byte(), 0x42);
  EXPECT_EQ(r.midi.Left(), 0);
}

TEST(ChunkReader, EndOfFileInsideTheChunkThrowsWithoutAWord) {
  Reading r({0x01, 0x02});
  // The chunk claims five bytes but the file holds two, so the third read fails with the chunk
  // still open.
  r.midi.Enter(5);
  EXPECT_EQ(r.midi.Byte(), 0x01);
  EXPECT_EQ(r.midi.Byte(), 0x02);
  EXPECT_THROW(r.midi.Byte(), ChunkCutOff);
  // A scan meets the same end as EOF.
  Reading scan({0x01});
  scan.midi.Enter(3);
  EXPECT_EQ(scan.midi.Next(), 0x01);
  EXPECT_EQ(scan.midi.Next(), EOF);
}

TEST(ChunkReader, ReadsAheadNeverPastTheChunk) {
  Bytes chunk(3 * ChunkReader::CAPACITY + 5);
  // The values repeat every 251 bytes, so a byte taken from a slightly wrong place after a refill
  // shows as a mismatch.
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(i % 251);
  Reading r(cat({chunk, {0x42}}));
  r.midi.Enter(int32_t(chunk.size()));
  bool same = true;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    same = same && r.midi.Byte() == chunk[i];
    // ftell gives the stream's own position, which may run ahead of Tell but must not pass the
    // chunk's end, where 0x42 waits for the next Enter.
    EXPECT_LE(std::ftell(r.file), long(chunk.size()));
    EXPECT_EQ(r.midi.Tell(), long(i + 1));
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(std::ftell(r.file), long(chunk.size()));
  EXPECT_EQ(r.midi.Byte(), 0xF7);
  r.midi.Enter(1);
  EXPECT_EQ(r.midi.Byte(), 0x42);
}

TEST(ChunkReader, SeekDropsWhatWasReadAhead) {
  Reading r({0x10, 0x11, 0x12, 0x13, 0x14});
  r.midi.Enter(5);
  EXPECT_EQ(r.midi.Byte(), 0x10);  // the block holds all five
  EXPECT_EQ(r.midi.Tell(), 1);
  EXPECT_TRUE(r.midi.Seek(3));
  // A seek leaves no chunk open, so Enter must come before the next Byte.
  EXPECT_EQ(r.midi.Left(), 0);
  r.midi.Enter(2);
  EXPECT_EQ(r.midi.Byte(), 0x13);
  EXPECT_EQ(r.midi.Byte(), 0x14);
  EXPECT_FALSE(r.midi.Seek(-1));
}

TEST(ChunkReader, VarLenGathersSevenBitsPerByte) {
  struct Case {
    const char* name;
    Bytes input;  // the first byte, then the rest of the chunk
    double value;
    int32_t left;  // bytes of the chunk left afterwards
  };
  // The top bit says that another byte follows: 0x81 0x00 gives 1 * 128 + 0 = 128, and 0x81 0x81
  // at the chunk's end gives 128 + 1 = 129.
  const Case cases[] = {
      {"one byte", {0x40, 0x11}, 64, 1},
      {"two bytes", {0x81, 0x00, 0x11}, 128, 1},
      {"four bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0x11}, 268435455, 1},
      {"five bytes: no four-byte limit", {0x81, 0x80, 0x80, 0x80, 0x00, 0x11}, 268435456, 1},
      {"cut off by the chunk end", {0x81, 0x81}, 129, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(c.input);
    r.midi.Enter(int32_t(c.input.size()));
    EXPECT_EQ(r.midi.VarLen(), c.value);
    EXPECT_EQ(r.midi.Left(), c.left);
  }
}

TEST(ChunkReader, ContinuationBytesOutlastingTheChunkStopAtItsEnd) {
  Bytes bytes(1000, 0x80);
  Reading r(cat({bytes, {0x12, 0x34}}));
  r.midi.Enter(1000);
  // The first byte is passed in, so all 1000 bytes of the chunk are still to be read, and 0x12
  // after them must stay untouched.
  r.midi.VarLen(0x81);
  EXPECT_EQ(r.midi.Left(), 0);
  EXPECT_EQ(r.midi.Tell(), 1000);
}

TEST(ChunkReader, EventDataStopsAtTheChunkEnd) {
  Reading r({1, 2, 3, 4, 5, 6});
  r.midi.Enter(4);
  EXPECT_EQ(r.midi.InChunk(10), 4);
  // InChunk only limits a count to 0 up to Left and moves nothing, so the skip of three below
  // still starts from four.
  EXPECT_EQ(r.midi.InChunk(-1), 0);
  r.midi.Skip(3);
  EXPECT_EQ(r.midi.Left(), 1);
  r.midi.Skip(1e300);
  EXPECT_EQ(r.midi.Left(), 0);
  EXPECT_EQ(r.midi.Tell(), 4);
  r.midi.Enter(2);
  r.midi.SkipChunk();
  EXPECT_EQ(r.midi.Tell(), 6);
}

}  // namespace
}  // namespace tarveno
