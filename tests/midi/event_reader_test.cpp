#include "midi/event_reader.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::vlq;

// A chunk of the given event bytes, read by an event reader.
struct Events {
  explicit Events(const Bytes& chunk, bool lessComments = false) : reader(midi, lessComments), event(midi) {
    midi.Open(fixtures::StreamOf(chunk));
    midi.Enter(int32_t(chunk.size()));
  }
  ChunkReader midi;
  EventReader reader;
  MidiEvent event;
  double time = 0.0;
};

TEST(EventReader, PassesOverWhatAHandlerLeavesOfAnEvent) {
  // A text event, a dump and an escape, none of them read by a handler, each
  // followed by a note under the running status of the first.
  const Bytes chunk = cat({{0x00, 0x90, 0x3C, 0x40},
                           {0x01, 0xFF, 0x01, 0x03, 'a', 'b', 'c'},
                           {0x02, 0x45, 0x41},
                           {0x03, 0xF0, 0x03, 0x41, 0x10, 0xF7},
                           {0x04, 0x46, 0x42},
                           {0x05, 0xF7, 0x02, 0x01, 0x02},
                           {0x06, 0x47, 0x43}});
  const uint8_t keys[] = {0x3C, 0x45, 0x46, 0x47};
  Events e(chunk);
  int notes = 0;
  do {
    e.reader.Read(e.event, e.time);
    if (e.event.kind != EventKind::Channel) continue;
    EXPECT_EQ(e.event.status, 0x90);
    ASSERT_LT(notes, 4);
    EXPECT_EQ(e.event.data[0], keys[notes++]);
  } while (e.reader.Finish(e.event));
  EXPECT_EQ(notes, 4);
  EXPECT_EQ(e.time, 21.0);
}

TEST(EventReader, HandsALongPayloadOverInPiecesOfTheBuffer) {
  const int32_t length = int32_t(3 * ChunkReader::CAPACITY + 7);
  Bytes text(std::size_t(length), 'x');
  Events e(cat({{0x00, 0xFF, 0x05}, vlq(length), text, {0x00, 0x80, 0x3C, 0x00}}));
  e.reader.Read(e.event, e.time);
  ASSERT_EQ(e.event.metaType, 0x05);
  int32_t total = 0, pieces = 0;
  for (ByteSpan piece = e.event.payload.Next(); piece.count > 0; piece = e.event.payload.Next()) {
    EXPECT_LE(piece.count, int32_t(ChunkReader::CAPACITY));
    total += piece.count;
    ++pieces;
  }
  EXPECT_EQ(total, length);
  EXPECT_GE(pieces, 4);
  ASSERT_TRUE(e.reader.Finish(e.event));
  e.reader.Read(e.event, e.time);
  EXPECT_EQ(e.event.status, 0x80);
  EXPECT_FALSE(e.reader.Finish(e.event));
}

TEST(EventReader, FixedLengthBytesPastTheChunkEndAre0xF7) {
  // A time signature of length 4 with two of its bytes in the chunk.
  Events e({0x00, 0xFF, 0x58, 0x04, 0x03, 0x02});
  e.reader.Read(e.event, e.time);
  std::array<uint8_t, 4> bytes = e.event.payload.Fixed<4>();
  EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x03, 0x02, 0xF7, 0xF7}));
  EXPECT_FALSE(e.reader.Finish(e.event));
}

TEST(EventReader, EndOfFileInAnEscapeLengthIsReportedAfterItsHandler) {
  Events e({0x00, 0xF7, 0x81});
  e.midi.Enter(10);  // the chunk claims more than the file holds
  e.reader.Read(e.event, e.time);
  EXPECT_EQ(e.event.status, 0xF7);
  EXPECT_TRUE(e.event.cutOff);
  EXPECT_THROW(e.reader.Finish(e.event), ChunkCutOff);
}

}  // namespace
}  // namespace tarveno
