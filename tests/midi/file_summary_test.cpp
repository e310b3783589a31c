// The summary of a MIDI file, read from bytes: each expected text is worked
// out from the bytes it follows.
#include "midi/file_summary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "midi/summary_lines.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::CapturedStream;
using fixtures::cat;
using fixtures::control;
using fixtures::endOfTrack;
using fixtures::ev;
using fixtures::header;
using fixtures::meta;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::pitchBend;
using fixtures::StreamOf;
using fixtures::tempo;
using fixtures::trk;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes TimeSignature(int beats) { return meta(0x58, {uint8_t(beats), 2, 24, 8}); }

struct Listed {
  bool whole;
  std::string text;
};

Listed Summary(const Bytes& bytes) {
  ChunkReader midi;
  midi.Open(StreamOf(bytes));
  auto summary = std::make_unique<FileSummary>();
  CapturedStream out;
  const bool whole = SummariseMidiFile(midi, "song.mid", *summary, out.get());
  return {whole, out.text()};
}

// The lines of a track that holds no channel message.
const std::string kNothingPlayed =
    "  channels  none\n"
    "  notes     0\n"
    "  keys      none\n"
    "  programs  none\n"
    "  uses      none\n";

// Division 96. 3/4 at tick 0: a bar is 288 ticks. Ticks 0 to 96 hold five
// notes (61 and, by running status, 64 on channel 1; 30 and 81 on the drum
// channel; 21 on channel 2 from tick 96 to 192), the note-on of velocity 0
// ending 61 being no note; a tempo of 150 at tick 192, and the track ends at
// tick 576 with its end-of-track, no note: 2 bars exactly, beats 0 to 2 at
// 120 (1 s) and 2 to 6 at 150 (1.6 s).
const Bytes kFormatZero = cat({header(0, 1, 96), trk({ev(0, meta(0x03, Text("Keys & Drums"))),
                                                      ev(0, TimeSignature(3)),
                                                      ev(0, {0xC0, 5}),
                                                      ev(0, {0xC9, 25}),
                                                      ev(0, {0xC9, 1}),
                                                      ev(0, noteOn(0, 61, 90)),
                                                      ev(0, {64, 80}),
                                                      ev(0, control(0, 64, 127)),
                                                      ev(0, control(0, 10, 64)),
                                                      ev(0, control(0, 7, 100)),
                                                      ev(0, pitchBend(0, 8192)),
                                                      ev(0, {0xD0, 50}),
                                                      ev(0, noteOn(9, 30, 100)),
                                                      ev(0, noteOn(9, 81, 100)),
                                                      ev(96, noteOn(0, 61, 0)),
                                                      ev(0, noteOff(0, 64, 0)),
                                                      ev(0, noteOff(9, 30, 0)),
                                                      ev(0, noteOff(9, 81, 0)),
                                                      ev(0, noteOn(1, 21, 1)),
                                                      ev(96, noteOff(1, 21, 0)),
                                                      ev(0, tempo(400000)),
                                                      ev(384, endOfTrack())})});
const char kFormatZeroText[] =
    "file        song.mid\n"
    "format      0\n"
    "division    96 ticks a quarter note\n"
    "\n"
    "track 1     Keys & Drums\n"
    "  channels  1 2 10\n"
    "  notes     5\n"
    "  keys      A0 (21) to E4 (64)\n"
    "  drums     30 to 81 Open Triangle\n"
    "  programs  5 Electric Piano 2 (channel 1)\n"
    "            1 kit (channel 10)\n"
    "            25 TR-808 kit (channel 10)\n"
    "  uses      pedal, pitch bend, channel pressure, controllers 7 10\n"
    "\n"
    "tracks      1\n"
    "length      2 bars, 2.60 seconds\n"
    "tempo       120 to 150 quarter notes a minute\n";

// The conductor's 2/4 makes bars of 192 ticks. The tempo map is the first
// chunk's with tempo events, track 1's: 60 at tick 0, 120 from tick 192; the
// 240 of track 2 is not taken, as the score's tempo statement does not take
// it. Track 1 ends at tick 960 with its end-of-track: 5 bars, beats 0 to 2 at
// 60 (2 s) and 2 to 10 at 120 (4 s). Track 1 has no name; track 2's empty
// name gives way to the next one.
const Bytes kFormatOne =
    cat({header(1, 3, 96), trk({ev(0, meta(0x03, Text("Song"))), ev(0, TimeSignature(2)), ev(0, endOfTrack())}),
         trk({ev(0, tempo(1000000)), ev(0, noteOn(4, 127, 64)), ev(96, noteOff(4, 127, 0)), ev(96, tempo(500000)),
              ev(768, endOfTrack())}),
         trk({ev(0, meta(0x03, {})), ev(0, meta(0x03, Text("Second"))), ev(0, tempo(250000)), ev(0, control(15, 0, 1)),
              ev(0, noteOn(15, 0, 64)), ev(96, noteOff(15, 0, 0)), ev(0, endOfTrack())})});
const std::string kFormatOneText =
    "file        song.mid\n"
    "format      1\n"
    "division    96 ticks a quarter note\n"
    "\n"
    "conductor   Song\n" +
    kNothingPlayed +
    "\n"
    "track 1     (no name)\n"
    "  channels  5\n"
    "  notes     1\n"
    "  keys      G9 (127)\n"
    "  programs  none\n"
    "  uses      none\n"
    "\n"
    "track 2     Second\n"
    "  channels  16\n"
    "  notes     1\n"
    "  keys      C-1 (0)\n"
    "  programs  none\n"
    "  uses      controllers 0\n"
    "\n"
    "tracks      2 and the conductor track\n"
    "length      5 bars, 6.00 seconds\n"
    "tempo       60 to 120 quarter notes a minute\n";

// 25 frames a second of 40 ticks: 1000 ticks a second, each second a beat.
// The tempo event is passed over; the note ends at 4000 ticks, 4 beats: one
// bar of 4/4.
const Bytes kSmpte = cat({header(0, 1, 0xE728), trk({ev(0, tempo(1000000)), ev(0, {0xC0, 0}), ev(0, noteOn(0, 60, 90)),
                                                     ev(4000, noteOff(0, 60, 0)), ev(0, endOfTrack())})});
const char kSmpteText[] =
    "file        song.mid\n"
    "format      0\n"
    "division    25 frames a second, 40 ticks a frame\n"
    "\n"
    "track 1     (no name)\n"
    "  channels  1\n"
    "  notes     1\n"
    "  keys      C4 (60)\n"
    "  programs  0 Acoustic Grand\n"
    "  uses      none\n"
    "\n"
    "tracks      1\n"
    "length      1 bar, 4.00 seconds\n"
    "tempo       60 quarter notes a minute (SMPTE timing: a quarter note a second)\n";

const char kNoTrackText[] =
    "file        song.mid\n"
    "format      0\n"
    "division    96 ticks a quarter note\n"
    "\n"
    "tracks      0\n"
    "length      0 bars, 0.00 seconds\n"
    "tempo       120 quarter notes a minute (no tempo event)\n";

// A format-1 file of one chunk has no conductor: the chunk is track 1. Its
// name of 70 bytes shows its first 64, the byte 0x01 as "?".
const Bytes kOneChunk = cat({header(1, 1, 96),
                             trk({ev(0, meta(0x03, cat({Text("A"), {0x01}, Bytes(68, 'x')}))), ev(0, endOfTrack())})});
const std::string kOneChunkText =
    "file        song.mid\n"
    "format      1\n"
    "division    96 ticks a quarter note\n"
    "\n"
    "track 1     A?" +
    std::string(62, 'x') + "\n" + kNothingPlayed +
    "\n"
    "tracks      1\n"
    "length      0 bars, 0.00 seconds\n"
    "tempo       120 quarter notes a minute (no tempo event)\n";

TEST(FileSummary, ListsEachTrackThenTheFile) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"format 0: channels, drums, kits, controllers, a tempo change after 0, a time signature", kFormatZero,
       kFormatZeroText},
      {"format 1: conductor, nameless track, the first chunk with tempo events", kFormatOne, kFormatOneText},
      {"SMPTE timing", kSmpte, kSmpteText},
      {"no track", header(0, 0, 96), kNoTrackText},
      {"format 1 of one chunk, a long name", kOneChunk, kOneChunkText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listed listed = Summary(c.bytes);
    EXPECT_TRUE(listed.whole);
    EXPECT_EQ(listed.text, c.expected);
  }
}

// Patterns play one after another, each with its own tempo and bars: pattern
// 1 at 60 for 4 beats of 4/4 (1 bar, 4 s), pattern 2 of 3/4 at the opening
// 120 for 6 beats (2 bars, 3 s). Every chunk is a track, none a conductor.
TEST(FileSummary, FormatTwoPatternsFollowEachOther) {
  const Bytes patterns =
      cat({header(2, 2, 96),
           trk({ev(0, tempo(1000000)), ev(0, noteOn(0, 60, 90)), ev(96, noteOff(0, 60, 0)), ev(288, endOfTrack())}),
           trk({ev(0, TimeSignature(3)), ev(576, endOfTrack())})});
  Listed listed = Summary(patterns);
  EXPECT_TRUE(listed.whole);
  EXPECT_EQ(listed.text,
            "file        song.mid\n"
            "format      2\n"
            "division    96 ticks a quarter note\n"
            "\n"
            "track 1     (no name)\n"
            "  channels  1\n"
            "  notes     1\n"
            "  keys      C4 (60)\n"
            "  programs  none\n"
            "  uses      none\n"
            "\n"
            "track 2     (no name)\n" +
                kNothingPlayed +
                "\n"
                "tracks      2\n"
                "length      3 bars, 7.00 seconds\n"
                "tempo       60 to 120 quarter notes a minute\n");
}

TEST(FileSummary, KeyNamesCountMiddleCAsC4WithSharps) {
  EXPECT_EQ(KeyName(60), "C4 (60)");
  EXPECT_EQ(KeyName(70), "A#4 (70)");
  EXPECT_EQ(KeyName(0), "C-1 (0)");
  EXPECT_EQ(KeyName(127), "G9 (127)");
}

}  // namespace
}  // namespace tarveno
