/*
 * Reads track, score and orchestra sections through a ProjectRun and checks the console text and
 * the track records they leave. A score section changes the succession of parameter kinds that the
 * global lines gave its track, so several tests read a global file first and the section as a
 * second file into the same run. ParseNoteValue and ParseScoreKeyword are also called directly,
 * without a file around them. The last test ties the numbers of the kinds to the rows of their
 * table.
 */
#include <gtest/gtest.h>

#include "project/sections.h"
#include "tests/support/kinds.h"
#include "tests/support/project_run.h"

namespace tarveno {
namespace {

using fixtures::ProjectRun;
using Succession = KindNumbers;

// Reads `lines` as the score section of MIDI track 3.
std::string ReadScoreOfTrack3(ProjectRun& p, const std::string& lines) {
  return p.Read("miditrack 3\nscore\n" + lines + "endscore\nendtrack\n");
}

TEST(TrackSection, Keywords) {
  ProjectRun p;
  std::string sound(120, 's');
  const std::string expected = p.NextAt(2) + "instrument takes a whole number above 0: 'x'\n" + p.NextAt(3) +
                               "name takes a name that begins with a letter or a digit: '_drums'\n";
  std::string printed = p.Read(
      "miditrack 3\ninstrument x\nname _drums\nrelvolume 0.75\nseparator\noff\n"
      "sound " +
      sound + "\nendtrack\n");
  EXPECT_EQ(printed, expected);
  // A reference into the table, so it also shows what the second Read below changes.
  TrackRecord& track = p.run.project.trackTable.Of(3);
  // The refused value leaves the default, the track's own number.
  EXPECT_EQ(track.instrument, 3);
  EXPECT_EQ(track.name, "");
  EXPECT_EQ(track.relVolume, 0.75);
  EXPECT_EQ(track.separator, 1);
  EXPECT_EQ(track.selected, 0);
  // Names are cut without a message: 99 characters of a sound, and 59 of a track name further
  // down.
  EXPECT_EQ(track.sound, sound.substr(0, 99));

  std::string name(80, 'n');
  // The leading 1 shows that a name may begin with a digit. An accepted instrument prints its new
  // number, and sound without a value clears the old one.
  EXPECT_EQ(p.Read("miditrack 3\ninstrument 7\nname 1" + name + "\nsound\nendtrack\n"), "\ttrack 3 -> instr 7\n");
  EXPECT_EQ(track.instrument, 7);
  EXPECT_EQ(track.name, ("1" + name).substr(0, 59));
  EXPECT_EQ(track.sound, "");
  EXPECT_EQ(p.run.project.trackTable.Of(4).instrument, 4);
}

TEST(OrchestraSection, ReservedKeywordsAreAcceptedOnlyThere) {
  ProjectRun p;
  const std::string expected =
      p.NextAt(6) + "lowest belongs in a score section (score ... endscore)\n" + p.NextAt(8) +
      "reverb belongs in the global section (outside miditrack ... endtrack) or an orchestra section "
      "(orchestra ... endorchestra)\n";
  EXPECT_EQ(p.Read("miditrack 1\norchestra\nreverb 0.5\neffect9\ndelay 3\nlowest c3\nendorchestra\n"
                   "reverb 0.5\nendtrack\n"),
            expected);
  // delay is a keyword of the score section too. Inside the orchestra section it is accepted but
  // does not reach the track's delay.
  EXPECT_EQ(p.run.project.trackTable.Of(1).delay, 0.0);
  EXPECT_EQ(p.run.project.reading.section, SECTION_GLOBAL);
}

TEST(ScoreSection, KindsOverwriteTheGlobalSuccessionFromSlotZero) {
  ProjectRun p;
  p.Read("p_pch\np_midinote\np_maxamplitude 20000\n");
  ReadScoreOfTrack3(p, "p_cps\n");
  // p_cps is kind 7 and replaces the 1 in slot 0. The 2 and 5 behind it stay, because a score
  // section overwrites slot by slot and does not clear first.
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(3).succession), (Succession{7, 2, 5}));
  EXPECT_EQ(p.run.project.trackTable.Of(3).cpsFile, "");  // an empty value empties the name
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(4).succession), (Succession{1, 2, 5}));
  ReadScoreOfTrack3(p, "parameters 4\n");
  // "parameters N" keeps N - 3 slots: 4 keeps one, so the 2 and 5 are cut.
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(3).succession), (Succession{7}));
}

TEST(ScoreSection, CounterRestartsAtEndscoreAndDropsKindsBeyondTwelve) {
  ProjectRun p;
  std::string lines;
  // Two lines more than there are slots; the surplus is dropped without a message.
  for (int i = 0; i < 14; ++i) lines += "p_midivelocity\n";
  EXPECT_EQ(ReadScoreOfTrack3(p, lines), "");
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(3).succession), (Succession{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  // Within one file a second score block starts from slot 0 again.
  // A line with a value the kind does not take appends nothing.
  const std::string refused = p.NextAt(7) + "p_fixeddB takes a whole number: 'x'\n";
  EXPECT_EQ(p.Read("miditrack 3\nscore\np_eff1 0.5\nendscore\nscore\np_eff2 0.25\np_fixeddB x\np_maxamplitude 9\n"
                   "endscore\nendtrack\n"),
            refused);
  const TrackRecord& track = p.run.project.trackTable.Of(3);
  // p_eff1 put 8 in slot 0 and the second block wrote 9 over it. The refused p_fixeddB took no
  // slot, so the 5 landed in slot 1. Slots 2 to 11 still hold the 3s of the first file.
  EXPECT_EQ(NumbersOf(track.succession), (Succession{9, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(track.eff1, 0.5);
  EXPECT_EQ(track.eff2, 0.25);
  EXPECT_EQ(track.fixedDB, -12);
  EXPECT_EQ(track.maxAmplitude, 9);
}

// With N - 3 slots kept, 3 empties the succession and 5 leaves two kinds. 15 would keep all twelve
// slots, so the four filled ones stay and nothing is added. Values below 3 or not whole are
// refused and change nothing.
TEST(ScoreSection, ParametersLimits) {
  struct Case {
    const char* line;
    const char* printed;
    Succession succession;
  } cases[] = {
      {"parameters 2\n", "LINE3parameters takes a whole number from 3 up: '2'\n", {1, 2, 3, 4}},
      {"parameters -5\n", "LINE3parameters takes a whole number from 3 up: '-5'\n", {1, 2, 3, 4}},
      {"parameters x\n", "LINE3parameters takes a whole number from 3 up: 'x'\n", {1, 2, 3, 4}},
      {"parameters 4.5\n", "LINE3parameters takes a whole number from 3 up: '4.5'\n", {1, 2, 3, 4}},
      {"parameters 15\n", "", {1, 2, 3, 4}},
      {"parameters 3\n", "", {}},
      {"parameters 5\n", "", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProjectRun p;
    p.Read("p_pch\np_midinote\np_midivelocity\np_midirelease\n");
    // The line of the score section's file, when the case prints one.
    std::string printed = c.printed;
    // LINE3 in the table marks where the file name and line number go; they come from p, which
    // does not exist until the row runs.
    if (printed.compare(0, 5, "LINE3") == 0) printed = p.NextAt(3) + printed.substr(5);
    EXPECT_EQ(ReadScoreOfTrack3(p, c.line), printed);
    EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(3).succession), c.succession);
  }
}

// A note is 12 times the octave plus the semitone above c: f#2 is 24 + 6 = 30, b9 is 108 + 11 =
// 119. One octave digit is read, so c10 counts as c1 and gives 12. A failure gives -1, which no
// note can have. Capitals, flats, e# and a missing octave fail.
TEST(ScoreSection, NoteValues) {
  struct Case {
    const char* text;
    int note;
  } cases[] = {
      // clang-format off
      {"c3", 36}, {"f#2", 30}, {"b9", 119}, {"c#4", 49}, {"c10", 12}, {"a0", 9},
      {"C3", -1}, {"c", -1},   {"h2", -1},  {"", -1},    {"c#", -1},  {"e#3", -1}, {"cb3", -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseNoteValue(c.text), c.note);
  }
}

TEST(ScoreSection, LowestAndHighestTakeNumbersOrNoteNames) {
  struct Case {
    const char* value;
    // The limits are kept in 16 bits, so 99999 ends at 32767.
    int16_t result;
  } cases[] = {{"c3", 36}, {"40", 40}, {"+40", 40}, {"c#4", 49}, {"99999", 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ProjectRun p;
    EXPECT_EQ(ReadScoreOfTrack3(p, std::string("lowest ") + c.value + "\nhighest " + c.value + "\n"), "");
    EXPECT_EQ(p.run.project.trackTable.Of(3).lowest, c.result);
    EXPECT_EQ(p.run.project.trackTable.Of(3).highest, c.result);
  }
  // Anything else is named, and the range stays as it was.
  for (const char* value : {"C3", "c", "h2", "c10", "c3x", "4o"}) {
    SCOPED_TRACE(value);
    ProjectRun p;
    // The keywords are stricter than ParseNoteValue, which takes c10 as 12: here the whole word
    // has to be a number or a note name.
    const std::string expected = p.NextAt(3) + "lowest takes a whole number or a note name such as c3: '" + value +
                                 "'\n" + p.NextAt(4) + "highest takes a whole number or a note name such as c3: '" +
                                 value + "'\n";
    EXPECT_EQ(ReadScoreOfTrack3(p, std::string("lowest ") + value + "\nhighest " + value + "\n"), expected);
    EXPECT_EQ(p.run.project.trackTable.Of(3).lowest, 0);
    EXPECT_EQ(p.run.project.trackTable.Of(3).highest, 128);
  }
}

TEST(ScoreSection, Values) {
  ProjectRun p;
  p.Read("transpose -24\n");
  const std::string lastbar = p.NextAt(6);
  EXPECT_EQ(ReadScoreOfTrack3(p,
                              "transpose 5\ntranspose +7\nfirstbar 2\nlastbar x\ndelay 0.25\n"
                              "panning 0.1\nchannelsplitting\nquantize 16\nquantize\nduration +50\n"),
            p.NextAt(6) +
                "lastbar takes a whole number: 'x'\nquantize not implemented yet\nquantize not implemented yet\n");
  const TrackRecord& track = p.run.project.trackTable.Of(3);
  // Both lines add to the global value: -24 + 5 + 7 = -12.
  EXPECT_EQ(track.transpose, -12);
  EXPECT_EQ(track.firstBar, 2);
  EXPECT_EQ(track.lastBar, 10000);
  EXPECT_EQ(track.delay, 0.25);
  EXPECT_EQ(track.panning, 0.1);
  EXPECT_EQ(track.channelSplitting, 1);
  EXPECT_EQ(track.durationDelta, 50);
  EXPECT_EQ(p.run.project.trackTable.Of(4).transpose, -24);
  ReadScoreOfTrack3(p, "duration -20\nduration 300\n");
  // The new delta replaces the 50 read before, and the unsigned 300 goes to duration.
  EXPECT_EQ(track.durationDelta, -20);
  EXPECT_EQ(track.duration, 300);
  const std::string at = p.NextAt(3);
  EXPECT_EQ(ReadScoreOfTrack3(p, "duration x\n"), at + "duration takes a whole number, +N, -N or sample: 'x'\n");
}

TEST(ScoreSection, DurationSampleWithoutUsableSoundFile) {
  ProjectRun p;
  std::string printed = ReadScoreOfTrack3(p, "duration sample\n");
  // The sound-file probe may first say why; the last line names the track.
  const std::string last = "track 3 option >duration sample< only works on WAV and AIFF-files\n";
  // An assertion that ends the test, because with shorter output the subtraction below would wrap
  // around and substr would throw.
  ASSERT_GE(printed.size(), last.size());
  EXPECT_EQ(printed.substr(printed.size() - last.size()), last);
  // Track 3 has no sound, so no length is found, and the -1 that marks this is stored as the
  // duration.
  EXPECT_EQ(p.run.project.trackTable.Of(3).duration, -1);
}

TEST(ScoreSection, FragmentParameterLinesChangeTheGivenTrack) {
  ProjectRun p;
  // ParseScoreKeyword is given no track; it changes the record of the reading position's track, so
  // that has to be set first.
  p.run.project.reading.track = 5;
  int counter = 0;
  EXPECT_TRUE(ParseScoreKeyword(p.run.project, "p_cps", "x.cps", counter));
  EXPECT_TRUE(ParseScoreKeyword(p.run.project, "p_maxamplitude", "1000", counter));
  EXPECT_FALSE(ParseScoreKeyword(p.run.project, "p_unknown", "1", counter));
  // The caller owns the counter, which holds the next free slot. The two known kinds moved it on
  // and the unknown one did not; that one returned false without printing.
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(5).succession), (Succession{7, 5}));
  EXPECT_EQ(p.run.project.trackTable.Of(5).cpsFile, "x.cps");
  EXPECT_EQ(p.run.project.trackTable.Of(5).maxAmplitude, 1000);
  EXPECT_EQ(p.NewConsole(), "");
}

// A kind that a build adds after the table's rows (the throwaway kind of the
// test build tarveno_kind_tests) takes the number after the last row's; a
// kind named below KIND_AFTER_TABLE, or a row without its name, fails here.
TEST(ParameterKindNumbers, TheNumberAfterTheTableFollowsItsLastRow) {
  // Kinds are numbered from 1, so with n rows the last is n and the next free number n + 1.
  EXPECT_EQ(std::size_t(KIND_AFTER_TABLE), PARAMETER_KIND_COUNT + 1);
  EXPECT_EQ(std::size_t(PARAMETER_KINDS[PARAMETER_KIND_COUNT - 1].kind) + 1, std::size_t(KIND_AFTER_TABLE));
}

}  // namespace
}  // namespace tarveno
