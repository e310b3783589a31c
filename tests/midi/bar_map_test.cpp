#include "midi/bar_map.h"
#include "driver/run.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using namespace fixtures;

constexpr int Q = 480;

// 4/4 up to bar 4 (beat 16), 3/4 from there; one note at the start of each
// bar: beats 0, 4, 8, 12, then 16, 19, 22, 25.
Bytes SignatureChangeTrack() {
  Bytes events = ev(0, meta(0x58, {4, 2, 24, 8}));
  const int beats[] = {0, 4, 8, 12, 16, 19, 22, 25};
  int now = 0;
  for (int beat : beats) {
    if (beat == 16) {
      events = cat({events, ev(uint32_t(beat * Q - now), meta(0x58, {3, 2, 24, 8}))});
      now = beat * Q;
    }
    events = cat({events, ev(uint32_t(beat * Q - now), noteOn(0, 60, 100)), ev(Q, noteOff(0, 60, 0))});
    now = beat * Q + Q;
  }
  return trk({events, ev(0, endOfTrack())});
}

std::string ConvertedScore(int firstBar, int lastBar) {
  MidiRun m(SignatureChangeTrack());
  m.run().midi.cursor.qticks = Q;
  m.record().firstBar = firstBar;
  m.record().lastBar = lastBar;
  m.ConvertChunk();
  std::string score = m.score();
  // Only the bar comments and the statement heads matter here.
  std::string kept;
  for (std::size_t at = 0, end; (end = score.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = score.substr(at, end - at);
    if (line.rfind("; bar ", 0) == 0) kept += line + "\n";
    if (line.rfind("i01", 0) == 0) kept += line.substr(0, 14) + "\n";
  }
  return kept;
}

TEST(BarMap, BarsFollowEachTimeSignatureFromWhereItTakesEffect) {
  EXPECT_EQ(ConvertedScore(0, 10000),
            "i01    0.00000\n; bar 1\ni01    4.00000\n; bar 2\ni01    8.00000\n; bar 3\ni01   12.00000\n"
            "; bar 4\ni01   16.00000\n; bar 5\ni01   19.00000\n; bar 6\ni01   22.00000\n; bar 7\ni01   25.00000\n");
}

TEST(BarMap, WindowAndStartsCountBarsOfTheSignatureInForce) {
  // Bars 5 and 6 begin at beats 19 and 22; the note of bar 7 is left out.
  EXPECT_EQ(ConvertedScore(5, 6), "; bar 5\ni01    0.00000\n; bar 6\ni01    3.00000\n");
}

TEST(BarMap, PositionsAndBarStarts) {
  RunState run;
  run.midi.cursor.qticks = Q;
  EXPECT_DOUBLE_EQ(BarPosition(run.midi.cursor, 6 * Q), 1.5);  // 4/4 before any signature
  run.midi.cursor.trackTime = 8 * Q;  // bar 2
  TimeSignatureAt(run.midi.cursor, run.project.streams.console, 3);
  run.midi.cursor.trackTime = 14 * Q;  // bar 4 of 3/4
  TimeSignatureAt(run.midi.cursor, run.project.streams.console, 6);
  EXPECT_DOUBLE_EQ(BarPosition(run.midi.cursor, 11 * Q), 3.0);
  EXPECT_DOUBLE_EQ(BarPosition(run.midi.cursor, 17 * Q), 4.5);
  EXPECT_DOUBLE_EQ(BeatOfBar(run.midi.cursor, 1), 4.0);
  EXPECT_DOUBLE_EQ(BeatOfBar(run.midi.cursor, 3), 11.0);
  EXPECT_DOUBLE_EQ(BeatOfBar(run.midi.cursor, 5), 20.0);

  // Signatures of a later chunk leave the map of the first alone.
  ++run.midi.cursor.chunksRead;
  run.midi.cursor.trackTime = 0;
  TimeSignatureAt(run.midi.cursor, run.project.streams.console, 2);
  EXPECT_DOUBLE_EQ(BarPosition(run.midi.cursor, 17 * Q), 4.5);
}

TEST(BarMap, SignaturesInsideTheFirstBarLeaveItsStartAtTheFirstTick) {
  // 8/8 at tick 0, then 3/4 in the middle of bar 0: the bar numbers count
  // from the bar the signature falls in, the start of bar 0 stays at beat 0.
  RunState run;
  run.midi.cursor.qticks = 96;
  TimeSignatureAt(run.midi.cursor, run.project.streams.console, 8);
  run.midi.cursor.trackTime = 384;
  TimeSignatureAt(run.midi.cursor, run.project.streams.console, 3);
  EXPECT_DOUBLE_EQ(BarPosition(run.midi.cursor, 384), 0.0);
  EXPECT_DOUBLE_EQ(BarPosition(run.midi.cursor, 672), 1.0);
  EXPECT_DOUBLE_EQ(BeatOfBar(run.midi.cursor, 0), 0.0);
  EXPECT_DOUBLE_EQ(BeatOfBar(run.midi.cursor, 1), 7.0);
  EXPECT_DOUBLE_EQ(BeatOfBar(run.midi.cursor, 2), 10.0);

  RunState tick1;
  tick1.midi.cursor.qticks = 96;
  tick1.midi.cursor.trackTime = 1;
  TimeSignatureAt(tick1.midi.cursor, tick1.project.streams.console, 3);
  EXPECT_DOUBLE_EQ(BeatOfBar(tick1.midi.cursor, 0), 0.0);
  EXPECT_DOUBLE_EQ(BeatOfBar(tick1.midi.cursor, 1), 1.0 / 96 + 3);
}

}  // namespace
}  // namespace tarveno
