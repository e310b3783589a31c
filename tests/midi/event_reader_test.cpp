#include "midi/event_reader.h"

#include <gtest/gtest.h>

#include <string>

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

// The fields of the event at `index` of a chunk, and the time there.
struct ReadEvent {
  EventKind kind;
  int status, channel, first, second;
  double time;
};

ReadEvent EventAt(const Bytes& chunk, int index) {
  Events e(chunk);
  for (int i = 0; i < index; ++i) {
    e.reader.Read(e.event, e.time);
    e.reader.Finish(e.event);
  }
  e.reader.Read(e.event, e.time);
  return {e.event.kind, e.event.status, e.event.channel, e.event.data[0], e.event.data[1], e.time};
}

// A channel event reads alike where seven bytes or more of the chunk are
// read ahead (after a first event, with a text event after it) and near the
// chunk's end, byte by byte.
TEST(EventReader, ChannelEventsReadAlikeAnywhereInTheChunk) {
  const Bytes empty = {0x00, 0xFF, 0x01, 0x00};
  const Bytes text = {0x00, 0xFF, 0x01, 0x08, 'a', 'f', 't', 'e', 'r', 'w', 'a', 'r'};
  struct Case {
    const char* what;
    Bytes before;  // `index` events
    int index;
    Bytes event;
    ReadEvent expected;
  };
  const Case cases[] = {
      {"note-on", empty, 1, {0x00, 0x93, 0x3C, 0x40}, {EventKind::Channel, 0x90, 3, 0x3C, 0x40, 0.0}},
      {"four bytes of delta time, one data byte",
       empty,
       1,
       {0xFF, 0xFF, 0xFF, 0x7F, 0xC5, 0x07},
       {EventKind::Channel, 0xC0, 5, 0x07, 0x00, 268435455.0}},
      {"five bytes of delta time",
       empty,
       1,
       {0x90, 0x80, 0x80, 0x80, 0x00, 0xE2, 0x01, 0x40},
       {EventKind::Channel, 0xE0, 2, 0x01, 0x40, 4294967296.0}},
      {"running status",
       {0x01, 0x9A, 0x30, 0x10},
       1,
       {0x02, 0x31, 0x11},
       {EventKind::Channel, 0x90, 10, 0x31, 0x11, 3.0}},
      {"running status after a meta event",
       cat({{0x01, 0xBA, 0x07, 0x10}, empty}),
       2,
       {0x81, 0x00, 0x0A, 0x7F},
       {EventKind::Channel, 0xB0, 10, 0x0A, 0x7F, 129.0}},
  };
  for (const Case& c : cases) {
    for (const Bytes& chunk : {cat({c.before, c.event}), cat({c.before, c.event, text})}) {
      SCOPED_TRACE(std::string(c.what) +
                   (chunk.size() > c.before.size() + c.event.size() ? ", read ahead" : ", at the end"));
      const ReadEvent read = EventAt(chunk, c.index);
      EXPECT_EQ(read.kind, c.expected.kind);
      EXPECT_EQ(read.status, c.expected.status);
      EXPECT_EQ(read.channel, c.expected.channel);
      EXPECT_EQ(read.first, c.expected.first);
      EXPECT_EQ(read.second, c.expected.second);
      EXPECT_EQ(read.time, c.expected.time);
    }
  }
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
