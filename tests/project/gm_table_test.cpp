/*
 * Checks the built-in list of General MIDI names and the lookup that gives a track without a sound
 * of its own one from the table file tarveno.gmi. Each table test builds a GmRun, sets program
 * numbers in the track table, calls LookupGmSound and then looks at the return value, the track's
 * sound, the file and the console. A result of 1 means a line for the program was found, even one
 * with an empty entry; 0 means nothing was looked up or found, or that the table had to be written
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "driver/run.h"
#include "project/gm_table.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::CapturedStream;
using fixtures::ReadFile;
using fixtures::TempDir;
using fixtures::WriteFile;

// Programs 0 to 127 come first, so key 35 lands on entry 128 and key 81 on entry 174. Some
// spellings are unusual, and the tests hold them as they stand.
TEST(GmNames, ProgramsThenDrumsOfKeys35To81) {
  EXPECT_STREQ(GmNames[0], "Acoustic Grand");
  EXPECT_STREQ(GmNames[6], "Harpichord");
  EXPECT_STREQ(GmNames[77], "Skakuhachi");
  EXPECT_STREQ(GmNames[127], "Gunshot");
  // The drum name of key k is entry k + 93.
  EXPECT_STREQ(GmNames[35 + 93], "Acoustic Bass Drum");
  EXPECT_STREQ(GmNames[38 + 93], "Acoustic Snare");
  EXPECT_STREQ(GmNames[60 + 93], "Hi Bongo");
  EXPECT_STREQ(GmNames[81 + 93], "Open Triangle");
  for (const char* name : GmNames) EXPECT_NE(std::string(name), "");
}

// A run whose configuration directory is a fresh temporary directory.
struct GmRun {
  // The body runs after the members are built, so the directory and the stream already exist.
  // Members are destroyed in reverse order, so run goes before the stream and directory it refers
  // to.
  GmRun() {
    run.project.config.configDir = dir.path().string();
    run.project.streams.console = console.get();
  }
  std::filesystem::path Table() const { return dir / "tarveno.gmi"; }
  TempDir dir;
  CapturedStream console;
  RunState run;
};

TEST(GmTable, MissingTableIsWrittenOnceAndThenRead) {
  GmRun g;
  g.run.project.trackTable.Of(1).program = 5;
  g.run.project.trackTable.Of(2).program = 5;
  // The call that writes the table returns 0 and does not go on to read it; track 2, with the same
  // program, gets its answer from the file below.
  EXPECT_EQ(LookupGmSound(g.run.project, 1), 0);
  const std::string message = "please take a look at your new default GM table >" + g.Table().string() + "<\n\n";
  EXPECT_EQ(g.console.text(), message);
  std::string expected =
      "; TARVENO - General Midi instrument table\n"
      "; Program Number - Instrument (WAV, AIFF or ORC file)\n";
  std::string table = ReadFile(g.Table());
  EXPECT_EQ(table.compare(0, expected.size(), expected), 0);
  // Programs in order, each with an empty quoted entry and its name.
  const std::string first = "  000\t\"\" \t;Acoustic Grand\n  001\t\"\" \t;Bright Acoustic\n";
  const std::string last = "  126\t\"\" \t;Applause\n  127\t\"\" \t;Gunshot\n";
  EXPECT_EQ(table.compare(expected.size(), first.size(), first), 0);
  EXPECT_EQ(table.substr(table.size() - last.size()), last);
  // Two header lines and 128 program lines make 130; the drum names are not written.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 130);

  // The next lookup finds the empty entry; the file stays as it is.
  EXPECT_EQ(LookupGmSound(g.run.project, 2), 1);
  EXPECT_EQ(g.run.project.trackTable.Of(2).sound, "");
  EXPECT_EQ(ReadFile(g.Table()), table);
  EXPECT_EQ(g.console.text(), message);  // no further message
}

// Each table is looked up for track 7 with program 5. An empty sound together with a result of 1
// tells a line without a usable entry from a missing line, which gives 0. The file must come
// through unchanged and the console stay silent.
TEST(GmTable, EntriesOfTheTable) {
  std::string longName(120, 'w');
  struct Case {
    const char* name;
    std::string table;
    int found;
    std::string sound;
  } cases[] = {
      {"quoted entry", "  005\t\"piano.wav\"\n", 1, "piano.wav"},
      {"plain entry, further words ignored", "5 piano.wav strings.wav\n", 1, "piano.wav"},
      {"switched off with ;", "  005\t;piano.wav\n", 1, ""},
      {"switched off with #", "005 #piano.wav\n", 1, ""},
      {"no entry", "5\n", 1, ""},
      {"only an opening quote", "5 \"piano.wav\n", 1, "piano.wav"},
      {"a closing quote alone stays", "5 piano.wav\"\n", 1, "piano.wav\""},
      {"first line of the program wins", "; 5 x.wav\n4 a.wav\n 5 b.wav\n5 c.wav\n", 1, "b.wav"},
      {"no line for the program", "6 a.wav\nx5 b.wav\n;5 c.wav\n", 0, ""},
      {"entry cut to 99 characters", "5 " + longName + "\n", 1, longName.substr(0, 99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GmRun g;
    WriteFile(g.Table(), c.table);
    g.run.project.trackTable.Of(7).program = 5;
    EXPECT_EQ(LookupGmSound(g.run.project, 7), c.found);
    EXPECT_EQ(g.run.project.trackTable.Of(7).sound, c.sound);
    EXPECT_EQ(ReadFile(g.Table()), c.table);
    EXPECT_EQ(g.console.text(), "");
  }
}

// The missing file is the evidence: a lookup that got as far as the table would have created it,
// as the first table test shows. Track 101 lies beyond the 100 tracks and is turned down with 0.
TEST(GmTable, TrackWithASoundOrWithoutAProgramNeverOpensTheTable) {
  GmRun g;
  g.run.project.trackTable.Of(1).program = 3;
  g.run.project.trackTable.Of(1).sound = "mine.wav";
  EXPECT_EQ(LookupGmSound(g.run.project, 1), 0);
  EXPECT_EQ(LookupGmSound(g.run.project, 2), 0);  // program -1
  EXPECT_EQ(LookupGmSound(g.run.project, 101), 0);
  EXPECT_FALSE(std::filesystem::exists(g.Table()));
  EXPECT_EQ(g.run.project.trackTable.Of(1).sound, "mine.wav");
  EXPECT_EQ(g.console.text(), "");
}

// With an empty configDir the bare file name is resolved against the working directory, so
// InDirectory has to come before both the write and the lookup. Track 100 is kept at index 0 of
// the track table, which is why the result is read from there.
TEST(GmTable, WithoutConfigurationDirectoryTheTableIsInTheCurrentDirectory) {
  GmRun g;
  g.run.project.config.configDir.clear();
  fixtures::InDirectory here(g.dir.path());
  WriteFile("tarveno.gmi", std::string("  100\t\"orc/fx.orc\"\n"));
  g.run.project.trackTable.Of(100).program = 100;
  EXPECT_EQ(LookupGmSound(g.run.project, 100), 1);
  EXPECT_EQ(g.run.project.trackTable[0].sound, "orc/fx.orc");
}

}  // namespace
}  // namespace tarveno
