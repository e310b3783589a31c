// The values of the channels' controllers and pitch bend that p_controller N,
// p_bend and p_channel write: as the note starts, from the General MIDI reset
// values on at the start of each track chunk, with the bend range that
// registered parameter 0 sets.
#include "midi/channel_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/run_sequence.h"
#include "midi/event_loop.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"
#include "tests/support/project_run.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::ev;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

constexpr auto Control = fixtures::control;
constexpr auto Bend = fixtures::pitchBend;

// The note statements of a score, in their order.
std::string NoteLines(const std::string& score) {
  // A line is copied with its line break. Text after the last line break is not looked at, so a
  // statement counts only once its line is complete.
  std::string out;
  // An empty line is harmless: start then points at the line break itself, which is not an 'i'.
  for (std::size_t start = 0, end; (end = score.find('\n', start)) != std::string::npos; start = end + 1)
    if (score[start] == 'i') out += score.substr(start, end + 1 - start);
  return out;
}

// The note statements of the chunks converted with the given succession.
std::string Statements(const Succession& succession, const Bytes& chunks, int count = 1) {
  // The count must not exceed the number of chunks given, as each round converts the next one. The
  // state of the run lives on between the rounds, which is what lets a test see whether the values
  // of one chunk leak into the following one.
  MidiRun m(chunks);
  m.run().midi.cursor.qticks = 480;
  m.record().succession = succession;
  for (int chunk = 0; chunk < count; ++chunk) {
    m.run().midi.cursor.trackTime = 0;
    m.ConvertChunk();
  }
  FlushScore(m.run().project.streams.score);
  return NoteLines(m.score());
}

TEST(ChannelValues, ControllersBeforeAnyChangeHaveTheirResetValues) {
  // The parameters follow the order of the succession: volume 100, pan 64, expression 127,
  // modulation 0 and a bend of 0. Channel 2 of the message is written as ch03, since the score
  // counts channels from 1.
  const Succession kinds = {ParameterSlot(KIND_CONTROLLER, 7), ParameterSlot(KIND_CONTROLLER, 10),
                            ParameterSlot(KIND_CONTROLLER, 11), ParameterSlot(KIND_CONTROLLER, 1), KIND_BEND};
  EXPECT_EQ(Statements(kinds, trk({ev(0, noteOn(2, 60, 90)), ev(480, noteOff(2, 60, 0))})),
            "i01    0.00000   1.0000 100  64 127   0  0.00000 ;  C3 ch03 \n");
}

TEST(ChannelValues, ANoteTakesTheValuesInForceAsItStarts) {
  // Volume 80 and a bend up of a quarter of the range as the note starts;
  // both change while it sounds, and on another channel.
  const Succession kinds = {ParameterSlot(KIND_CONTROLLER, 7), KIND_BEND, KIND_CHANNEL};
  // The bend 0x2800 is 0x800 above the centre 0x2000, a quarter of the way up, and with the range
  // of two half tones gives 0.5. Bend 0 is the full range down, -2. The first note keeps volume 80
  // although 20 arrives at tick 240, before its statement ends; the third starts at tick 480 and
  // takes 20 and -2.
  EXPECT_EQ(Statements(kinds, trk({ev(0, Control(0, 7, 80)), ev(0, Bend(0, 0x2000 + 0x800)), ev(0, Control(5, 7, 5)),
                                   ev(0, noteOn(0, 60, 90)), ev(0, noteOn(5, 62, 90)), ev(240, Control(0, 7, 20)),
                                   ev(0, Bend(0, 0)), ev(240, noteOff(0, 60, 0)), ev(0, noteOff(5, 62, 0)),
                                   ev(0, noteOn(0, 64, 90)), ev(480, noteOff(0, 64, 0))})),
            "i01    0.00000   1.0000  80  0.50000  1 ;  C3 ch01 \n"
            "i01    0.00000   1.0000   5  0.00000  6 ;  D3 ch06 \n"
            "i01    1.00000   1.0000  20 -2.00000  1 ;  E3 ch01 \n");
}

TEST(ChannelValues, RegisteredParameterZeroSetsTheBendRange) {
  using fixtures::cat;
  // 0x3000 is 0x1000 above the centre, half of the 0x2000 that make up the full range.
  const Bytes up = ev(0, Bend(0, 0x3000));  // half the range up
  // Controllers 101 and 100 select the registered parameter, here number 0. After that, controller
  // 6 sets the range in half tones and 38 adds cents.
  const Bytes range = cat({ev(0, Control(0, 101, 0)), ev(0, Control(0, 100, 0))});
  struct Case {
    const char* name;
    Bytes before;  // the events before the note
    const char* bend;
  };
  // Half the range gives half the half tones: 12 gives 6, and 12 with 50 cents gives 12.5 / 2 =
  // 6.25. A range that comes after the bend still counts, because the half tones follow from the
  // bend and the range in force as the note starts: 4 / 2 = 2.
  const Case cases[] = {
      {"two half tones by default", up, "  1.00000"},
      {"twelve half tones", cat({range, ev(0, Control(0, 6, 12)), up}), "  6.00000"},
      {"and 50 cents", cat({range, ev(0, Control(0, 6, 12)), ev(0, Control(0, 38, 50)), up}), "  6.25000"},
      {"data entry for another registered parameter",
       cat({ev(0, Control(0, 101, 0)), ev(0, Control(0, 100, 1)), ev(0, Control(0, 6, 12)), up}), "  1.00000"},
      {"data entry after a non-registered parameter number",
       cat({range, ev(0, Control(0, 99, 0)), ev(0, Control(0, 6, 12)), up}), "  1.00000"},
      {"a range set after the bend moves it", cat({up, range, ev(0, Control(0, 6, 4))}), "  2.00000"},
      {"the range of another channel", cat({range, ev(0, Control(1, 6, 12)), up}), "  1.00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The end-of-track event is appended before the size is taken, because the length in the chunk
    // header covers it too.
    Bytes events = cat({c.before, ev(0, noteOn(0, 60, 90)), ev(480, noteOff(0, 60, 0)), {0x00, 0xFF, 0x2F, 0x00}});
    Bytes chunk = cat({{'M', 'T', 'r', 'k'}, fixtures::be32(uint32_t(events.size())), events});
    EXPECT_EQ(Statements({KIND_BEND}, chunk), std::string("i01    0.00000   1.0000") + c.bend + " ;  C3 ch01 \n");
  }
}

TEST(ChannelValues, ResetAllControllersAndTheNextTrack) {
  const Succession kinds = {ParameterSlot(KIND_CONTROLLER, 7), ParameterSlot(KIND_CONTROLLER, 11), KIND_BEND};
  // The expression change after the first note is still in force when its chunk ends, so the 127
  // in the second statement shows that a new chunk doesn't inherit it. The same holds for the
  // volume, 30 in the first chunk and 100 in the second.
  const Bytes chunks = fixtures::cat({trk({ev(0, Control(0, 7, 30)), ev(0, Control(0, 11, 40)), ev(0, Bend(0, 0)),
                                           ev(0, Control(0, 121, 0)), ev(0, noteOn(0, 60, 90)),
                                           ev(480, noteOff(0, 60, 0)), ev(0, Control(0, 11, 40))}),
                                      trk({ev(0, noteOn(0, 60, 90)), ev(480, noteOff(0, 60, 0))})});
  // Reset all controllers leaves the volume; each chunk starts from the reset values.
  EXPECT_EQ(Statements(kinds, chunks, 2),
            "i01    0.00000   1.0000  30 127  0.00000 ;  C3 ch01 \n"
            "i01    0.00000   1.0000 100 127  0.00000 ;  C3 ch01 \n");
}

// What the SoundFont engine took of a chunk's messages is sent again at a bar
// window's start in that chunk only: the next chunk starts with none.
TEST(ChannelValues, TheEngineMessagesOfAChunkAreForgottenAtTheNext) {
  auto state = std::make_unique<ChannelState>();
  const TrackRecord record;
  ResetChannels(*state, record);
  // The last argument tells whether the message went to the engine. With true the value is also
  // entered in the channel's sent record; with false, as for channel 4 below, just the controller
  // value changes and the sent record stays empty.
  ControllerChanged(*state, 3, 7, 90, true);
  BendChanged(*state, 3, 0, 0x50, true);
  ProgramChanged(*state, 3, 12, true);
  ControllerChanged(*state, 4, 7, 90, false);
  // A reference, not a copy, so that the checks after the second reset see the cleared record.
  const ChannelMessageState& sent = state->sent[3];
  EXPECT_TRUE(sent.any);
  EXPECT_EQ(sent.controllers[7], 90);
  // The two data bytes carry seven bits each, the second one the high bits: 0x50 << 7 is 10240.
  EXPECT_EQ(sent.bend, 0x50 << 7);
  EXPECT_EQ(sent.program, 12);
  EXPECT_FALSE(state->sent[4].any);
  EXPECT_EQ(ControlsOf(*state, 4).controllers[7], 90);
  ResetChannels(*state, record);
  EXPECT_FALSE(sent.any);
  // Zero is a valid value for a controller, a bend and a program, so -1 marks that none was sent.
  EXPECT_EQ(sent.controllers[7], -1);
  EXPECT_EQ(sent.bend, -1);
  EXPECT_EQ(sent.program, -1);
}

TEST(ChannelValues, TheLegendNamesTheControllers) {
  MidiRun m;
  TrackRecord record;
  // The first kind becomes p4, since p1 to p3 are taken by instrument, start and duration.
  // Controller 3 has no name in the legend and shows its number alone.
  record.succession = {ParameterSlot(KIND_CONTROLLER, 7), ParameterSlot(KIND_CONTROLLER, 3), KIND_BEND, KIND_CHANNEL,
                       ParameterSlot(KIND_CONTROLLER, 64)};
  WriteParameterLegend(record, m.run().project.streams.score);
  FlushScore(m.run().project.streams.score);
  EXPECT_EQ(m.score(),
            "; p1 = instr\n; p2 = start\n; p3 = duration\n"
            "; p4 = controller 7 (volume)\n; p5 = controller 3\n; p6 = bend (half tones)\n; p7 = channel\n"
            "; p8 = controller 64 (sustain)\n");
}

TEST(ChannelValues, TheProjectFileTakesAControllerNumberFrom0To127) {
  fixtures::ProjectRun p;
  EXPECT_EQ(p.Read("p_controller 7\np_bend\np_channel\np_controller 127\n"), "");
  // Track 2 has no section of its own here, so it shows the parameters given outside any track.
  const Succession& global = p.run.project.trackTable.Of(2).succession;
  EXPECT_EQ(global[0].kind, KIND_CONTROLLER);
  EXPECT_EQ(global[0].argument, 7);
  EXPECT_EQ(global[1].kind, KIND_BEND);
  EXPECT_EQ(global[2].kind, KIND_CHANNEL);
  EXPECT_EQ(global[3].argument, 127);
  // The numbers 4 and 5 are the lines of the second text that hold 128 and x.
  const std::string expected = p.NextAt(4) + "p_controller takes a whole number from 0 to 127: '128'\n" + p.NextAt(5) +
                               "p_controller takes a whole number from 0 to 127: 'x'\n";
  EXPECT_EQ(p.Read("miditrack 3\nscore\np_controller 11\np_controller 128\np_controller x\nendscore\nendtrack\n"),
            expected);
  const Succession& track = p.run.project.trackTable.Of(3).succession;
  // The track's own first parameter replaces the project's first one, controller 7. The two
  // refused lines take up no place, so the second parameter is still the bend that the project
  // set.
  EXPECT_EQ(track[0].argument, 11);
  EXPECT_EQ(track[1].kind, KIND_BEND);
}

}  // namespace
}  // namespace tarveno
