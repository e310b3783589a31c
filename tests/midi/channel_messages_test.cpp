// The channel messages of a SoundFont track as statements of the engine's
// message instrument: which messages go, at which times, and the state that
// a bar window starts with.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::ev;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

// The channel counts from 0 and is ORed into the low half of the status byte, so channel 9 gives
// 0xB9, which the score shows as 185. A channel above 15 would spill into the message type in the
// high half.
Bytes cc(int ch, int controller, int value) { return {uint8_t(0xB0 | ch), uint8_t(controller), uint8_t(value)}; }
Bytes program(int ch, int number) { return {uint8_t(0xC0 | ch), uint8_t(number)}; }

// The message statements of a SoundFont track's chunk.
std::string Messages(const Bytes& chunk, void (*set)(RunState&)) {
  MidiRun m(chunk);
  // With 480 ticks to the quarter note, a delta of 480 in the chunks below moves p2 by 1.00000.
  m.run().midi.cursor.qticks = 480;
  // The number must agree with the prefix that the loop below looks for; with another number here
  // every message statement would be filtered out.
  m.run().project.soundFonts.messageInstrument = 101;
  // Switched on before set runs, so that a case can switch it off again, as "no SoundFont" does.
  m.record().channelMessages = true;
  set(m.run());
  m.ConvertChunk();
  std::istringstream lines(m.score());
  std::string out;
  // Note statements and ordinary comments are dropped. The blank in "i101 " belongs to the match:
  // it keeps a longer instrument number such as 1010 from passing.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("i101 ", 0) == 0 || line.rfind("; channel state", 0) == 0) out += line + "\n";
  return out;
}

TEST(ChannelMessages, WhatGoesAndWhen) {
  // The deltas add up to ticks 0, 0, 480, 480, 480 and then 720 for the rest, so the starts are 0,
  // 1.0 and 720/480 = 1.5. The two pressure messages (0xD0 and 0xA0) at tick 480 appear in none of
  // the expected texts.
  const Bytes chunk = trk({ev(0, program(0, 40)), ev(0, noteOn(0, 60, 100)), ev(480, cc(0, 7, 90)), ev(0, {0xD0, 30}),
                           ev(0, {0xA0, 60, 20}), ev(240, {0xE0, 0x00, 0x50}), ev(0, noteOff(0, 60, 0)),
                           ev(0, cc(9, 0, 1)), ev(0, program(9, 25))});
  // The setter is a plain function pointer, so a case's lambda can't capture; it reaches what it
  // changes through the RunState it is given.
  struct Case {
    const char* name;
    void (*set)(RunState&);
    std::string expected;
  } cases[] = {
      {"every channel message but pressure", [](RunState&) {},
       "i101    0.00000   0.0100 192  40   0\n"
       "i101    1.00000   0.0100 176   7  90\n"
       "i101    1.50000   0.0100 224   0  80\n"
       "i101    1.50000   0.0100 185   0   1\n"
       "i101    1.50000   0.0100 201  25   0\n"},
      {"delayed", [](RunState& run) { CurrentRecord(run.midi).delay = 0.5; },
       "i101    0.50000   0.0100 192  40   0\n"
       "i101    1.50000   0.0100 176   7  90\n"
       "i101    2.00000   0.0100 224   0  80\n"
       "i101    2.00000   0.0100 185   0   1\n"
       "i101    2.00000   0.0100 201  25   0\n"},
      {"starts divided by -g2", [](RunState& run) { run.project.config.quarterDiv = 2; },
       "i101    0.00000   0.0100 192  40   0\n"
       "i101    0.50000   0.0100 176   7  90\n"
       "i101    0.75000   0.0100 224   0  80\n"
       "i101    0.75000   0.0100 185   0   1\n"
       "i101    0.75000   0.0100 201  25   0\n"},
      {"drum channel left out", [](RunState& run) { run.project.config.drumChannel = 9; },
       "i101    0.00000   0.0100 192  40   0\n"
       "i101    1.00000   0.0100 176   7  90\n"
       "i101    1.50000   0.0100 224   0  80\n"},
      {"a preset of its own: no program or bank", [](RunState& run) { CurrentRecord(run.midi).soundBank = 0; },
       "i101    1.00000   0.0100 176   7  90\n"
       "i101    1.50000   0.0100 224   0  80\n"},
      {"not selected", [](RunState& run) { CurrentRecord(run.midi).selected = 0; }, ""},
      {"no SoundFont", [](RunState& run) { CurrentRecord(run.midi).channelMessages = false; }, ""},
  };
  // Messages builds a new run for each case, so a setting made by one case doesn't reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Messages(chunk, c.set), c.expected);
  }
}

// Bar 1 of 4/4 starts at tick 1920: what came before is sent at its start,
// bank first, then the program, the controllers, the bend range and the bend.
TEST(ChannelMessages, WindowStartsWithTheStateInForce) {
  // The ticks are 0 for the first six events, 240 for the bend and the volume 60, 1200 for the
  // sustain, 1920 for the note, 2400 for the expression 100 and 4320 for the last two. Volume 60
  // replaces 50, so just 60 is sent at the start. Expression 100 lies in the window at (2400 -
  // 1920) / 480 = 1.0, while 4320 is past the bar's end at 3840 and its expression 90 is left out.
  const Bytes chunk = trk({ev(0, cc(0, 7, 50)), ev(0, cc(0, 0, 1)), ev(0, program(0, 5)), ev(0, cc(0, 101, 0)),
                           ev(0, cc(0, 100, 0)), ev(0, cc(0, 6, 12)), ev(240, {0xE0, 0x10, 0x48}), ev(0, cc(0, 7, 60)),
                           ev(960, cc(0, 64, 127)), ev(720, noteOn(0, 60, 100)), ev(480, cc(0, 11, 100)),
                           ev(1920, cc(0, 11, 90)), ev(0, noteOff(0, 60, 0))});
  EXPECT_EQ(Messages(chunk,
                     [](RunState& run) {
                       // First and last bar are both included, so equal numbers select one bar,
                       // and the times are counted from its start.
                       CurrentRecord(run.midi).firstBar = 1;
                       CurrentRecord(run.midi).lastBar = 1;
                     }),
            "; channel state at the start of bar 1\n"
            "i101    0.00000   0.0100 176   0   1\n"
            "i101    0.00000   0.0100 192   5   0\n"
            "i101    0.00000   0.0100 176   7  60\n"
            "i101    0.00000   0.0100 176  64 127\n"
            "i101    0.00000   0.0100 176 101   0\n"
            "i101    0.00000   0.0100 176 100   0\n"
            "i101    0.00000   0.0100 176   6  12\n"
            "i101    0.00000   0.0100 176 101   0\n"
            "i101    0.00000   0.0100 176 100   0\n"
            "i101    0.00000   0.0100 224  16  72\n"
            "i101    1.00000   0.0100 176  11 100\n");
}

// Reset all controllers before the window: the engine forgets the bend and
// the controllers it resets (2 here) but keeps the volume, so the window
// starts with the volume and what came after the reset.
TEST(ChannelMessages, AResetBeforeTheWindowIsNotUndone) {
  // The first five events are all at tick 0, so it is their order in the chunk that decides:
  // controller 2 and the bend come before the reset and vanish, controller 1 comes after it and
  // stays. The expression change falls on tick 1920, the first tick of the window, and must appear
  // exactly once.
  const Bytes chunk = trk({ev(0, cc(0, 2, 30)), ev(0, cc(0, 7, 50)), ev(0, {0xE0, 0x00, 0x50}), ev(0, cc(0, 121, 0)),
                           ev(0, cc(0, 1, 20)), ev(1920, cc(0, 11, 90))});
  EXPECT_EQ(Messages(chunk,
                     [](RunState& run) {
                       CurrentRecord(run.midi).firstBar = 1;
                       CurrentRecord(run.midi).lastBar = 1;
                     }),
            "; channel state at the start of bar 1\n"
            "i101    0.00000   0.0100 176   1  20\n"
            "i101    0.00000   0.0100 176   7  50\n"
            "i101    0.00000   0.0100 176  11  90\n");
}

}  // namespace
}  // namespace tarveno
