/*
 * Checks the built-in equal-tempered frequencies and note names, then LoadCpsFile, which overlays
 * a run's cpsTable with lines from a track's cps file. The LoadCps tests write a small file, call
 * the function for a track record and look at the table and at the comment left in the score
 * stream. The table belongs to the run and not to a track, so the entries one call changes are
 * still there for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/run.h"
#include "project/init.h"
#include "project/pitch_tables.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::CapturedStream;
using fixtures::TempDir;
using fixtures::WriteFile;

// Index 45 is the A at 440 Hz and twelve entries make an octave. The A notes are compared exactly
// because their frequencies are whole numbers, such as 55 at index 9 and 880 at index 57.
TEST(PitchTables, EqualTemperedTableHoldsTheNineDecimalValues) {
  EXPECT_EQ(EqualTemperedCps[0], 32.703195663);
  EXPECT_EQ(EqualTemperedCps[45], 440.0);
  EXPECT_EQ(EqualTemperedCps[127], 50175.415805664);
  const double octaves[] = {55.0, 110.0, 220.0, 880.0, 1760.0, 3520.0, 7040.0, 14080.0, 28160.0};
  const int notes[] = {9, 21, 33, 57, 69, 81, 93, 105, 117};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(EqualTemperedCps[notes[k]], octaves[k]) << notes[k];
  // Every entry lies within half a unit of the ninth decimal of the exact value.
  for (int i = 0; i < CPS_NOTES; ++i) {
    // The long double divisor keeps the fraction: entry 0 has the exponent -45/12 = -3.75, which
    // gives about 32.7032.
    long double exact = 440.0L * std::pow(2.0L, (i - 45) / 12.0L);
    EXPECT_LE(std::fabs(double(exact - EqualTemperedCps[i])), 0.5e-9 + 1e-12) << i;
    double nines = EqualTemperedCps[i] * 1e9;
    // Scaled by 1e9, an entry with nine decimals must be nearly whole. The tolerance grows with
    // the value because doubles get coarser: entry 127 scales to about 5.0e13, where neighbouring
    // doubles are about 0.008 apart and the tolerance is about 0.05.
    EXPECT_NEAR(nines, std::round(nines), nines * 1e-15 + 1e-6) << i;
  }
}

// Both lists start at C and spell the black keys as sharps, so a note value modulo 12 is the
// index.
TEST(PitchTables, NoteNames) {
  const char* upper[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const char* lower[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  for (int i = 0; i < 12; ++i) {
    EXPECT_STREQ(NoteNames[i], upper[i]);
    EXPECT_STREQ(NoteNamesLower[i], lower[i]);
  }
}

// A run whose track 1 takes its frequencies from a cps file in a temporary
// directory; the score comments go to a captured stream.
class LoadCps : public testing::Test {
 protected:
  // The cps kind sits in the second slot, so the tests also show that it is found behind another
  // kind.
  LoadCps() {
    run.project.streams.score.file.stream = score.get();
    record().cpsFile = (dir / "tuning.cps").string();
    record().succession[0] = KIND_PCH;
    record().succession[1] = KIND_CPS;
  }
  TrackRecord& record() { return run.project.trackTable.Of(1); }
  void WriteCps(const std::string& text) { WriteFile(record().cpsFile, text); }

  TempDir dir;
  CapturedStream score;
  RunState run;
};

// The expected table is the built-in one but for entry 45. The missing file of track 2 is no
// error: it leaves a different score comment and does not bring the built-in values back, so the
// result depends on the order in which tracks are loaded.
TEST_F(LoadCps, DataLineChangesItsEntryOnlyAndStaysForLaterTracks) {
  WriteCps("45 442.0\n");
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  EXPECT_EQ(score.text(), "; cpstable " + record().cpsFile + "\n");
  for (int i = 0; i < CPS_NOTES; ++i) EXPECT_EQ(run.project.cpsTable[i], i == 45 ? 442.0 : EqualTemperedCps[i]) << i;

  // A later track whose cps file is missing keeps the retuned entry.
  TrackRecord& later = run.project.trackTable.Of(2);
  later.succession[0] = KIND_CPS;
  later.cpsFile = (dir / "missing.cps").string();
  LoadCpsFile(run.project.trackTable.Of(2), run.project.streams.score, run.project.cpsTable);
  EXPECT_EQ(score.text(), "; cpstable " + record().cpsFile + "\n; internal cps values\n");
  EXPECT_EQ(run.project.cpsTable[45], 442.0);
}

// The file exists and would change entry 45, so the unchanged 440 and the empty score show that a
// cps file name alone does not trigger a read.
TEST_F(LoadCps, TrackWithoutCpsKindReadsNothing) {
  WriteCps("45 442.0\n");
  record().succession[1] = KIND_AMPLITUDE;
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  EXPECT_EQ(score.text(), "");
  EXPECT_EQ(run.project.cpsTable[45], 440.0);
}

// A rejected line leaves its entry at the built-in value and does not stop the reading, as the
// last two lines still count. Negative frequencies are accepted: "-2.5e1" becomes -25.
TEST_F(LoadCps, OnlyDataLinesWithANoteValueAndAFrequencyCount) {
  WriteCps(
      "; comment 10 20\n"
      "\n"
      "   \t 1   100.5   ; indented by blanks and a tab\n"
      "\t2\t200.25\n"
      "128 999.0\n"  // no such note value
      "99999999999999999999 5.0\n"
      "3\n"  // no frequency
      "4 hz\n"
      "5 nan\n"
      "6 inf\n"
      "7 1e50\n"  // beyond single precision
      "8,800\n"  // no white space before the frequency
      "9 -2.5e1 trailing words\n"
      "10 .5\n");
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  for (int i = 0; i < CPS_NOTES; ++i) {
    double expected = i == 1 ? 100.5 : i == 2 ? 200.25 : i == 9 ? -25.0 : i == 10 ? 0.5 : EqualTemperedCps[i];
    EXPECT_EQ(run.project.cpsTable[i], expected) << i;
  }
}

// The value passes through a float before it is stored as a double, so even a file holding the
// table's own decimals changes the entry slightly.
TEST_F(LoadCps, FrequenciesAreReadInSinglePrecision) {
  WriteCps("0 32.703195663\n");
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  EXPECT_EQ(run.project.cpsTable[0], double(32.703195663f));
  EXPECT_NE(run.project.cpsTable[0], 32.703195663);
}

TEST_F(LoadCps, AtMost128DataLinesACall) {
  // 200 data lines: the first 128 name notes 0 to 127, the rest rename 0 to 71.
  std::string text = "; 200 data lines\n";
  for (int line = 0; line < 200; ++line)
    text += std::to_string(line % 128) + " " + (line < 128 ? "1000.0" : "2000.0") + "\n";
  WriteCps(text);
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  for (int i = 0; i < CPS_NOTES; ++i) EXPECT_EQ(run.project.cpsTable[i], 1000.0) << i;
}

TEST_F(LoadCps, TwoCpsSlotsReadTheFileTwiceWithinOneLimit) {
  // Line k sets note 0 to k: the first read ends at 100, the second stops
  // after 28 more lines.
  std::string text;
  for (int k = 1; k <= 100; ++k) text += "0 " + std::to_string(k) + "\n";
  WriteCps(text);
  record().succession[0] = KIND_CPS;
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  std::string comment = "; cpstable " + record().cpsFile + "\n";
  // The file is announced once for each cps slot, yet the count of lines runs on: 100 from the
  // first read leave 28 for the second. With a fresh count for each read, entry 0 would end at
  // 100.
  EXPECT_EQ(score.text(), comment + comment);
  EXPECT_EQ(run.project.cpsTable[0], 28.0);
}

TEST_F(LoadCps, DefaultCpsFileReadsBackAsTheTableInSinglePrecision) {
  std::FILE* out = std::fopen(record().cpsFile.c_str(), "w");
  ASSERT_NE(out, nullptr);
  WriteDefaultCpsText(out);
  // Closing flushes the buffered text; the file has to be complete before LoadCpsFile opens it.
  std::fclose(out);
  // Zeroing the table first makes sure that the values compared below came from the file.
  run.project.cpsTable.fill(0.0);
  LoadCpsFile(run.project.trackTable.Of(1), run.project.streams.score, run.project.cpsTable);
  for (int i = 0; i < CPS_NOTES; ++i) EXPECT_EQ(run.project.cpsTable[i], double(float(EqualTemperedCps[i]))) << i;
  EXPECT_EQ(run.project.cpsTable[45], 440.0);
  // Near 50175 floats are 1/256 apart, so 50175.415805664 is rounded to 50175.4140625, while 440
  // is held exactly.
  EXPECT_EQ(run.project.cpsTable[127], 50175.4140625);
}

// The record for track 100 is the one at index 0, and it must load its cps file like the others.
TEST_F(LoadCps, Track100UsesRecordZero) {
  WriteFile(dir / "t100.cps", std::string("45 450.0\n"));
  TrackRecord& last = run.project.trackTable.Of(100);
  last.succession[0] = KIND_CPS;
  last.cpsFile = (dir / "t100.cps").string();
  LoadCpsFile(last, run.project.streams.score, run.project.cpsTable);
  EXPECT_EQ(run.project.cpsTable[45], 450.0);
}

}  // namespace
}  // namespace tarveno
