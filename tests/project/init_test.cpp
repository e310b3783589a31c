/*
 * Runs InitProject, which settles where the default project file and cps file belong, writes those
 * that are missing and stores their paths in the settings and in the track records. The location
 * comes from the TARVENO environment variable or, without it, from the current directory, so each
 * test sets both before the call. Console text and file contents are then compared with exact
 * expectations. The last test feeds the written project file to ReadProjectFile with a fresh
 * RunState, to show which of its lines take effect.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/run.h"
#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/project_reader.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::CapturedStream;
using fixtures::InDirectory;
using fixtures::ReadFile;
using fixtures::ScopedEnv;
using fixtures::TempDir;
using fixtures::WriteFile;

// The default project file, line by line as a user sees it.
std::string ExpectedProjectText() {
  // Compared byte for byte with the written file in two tests, so tabs, blanks and spelling all
  // count. Options behind a semicolon are inactive; the active global lines are midifile, sr,
  // nchnls, givol, concertpitch, firstbar and lastbar, and the read-back test at the end depends
  // on that.
  std::string text =
      "# TARVENO PROJECT FILE 0.95 - the README of the TARVENO sources documents the program\n"
      "#\n"
      "# This projectfile shows default options\n"
      "# Change settings however you need\n"
      "# (deleting semicolons, adding samplefiles, ...)\n"
      "\n"
      "# --- PROJECT GLOBAL VALUES SECTION ---\n"
      "\n"
      "midifile\ttarveno.mid\t; midifile (will be read)\n"
      ";nameofscore\ttarveno.sco\t; score file (will be written)\n"
      ";scoreheader\ttarveno.hdr\t; file to be included into scorefile (readonly)\n"
      ";nameoforc\ttarveno.orc ;off\t; orchestra file (will be written)\n"
      "\n"
      "# samplerate, mono/stereo, master volume, tempo\n"
      "sr\t44100\t; samplerate\n"
      "nchnls\t1\t; 1=mono 2=stereo\n"
      "givol\t0.2\t; master volume\n"
      ";tempo\tgroovesample\tbeats\t; easy looping and syncing!\n"
      ";tempo\t120\n"
      "\n"
      "# MIDI key 69 sounds at 440 Hz and key 60 is C4 (Csound's 8.00); without\n"
      "# this line every note plays two octaves higher, as in earlier projects\n"
      "concertpitch\n"
      "\n"
      "# all tracks will be initialized by the following values\n"
      "\n"
      "firstbar \t0\n"
      "lastbar \t1000\n"
      "; drumchannel 10 ; off\n"
      "; notrackpreselected\n"
      "; duration [+/-]milliseconds\n"
      "; transpose -24\n"
      "; lesscomments\n"
      "; separators\n"
      "\n"
      "# - define default parameters and succession -\n"
      "\n"
      "; p_pch\n"
      "; p_midinote\n"
      "; p_midivelocity\n"
      "; p_midirelease\n"
      "; p_cps tarveno.cps\n"
      "; p_maxamplitude 32000\n"
      "; p_fixeddB -6\n"
      "\n"
      "\n"
      "# --- TRACK SECTION ---\n"
      "# define individiual values for each track\n"
      "\n";
  // The three track sections differ just in their number, which appears in the miditrack line and
  // again as the suggested instrument.
  for (int track = 1; track <= 3; ++track) {
    const std::string n = std::to_string(track);
    text += "miditrack\t" + n + "\t;off\n" +
            "\n"
            "\t; sound <file>\t; soundpath (rel. or absolute WAV-, AIF- or ORCfile)\n"
            "\t; name dummy\t; soundname\n"
            "\t; relvolume 1.0\t; relative volume\n"
            "\t; instrument " +
            n + "\t; number of Csound instrument\n" +
            "\n"
            "\tscore\t; all score parameters and order are optional\n"
            "\n"
            "\t\t; firstbar   0\n"
            "\t\t; lastbar  1000\n"
            "\t\t; duration 1000\t; fixed duration in milliseconds\n"
            "\t\t; duration sample\t; fixed duration of used sample\n"
            "\t\t; transpose 0\t; up or down in n halftone steps\n"
            "\t\t; lowest c3\t; notes less than this will be transposed up\n"
            "\t\t; highest c4\t; notes higher than this will be transposed down\n"
            "\t\t; delay -0.3\t; the start parameter (p2) will be delayed\n"
            "\n"
            "\t\t# --- parameters and succession ---\n"
            "\t\t; p_pch\n"
            "\t\t; p_midinote\n"
            "\t\t; p_midivelocity\n"
            "\t\t; p_midirelease\n"
            "\t\t; p_maxamplitude 32000\n"
            "\t\t; p_fixeddB -6\n"
            "\t\t; p_cps tarveno.cps\n"
            "\n"
            "\t\t; channelsplitting\tinstr will be instr + channel\n"
            "\t\t# - if you want to use default parameters set limit with parameters -\n"
            "\t\t; parameters 10\t; parameters has to be the last entry\n"
            "\t\t               \t; in the score section (instr + start +\n"
            "\t\t               \t; duration + the defined parameters)\n"
            "\tendscore\n"
            "\t; separator\n"
            "endtrack\n"
            "\n";
  }
  // The closing line follows the blank line of the third track section.
  return text + "endofproject\n";
}

// Splits at newlines and drops them. A final newline adds no empty line, while a last piece
// without one is kept: "a\n\nb" gives "a", "" and "b". The line counts of 130 below rely on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Gives each test its own directory, captured console and RunState, so no file or setting carries
// over from one test to the next. The run is declared last and so is destroyed before the stream
// it points to.
class Init : public testing::Test {
 protected:
  Init() { run.project.streams.console = console.get(); }
  TempDir dir;
  CapturedStream console;
  RunState run;
};

// Without a configuration directory the stored paths are bare file names, which hold only as long
// as the working directory stays the same. The cps path goes into every track record, and the
// project file is reported before the cps file.
TEST_F(Init, WritesTheDefaultFilesIntoTheCurrentDirectoryWithoutTarveno) {
  ScopedEnv noConfig("TARVENO", nullptr);
  InDirectory here(dir.path());
  EXPECT_EQ(InitProject(run.project), 1);
  EXPECT_EQ(run.project.config.configDir, "");
  EXPECT_EQ(run.project.settings.projectFile, "tarveno.pro");
  for (const TrackRecord& record : run.project.trackTable) EXPECT_EQ(record.cpsFile, "tarveno.cps");
  EXPECT_EQ(console.text(),
            "please take a look at your new default projectfile >tarveno.pro<\n\n"
            "please take a look at your new default cpsfile >tarveno.cps<\n\n");
  EXPECT_EQ(ReadFile(dir / "tarveno.pro"), ExpectedProjectText());
}

// Two heading lines precede the 128 notes, so note j stands on lines[2 + j]. Names follow from the
// note value: 45 % 12 = 9 is A and 45 / 12 + 1 = 4 is the octave, giving A4; 127 gives index 7 and
// octave 11, hence G11.
TEST_F(Init, DefaultCpsTextHasOneLabelledLinePerNoteValue) {
  ScopedEnv noConfig("TARVENO", nullptr);
  InDirectory here(dir.path());
  ASSERT_EQ(InitProject(run.project), 1);
  std::vector<std::string> lines = Lines(ReadFile(dir / "tarveno.cps"));
  ASSERT_EQ(lines.size(), 130u);
  EXPECT_EQ(lines[0], "; TARVENO - well tempered cycles per second");
  EXPECT_EQ(lines[1], "; midibyte  cyclespersecond         note");
  EXPECT_EQ(lines[2], "  000       32.703195663        ;    C1");
  EXPECT_EQ(lines[2 + 45], "  045      440.000000000        ;    A4");
  EXPECT_EQ(lines[2 + 46], "  046      466.163761518        ;   A#4");
  EXPECT_EQ(lines[2 + 127], "  127    50175.415805664        ;    G11");
  for (int j = 0; j < 128; ++j) {
    int note = -1;
    double cps = 0.0;
    char name[8] = {0};
    int octave = 0;
    // The %d conversion reads "045" as decimal 45 despite the leading zero. Blanks in the format
    // skip any run of white space, and the bracket set takes at most two characters, so "A#4"
    // parts into "A#" and 4. Four conversions are required before the values are used.
    ASSERT_EQ(std::sscanf(lines[2 + j].c_str(), "%d %lf ; %2[A-G#]%d", &note, &cps, name, &octave), 4) << j;
    EXPECT_EQ(note, j);
    // Exact comparison works because the table entries have nine decimals and the file prints all
    // nine, so both sides are the same decimal number turned into a double.
    EXPECT_EQ(cps, EqualTemperedCps[j]) << j;
    EXPECT_STREQ(name, NoteNames[j % 12]);
    EXPECT_EQ(octave, j / 12 + 1);
  }
}

// Configuration and working directory are two different temporary directories, so a file written
// to the wrong place shows up in the last two checks. The stored paths are the directory, a slash
// and the file name.
TEST_F(Init, WritesTheDefaultFilesIntoTheConfigurationDirectory) {
  TempDir config;
  ScopedEnv configDir("TARVENO", config.path().c_str());
  InDirectory here(dir.path());
  EXPECT_EQ(InitProject(run.project), 1);
  const std::string pro = config.path().string() + "/tarveno.pro";
  const std::string cps = config.path().string() + "/tarveno.cps";
  EXPECT_EQ(run.project.config.configDir, config.path().string());
  EXPECT_EQ(run.project.settings.projectFile, pro);
  EXPECT_EQ(run.project.trackTable.Of(1).cpsFile, cps);
  // Track 100 is checked beside track 1 because its record sits at index 0 of the table, where a
  // loop starting at 1 would miss it.
  EXPECT_EQ(run.project.trackTable.Of(100).cpsFile, cps);
  EXPECT_EQ(console.text(), "please take a look at your new default projectfile >" + pro + "<\n\n" +
                                "please take a look at your new default cpsfile >" + cps + "<\n\n");
  EXPECT_EQ(ReadFile(pro), ExpectedProjectText());
  EXPECT_EQ(Lines(ReadFile(cps)).size(), 130u);
  EXPECT_FALSE(std::filesystem::exists(dir / "tarveno.pro"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tarveno.cps"));
}

// Both files differ from the defaults, so an overwrite would be seen in their contents as well as
// on the console. The call still returns 1: finding the files in place counts as success.
TEST_F(Init, ExistingFilesStayAsTheyAre) {
  ScopedEnv noConfig("TARVENO", nullptr);
  InDirectory here(dir.path());
  WriteFile(dir / "tarveno.pro", std::string("sr 22050\n"));
  WriteFile(dir / "tarveno.cps", std::string("45 442\n"));
  EXPECT_EQ(InitProject(run.project), 1);
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(ReadFile(dir / "tarveno.pro"), "sr 22050\n");
  EXPECT_EQ(ReadFile(dir / "tarveno.cps"), "45 442\n");
}

// InitProject does not create the directory, and the failed writes change neither its return value
// nor the console. The project path is stored all the same, so a later reader must cope with a
// path that leads nowhere.
TEST_F(Init, MissingConfigurationDirectoryIsPassedOverInSilence) {
  const std::string missing = (dir / "no-such-dir").string();
  ScopedEnv configDir("TARVENO", missing.c_str());
  InDirectory here(dir.path());
  EXPECT_EQ(InitProject(run.project), 1);
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(run.project.settings.projectFile, missing + "/tarveno.pro");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(Init, DefaultProjectFileReadsBackAsItsFewSettings) {
  ScopedEnv noConfig("TARVENO", nullptr);
  InDirectory here(dir.path());
  ASSERT_EQ(InitProject(run.project), 1);
  // A second RunState is needed because the first already holds what InitProject stored; here the
  // values come from the defaults and the file that is read.
  RunState fresh;
  CapturedStream freshConsole;
  fresh.project.streams.console = freshConsole.get();
  // Clearing the selection first makes visible which tracks the file itself selects.
  for (TrackRecord& record : fresh.project.trackTable) record.selected = 0;
  ReadProjectFile(fresh.project, "tarveno.pro");
  EXPECT_EQ(freshConsole.text(), "\tprojectfile\t: tarveno.pro\n");
  EXPECT_EQ(fresh.project.settings.midiFile, "tarveno.mid");
  EXPECT_EQ(fresh.project.settings.sr, 44100);
  EXPECT_EQ(fresh.project.settings.nchnls, 1);
  EXPECT_EQ(fresh.project.settings.givol, 0.2);
  // Both tempo lines of the file are commented out, so the tempo stays at 0.
  EXPECT_EQ(fresh.project.settings.tempo, 0.0);
  EXPECT_EQ(fresh.project.settings.nameOfScore, "");
  EXPECT_EQ(fresh.project.settings.nameOfOrc, "");
  // The scoreheader line is commented out too, so this name is a default and not a value taken
  // from the file.
  EXPECT_EQ(fresh.project.settings.scoreHeader, "tarveno.hdr");
  for (int track = 1; track <= 100; ++track) {
    SCOPED_TRACE(track);
    const TrackRecord& record = fresh.project.trackTable.Of(track);
    EXPECT_EQ(record.firstBar, 0);
    EXPECT_EQ(record.lastBar, 1000);
    // In "miditrack 1 ;off" the word off stands behind a semicolon and does not count, so the
    // three sections select tracks 1 to 3. The other 97 records stay cleared but still take the
    // global bar range.
    EXPECT_EQ(record.selected, track <= 3 ? 1 : 0);
    for (int16_t kind : record.succession) EXPECT_EQ(kind, KIND_NONE);
  }
  // Section 0 at the end shows that each track and score section the file opened was closed again.
  EXPECT_EQ(fresh.project.reading.section, 0);
}

}  // namespace
}  // namespace tarveno
