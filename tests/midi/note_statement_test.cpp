/*
 * Checks the exact score text that NoteStatement and ScoreComment write for given notes, track
 * settings and cursor state. A test sets fields of the track record, the project config or the
 * MIDI cursor, makes the call, then compares the collected score, in which statements of
 * successive calls follow one another. One test goes through a real track chunk instead, so the
 * pairing of note-on and note-off is covered as well. Start and length arrive in ticks and are
 * written in quarters, which is why qticks has to be set before a note is written.
 */
#include "midi/note_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "project/gm_table.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using fixtures::ev;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

// Holds one run with 480 ticks per quarter for the tests that need a single setup. The
// table-driven tests build a fresh MidiRun per case instead, so that neither score text nor the
// current bar carries over.
class Notes : public testing::Test {
 protected:
  // No file header is fed here, so the tick resolution is set by hand; with 0 no statement would
  // be written.
  Notes() { m.run().midi.cursor.qticks = 480; }

  // Writes one note of channel 0 at tick 0, one quarter long, velocity 100.
  std::string Note(int key) {
    NoteStatement(m.run().midi, 0, 0.0, 480.0, key, 100);
    return m.score();
  }

  MidiRun m;
};

// The event times are deltas: the note starts at 960 / 480 = 2 quarters and lasts 240 / 480 = 0.5.
// Velocity 40 of 128 steps of the maximum 32000 gives the amplitude 10000.
TEST_F(Notes, ExampleFromAFile) {
  m.record().succession = {KIND_PCH, KIND_AMPLITUDE};
  m.record().maxAmplitude = 32000;
  m.Feed(trk({ev(960, noteOn(0, 60, 40)), ev(240, noteOff(0, 60, 0))}));
  m.ConvertChunk();
  EXPECT_EQ(m.score(), "i01    2.00000   0.5000  5.00  10000 ;  C3 ch01 \n");
}

TEST(NoteFolding, TransposesFoldsAndClamps) {
  struct Case {
    const char* name;
    int transpose, lowest, highest, key;
    std::string line;  // p_pch and p_midinote of the folded note; the comment names the key
  };
  // A key is transposed, folded down by at most nine octaves towards highest, then up by at most
  // nine towards lowest, and what is still out of range is brought in by whole octaves. With
  // lowest 100 and highest 0, key 127 goes down to 19 and climbs to 103, written as 8.07. The
  // p_midinote column is the folded key plus 24, here 127. The trailing comment keeps the name of
  // the key before transposition.
  const Case cases[] = {
      {"transposed two octaves down", -24, 0, 128, 69, "  3.09  69 ;  A3 ch01 \n"},
      {"four octaves down to highest", 0, 0, 60, 100, "  4.04  76 ;  E6 ch01 \n"},
      {"nine octave steps at most", 0, 0, 0, 127, "  1.07  43 ;  G8 ch01 \n"},
      {"128 below the default highest is clamped", 68, 0, 128, 60, "  9.08 140 ;  C3 ch01 \n"},
      {"clamped keeping the pitch class", 100, 0, 300, 101, "  9.09 141 ;  F6 ch01 \n"},
      {"-1 folded up to lowest", -1, 0, 128, 0, "  0.11  35 ;  C-2 ch01 \n"},
      {"-1 above lowest is clamped", -1, -20, 128, 0, "  0.11  35 ;  C-2 ch01 \n"},
      {"far below clamped", -100, -200, 128, 10, "  0.06  30 ; A#-2 ch01 \n"},
      {"nine steps up at most, then clamped", -127, 127, 128, 0, "  0.05  29 ;  C-2 ch01 \n"},
      {"lowest above highest climbs to lowest", 0, 100, 0, 127, "  8.07 127 ;  G8 ch01 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m;
    m.run().midi.cursor.qticks = 480;
    TrackRecord& r = m.record();
    r.succession = {KIND_PCH, KIND_MIDINOTE};
    r.transpose = c.transpose;
    r.lowest = int16_t(c.lowest);
    r.highest = int16_t(c.highest);
    NoteStatement(m.run().midi, 0, 0.0, 480.0, c.key, 100);
    EXPECT_EQ(m.score(), "i01    0.00000   1.0000" + c.line);
  }
}

// Key 69 moves to 45, whose p_midinote value is 69, the A of 440 Hz. The frequency thus follows
// the folded key while the comment still says A3.
TEST_F(Notes, FoldedNoteChoosesTheFrequency) {
  m.record().succession = {KIND_CPS};
  m.record().transpose = -24;
  EXPECT_EQ(Note(69), "i01    0.00000   1.0000   440.00000 ;  A3 ch01 \n");
}

TEST(NoteDurations, FixedAndAdjusted) {
  struct Case {
    // Both are in thousandths of a quarter. A duration of 0 keeps the played length, another value
    // replaces it, and the delta is added afterwards: 240 ticks are 0.5, and -50 makes that 0.45.
    int duration, delta;
    std::string p3;  // for a note of 240 ticks
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, "  0.5000"},
      {1000, 0, "  1.0000"},
      {1000, -50, "  0.9500"},
      {0, -50, "  0.4500"},
      // A failed duration sample: trunc(-0.48) ticks, no length, which Csound
      // would never sound; it plays a thirty-second note.
      {-1, 0, "  0.1250"},
      {0, -2000, "  0.1250"},  // shortened to before its start
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delta " << c.delta);
    MidiRun m;
    m.run().midi.cursor.qticks = 480;
    m.record().duration = c.duration;
    m.record().durationDelta = c.delta;
    NoteStatement(m.run().midi, 0, 0.0, 240.0, 60, 100);
    EXPECT_EQ(m.score(), "i01    0.00000 " + c.p3 + " ;  C3 ch01 \n");
  }
}

// A note that ends on the tick it starts sounds: a thirty-second note, or
// through the SoundFont engine one tick (the shortest the score shows, when a
// tick is shorter), so that the engine gets its note-off right after it.
TEST(NoteDurations, NoteOfNoLengthSounds) {
  struct Case {
    double qticks;
    bool engine;
    const char* p3;
  };
  // One tick is 1 / 480 = 0.0021 or 1 / 96 = 0.0104 quarters. At 30000 ticks per quarter it would
  // round to 0.0000 in four decimals, so 0.0001 is written.
  const Case cases[] = {
      {480, false, "  0.1250"}, {480, true, "  0.0021"}, {96, true, "  0.0104"}, {30000, true, "  0.0001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.qticks << (c.engine ? " engine" : ""));
    MidiRun m;
    m.run().midi.cursor.qticks = c.qticks;
    m.record().channelMessages = c.engine;
    NoteStatement(m.run().midi, 0, 0.0, 0.0, 60, 100);
    EXPECT_EQ(m.score(), std::string("i01    0.00000 ") + c.p3 + " ;  C3 ch01 \n");
  }
}

TEST_F(Notes, WindowIsJudgedByTheStart) {
  m.record().lastBar = 1;  // bars of 1920 ticks: the window ends at 3840
  // The window end is exclusive, so this start at 3840 is dropped. The next note starts one tick
  // earlier and keeps its full 10000 ticks, 20.8333 quarters, although it rings far past the
  // window.
  NoteStatement(m.run().midi, 0, 3840.0, 100.0, 60, 100);
  NoteStatement(m.run().midi, 0, 3839.0, 10000.0, 62, 100);
  EXPECT_EQ(m.score(), "; bar 1\ni01    7.99792  20.8333 ;  D3 ch01 \n");
}

TEST(NoteWindow, StartsCountFromFirstBar) {
  struct Case {
    const char* name;
    double start, delay;
    int quarterDiv;
    std::string score;
  };
  // With firstBar 2 the score's zero lies at tick 3840, so 4800 becomes (4800 - 3840) / 480 = 2
  // quarters. The delay is added in quarters, and a sum below 0 is raised to 0. The bar comment
  // still counts from the beginning of the piece.
  const Case cases[] = {
      {"bar position 2.5", 4800, 0, 1, "; bar 2\ni01    2.00000   1.0000 ;  C3 ch01 \n"},
      {"with a delay", 4800, 0.25, 1, "; bar 2\ni01    2.25000   1.0000 ;  C3 ch01 \n"},
      {"negative start becomes 0", 4800, -5, 1, "; bar 2\ni01    0.00000   1.0000 ;  C3 ch01 \n"},
      {"before firstBar", 3839, 0, 1, ""},
      {"quarterDiv divides the start only", 5760, 0, 2, "; bar 3\ni01    2.00000   1.0000 ;  C3 ch01 \n"},
      {"quarterDiv 0 leaves the start undivided", 5760, 0, 0, "; bar 3\ni01    4.00000   1.0000 ;  C3 ch01 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m;
    m.run().midi.cursor.qticks = 480;
    m.run().project.config.quarterDiv = c.quarterDiv;
    m.record().firstBar = 2;
    m.record().delay = c.delay;
    NoteStatement(m.run().midi, 0, c.start, 480.0, 60, 100);
    EXPECT_EQ(m.score(), c.score);
  }
}

// Notes can arrive out of start order, so the current bar moves forward but not back: the note in
// bar 1 gets no comment and leaves the bar at 3.
TEST_F(Notes, BarCommentOnlyWhenALaterBarBegins) {
  m.run().midi.cursor.beatsPerBar = 3;  // bars of 1440 ticks
  NoteStatement(m.run().midi, 0, 4320.0, 480.0, 60, 100);  // bar 3
  NoteStatement(m.run().midi, 0, 5000.0, 480.0, 62, 100);  // bar 3
  NoteStatement(m.run().midi, 0, 1440.0, 480.0, 64, 100);  // bar 1, ends later
  NoteStatement(m.run().midi, 0, 5760.0, 480.0, 65, 100);  // bar 4
  EXPECT_EQ(m.score(),
            "; bar 3\n"
            "i01    9.00000   1.0000 ;  C3 ch01 \n"
            "i01   10.41667   1.0000 ;  D3 ch01 \n"
            "i01    3.00000   1.0000 ;  E3 ch01 \n"
            "; bar 4\n"
            "i01   12.00000   1.0000 ;  F3 ch01 \n");
  EXPECT_EQ(m.run().midi.cursor.currentBar, 4);
}

TEST_F(Notes, NothingWithoutTicksPerQuarter) {
  m.run().midi.cursor.qticks = 0;
  NoteStatement(m.run().midi, 0, 0.0, 480.0, 60, 100);
  ScoreComment(m.run().midi, "; comment\n");
  EXPECT_EQ(m.score(), "");
}

// Channels are counted from 0 in the call and from 1 in the comment, so drumChannel 9 drops
// channel 9, while channel 8 is written as ch09.
TEST_F(Notes, DroppedForUnselectedTracksAndTheDrumChannel) {
  m.record().selected = 0;
  Note(60);
  m.record().selected = 1;
  m.run().project.config.drumChannel = 9;
  NoteStatement(m.run().midi, 9, 0.0, 480.0, 36, 100);
  EXPECT_EQ(m.score(), "");
  NoteStatement(m.run().midi, 8, 0.0, 480.0, 36, 100);
  EXPECT_EQ(m.score(), "i01    0.00000   1.0000 ;  C1 ch09 \n");
}

// Keys 35 to 81 take their names from GmNames at key + 93, hence 128 and 174 at the two ends. The
// keys just outside, and key 35 on another channel, get no drum name.
TEST_F(Notes, MidiChannelTenNamesItsDrums) {
  NoteStatement(m.run().midi, 9, 0.0, 480.0, 34, 100);
  NoteStatement(m.run().midi, 9, 0.0, 480.0, 35, 100);
  NoteStatement(m.run().midi, 9, 0.0, 480.0, 81, 100);
  NoteStatement(m.run().midi, 9, 0.0, 480.0, 82, 100);
  NoteStatement(m.run().midi, 3, 0.0, 480.0, 35, 100);
  // clang-format off
  EXPECT_EQ(m.score(), "i01    0.00000   1.0000 ; A#0 ch10 \n"
                       "i01    0.00000   1.0000 ;  B0 ch10 " + std::string(GmNames[128]) + "\n" +
                       "i01    0.00000   1.0000 ;  A4 ch10 " + std::string(GmNames[174]) + "\n" +
                       "i01    0.00000   1.0000 ; A#4 ch10 \n"
                       "i01    0.00000   1.0000 ;  B0 ch04 \n");
  // clang-format on
}

// The zero-based channel is added to the instrument number: 5 + 3 gives i08.
TEST_F(Notes, ChannelSplittingAddsTheChannel) {
  m.record().instrument = 5;
  NoteStatement(m.run().midi, 3, 0.0, 480.0, 60, 100);
  m.record().channelSplitting = 1;
  NoteStatement(m.run().midi, 3, 0.0, 480.0, 60, 100);
  EXPECT_EQ(m.score(), "i05    0.00000   1.0000 ;  C3 ch04 \ni08    0.00000   1.0000 ;  C3 ch04 \n");
}

TEST_F(Notes, ParameterKindsInSuccessionOrder) {
  TrackRecord& r = m.record();
  // KIND_NONE and a value past the last kind write no column and do not stop the ones after them.
  // Effects are written with four significant digits, so 1234567 becomes 1.235e+06.
  r.succession = {KIND_FIXEDDB,      KIND_EFF1,        KIND_EFF2,
                  KIND_MIDIVELOCITY, KIND_NONE,        ParameterKind(PARAMETER_KIND_COUNT + 1),
                  KIND_AMPLITUDE,    KIND_MIDIRELEASE, KIND_CPS};
  r.fixedDB = -12;
  r.eff1 = 0.5;
  r.eff2 = 1234567;
  m.run().project.cpsTable[60] = 261.6255653;
  EXPECT_EQ(Note(60), "i01    0.00000   1.0000 -12      0.5 1.235e+06 100  25300 100   261.62557 ;  C3 ch01 \n");
}

// The window runs from the first tick of firstBar up to, but not including, the bar after lastBar:
// 3840 to 7679 here. A comment has no start of its own, so the cursor's trackTime decides.
TEST(ScoreComment, SelectedCommentedAndInsideTheWindow) {
  struct Case {
    const char* name;
    int selected, lessComments;
    double trackTime;
    bool written;
  };
  // clang-format off
  const Case cases[] = {
      {"inside", 1, 0, 1920 * 2, true},
      {"last tick of lastBar", 1, 0, 1920 * 4 - 1, true},
      {"after lastBar", 1, 0, 1920 * 4, false},
      {"before firstBar", 1, 0, 1920 * 2 - 1, false},
      {"not selected", 0, 0, 1920 * 2, false},
      {"fewer comments", 1, 1, 1920 * 2, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m;
    m.run().midi.cursor.qticks = 480;
    m.record().firstBar = 2;
    m.record().lastBar = 3;
    m.record().selected = c.selected;
    m.run().project.config.lessComments = c.lessComments;
    m.run().midi.cursor.trackTime = c.trackTime;
    ScoreComment(m.run().midi, "; value %d\n", 7);
    EXPECT_EQ(m.score(), c.written ? "; value 7\n" : "");
  }
}

}  // namespace
}  // namespace tarveno
