/*
 * Exercises a converter from MIDI files to Csound scores, first through single functions for
 * dates, letter case and track headings, then through complete runs inside temporary directories.
 * A run test writes its input files first, calls RunTarveno with an argument list and captured
 * streams, and then compares the exit status, the console text and the files left on disk. The
 * fixture keeps one console stream for the length of a test, so the text of repeated runs adds up
 * there, and it stores the times around the latest run to check the date in the score. Further
 * fixtures build on it for append mode and for the loop over tracks, and small text helpers mask
 * the parts that depend on the clock.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run.h"
#include "driver/run_sequence.h"
#include "tests/support/fixtures.h"
#include "tests/support/kinds.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::CapturedStream;
using fixtures::InDirectory;
using fixtures::ReadFile;
using fixtures::ScopedEnv;
using fixtures::TempDir;
using fixtures::WriteFile;
namespace fs = std::filesystem;

// Local time of the process set to a zone for the lifetime of the object.
class ScopedZone {
 public:
  // The member is constructed before the body runs, so tzset already reads the new value of TZ.
  explicit ScopedZone(const char* zone) : env_("TZ", zone) { tzset(); }
  ~ScopedZone() { tzset(); }

 private:
  ScopedEnv env_;
};

// The 25 characters are 24 visible ones and the line break. The layout is that of asctime except
// for the day, which has a leading zero here where asctime pads with a space.
TEST(RunDates, DateStringIsTheLocalTimeInTwentyFiveCharacters) {
  ScopedZone utc("UTC0");
  EXPECT_EQ(DateString(832185532), "Wed May 15 18:38:52 1996\n");
  EXPECT_EQ(DateString(951815107), "Tue Feb 29 09:05:07 2000\n");
  EXPECT_EQ(DateString(1704240000), "Wed Jan 03 00:00:00 2024\n");  // day with a leading zero
  EXPECT_EQ(DateString(1704240000).size(), 25u);
}

TEST(RunDates, DateFileNameIsYearMonthDayOfTheLocalDate) {
  {
    ScopedZone utc("UTC0");
    EXPECT_EQ(DateFileName(832185532), "960515");
    EXPECT_EQ(DateFileName(1704240000), "240103");
    EXPECT_EQ(DateFileName(1704240000 - 3600), "240102");
  }
  // In a POSIX zone string the number is what must be added to local time to reach UTC, so the
  // minus sign means a zone ahead of it.
  ScopedZone east("EAST-2");  // two hours ahead: 23:00 UTC is the next day here
  EXPECT_EQ(DateFileName(1704240000 - 3600), "240103");
  EXPECT_EQ(DateString(1704240000 - 3600), "Wed Jan 03 01:00:00 2024\n");
}

// The comparison is strict: the limit itself is not yet due, the second after it is. The check
// with the current time is what lets the bare run below expect the reminder on its console.
TEST(RunDates, ReminderIsDueAfterTheLast31May1998) {
  EXPECT_FALSE(ReminderDue(896622400));
  EXPECT_TRUE(ReminderDue(896622401));
  EXPECT_TRUE(ReminderDue(std::time(nullptr)));
}

// The characters { ` @ [ are the direct neighbours of the two letter ranges in ASCII, so a range
// that is off by one changes one of them. The byte 0xE4 lies outside ASCII and must pass through
// whatever the locale says.
TEST(RunText, UpperCaseChangesOnlyTheLettersAToZ) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"song.mid", "SONG.MID"}, {"../My Song_2.Kar", "../MY SONG_2.KAR"}, {"", ""}, {"\xe4z{`@[", "\xe4Z{`@["}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string text = c.in;
    EXPECT_EQ(UpperCase(text), c.out);
    // The result is a new string; the argument keeps its text.
    EXPECT_EQ(text, c.in);
  }
}

// A leading semicolon makes the rule a comment for Csound. The heading of a track stands between
// two of these lines.
const std::string kDashes = ";" + std::string(44, '-') + "\n";

// Parameter numbers count the filled slots, not the slot positions. With slots pch, none,
// amplitude, cps, none, eff2 the legend runs from p4 to p7 without a gap, because p1 to p3 are
// taken by instrument, start and duration.
TEST(TrackBlock, HeadingAndLegendNumberTheNonEmptySlots) {
  RunState run;
  CapturedStream score;
  run.project.streams.score.file.stream = score.get();
  run.midi.cursor.currentTrack = 3;
  // Of takes a track number, while the index operator used in the next tests takes a record
  // position; the two differ for track 100, which is record 0.
  TrackRecord& record = run.project.trackTable.Of(3);
  record.name = "piano";
  record.instrument = 7;
  record.succession = {KIND_PCH, KIND_NONE, KIND_AMPLITUDE, KIND_CPS, KIND_NONE, KIND_EFF2};
  record.channelSplitting = 1;
  WriteTrackHeading(record, 3, run.project.streams.score);
  WriteParameterLegend(record, run.project.streams.score);
  EXPECT_EQ(score.text(), "\n" + kDashes + "; piano     miditrack 3     instrument 7\n" + kDashes +
                              "; p1 = instr\n; p2 = start\n; p3 = duration\n"
                              "; p4 = pch\n; p5 = amplitude\n; p6 = cps\n; p7 = eff2\n"
                              "; channelsplitting ON - every instr will be instr + channel\n");
}

TEST(TrackBlock, LegendNamesEveryKind) {
  RunState run;
  CapturedStream score;
  run.project.streams.score.file.stream = score.get();
  run.midi.cursor.currentTrack = 100;  // record 0
  // The kinds run down from 9 to 1, then repeat 1, leave one slot empty and repeat 2. The repeated
  // kinds get numbers of their own (p12 and p13 are both pch), and the empty eleventh slot takes
  // none, so twelve slots end at p14.
  run.project.trackTable[0].succession = SuccessionOf({9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 0, 2});
  WriteParameterLegend(CurrentRecord(run.midi), run.project.streams.score);
  EXPECT_EQ(score.text(),
            "; p1 = instr\n; p2 = start\n; p3 = duration\n"
            "; p4 = eff2\n; p5 = eff1\n; p6 = cps\n; p7 = dB\n; p8 = amplitude\n; p9 = midirelease\n"
            "; p10 = midivelocity\n; p11 = midinote\n; p12 = pch\n; p13 = pch\n; p14 = midinote\n");
}

TEST(FinishRun, WarnsOnlyWhenNoTrackIsSelected) {
  RunState run;
  CapturedStream console;
  run.project.streams.console = console.get();
  for (TrackRecord& record : run.project.trackTable) record.selected = 0;
  // Record 0 is the one a loop counting tracks from 1 to 99 would miss, so a warning here would
  // mean that track 100 was overlooked.
  run.project.trackTable[0].selected = 1;  // track 100
  FinishRun(run.project.trackTable, run.project.streams.console);
  // An empty console after the first call also means that the text compared below comes from the
  // second call alone.
  EXPECT_EQ(console.text(), "");
  run.project.trackTable[0].selected = 0;
  FinishRun(run.project.trackTable, run.project.streams.console);
  EXPECT_EQ(console.text(), "no track selected\ntake a look at your projectfile\n");
}

const std::string kBanner =
    "\nTARVENO 0.95/1    MIDIfile to Csound converter\n"
    "The README of the TARVENO sources documents the program\n\n";
const std::string kReminder =
    "CHECK if there is a new version!\n"
    "The README of the TARVENO sources documents the program\n\n";
const std::string kMissingMidi =
    "missing midifile - tarveno [options] [midifile]\n"
    "For more help type 'tarveno -h'\n";

// A MIDI file of format 0 whose header promises no track chunk: the score
// holds what the run sequence writes before the MIDI header, the header's
// comments and the trailer, on which Csound ends.
const Bytes kNotMidi = fixtures::header(0, 0, 96);
// The figure in the qticks line is the third argument of the header above. The N is no program
// output: WithoutSeconds puts it in place of the number before the texts are compared.
const std::string kNotMidiComments =
    "; midifiles with format 0 often have no TIME event\n"
    "; so bar comments are set to the worlds default of 4/4\n"
    "; qticks: 96\n"
    "; conversion took N seconds\n"
    "\n; end of score\ne\n";

// The three header comment lines and the empty line, for a date string
// taken before and after the run, then the comments of kNotMidi.
// The score's text with the seconds of its conversion shown as N: a run
// that spans the turn of a second takes 1.
std::string WithoutSeconds(std::string text) {
  const std::string head = "; conversion took ";
  // The first match is the one replaced, so "; conversion took 12 seconds" becomes "; conversion
  // took N seconds" and later lines keep their numbers. A caller with an earlier score in front
  // must cut that off first, as ExpectScore does with its prefix.
  std::size_t at = text.find(head);
  // Without the line the text goes back unchanged, and the comparison in the caller then fails in
  // the normal way.
  if (at == std::string::npos) return text;
  std::size_t digits = at + head.size(), end = text.find(' ', digits);
  if (end != std::string::npos) text.replace(digits, end - digits, "N");
  return text;
}

// Compares the complete text, so anything behind the trailer makes it false. The program reads the
// clock itself during the run; a run that crosses the turn of one second has stamped one of the
// two times given here.
bool IsHeaderComment(const std::string& given, const std::string& upperName, std::time_t before, std::time_t after) {
  const std::string text = WithoutSeconds(given);
  auto comment = [&](std::time_t t) {
    return "; " + upperName + " - Csound score\n; created by Tarveno 0.95\n; " + DateString(t) + "\n" +
           kNotMidiComments;
  };
  return text == comment(before) || text == comment(after);
}

// Runs in a fresh temporary directory without a configuration directory.
class RunSequenceTest : public testing::Test {
 protected:
  // Puts the program's name in front as argument 0 and gives the run a new input stream with
  // nothing written to it. The console stream belongs to the fixture and is not emptied between
  // calls.
  int Run(std::vector<const char*> args) {
    args.insert(args.begin(), "tarveno");
    CapturedStream in;
    // The two clock readings enclose the run and are overwritten by the next one. Tests that call
    // RunTarveno directly do not set them and must take their own times.
    before = std::time(nullptr);
    int status = RunTarveno(int(args.size()), args.data(), console.get(), in.get());
    after = std::time(nullptr);
    return status;
  }
  std::string Console() const { return console.text(); }
  // A plain substring search: the text may span several lines, and without its line breaks it also
  // matches inside a longer line. After several runs an expected absence covers the output of all
  // of them.
  bool HasLine(const std::string& line) const { return Console().find(line) != std::string::npos; }
  // The score's text after `prefix`, checked to be the header comment.
  void ExpectScore(const std::string& name, const std::string& prefix, const std::string& upperName) {
    // Must follow the Run that wrote the score, since the date is checked against the times stored
    // by it. A failing assertion in here leaves this helper, not the test that called it.
    std::string score = ReadFile(dir / name);
    // Has to stop on a mismatch: with a score shorter than the prefix, the substr in the next line
    // would throw.
    ASSERT_EQ(score.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(IsHeaderComment(score.substr(prefix.size()), upperName, before, after)) << score;
  }

  // The order of the members matters. The directory has to exist before the working directory is
  // set to it, and destruction in reverse order ends the stay there before the directory object
  // itself goes.
  TempDir dir;
  ScopedEnv noConfig{"TARVENO", nullptr};
  InDirectory here{dir.path()};
  CapturedStream console;
  std::time_t before = 0, after = 0;
};

// Without an argument the name comes from the default settings, tarveno.mid, which does not exist
// here. The default project and cps files are still written before the run gives up, but no score
// is. The console is compared at its start and at its end, and what stands between is left open.
TEST_F(RunSequenceTest, BareRunInAnEmptyDirectoryWritesTheDefaultFilesAndFails) {
  EXPECT_EQ(Run({}), 1);
  const std::string start = kBanner + kReminder +
                            "please take a look at your new default projectfile >tarveno.pro<\n\n"
                            "please take a look at your new default cpsfile >tarveno.cps<\n\n";
  EXPECT_EQ(Console().substr(0, start.size()), start);
  const std::string end = kMissingMidi + "names tried: tarveno.mid\n";
  // Guards the subtraction below: the sizes are unsigned, so a console shorter than the expected
  // end would wrap round to a huge position and substr would throw.
  ASSERT_GE(Console().size(), end.size());
  EXPECT_EQ(Console().substr(Console().size() - end.size()), end);
  EXPECT_TRUE(fs::is_regular_file(dir / "tarveno.pro"));
  EXPECT_TRUE(fs::is_regular_file(dir / "tarveno.cps"));
  EXPECT_FALSE(fs::exists(dir / "tarveno.sco"));
}

// The score may be created only once a MIDI file has been found; otherwise a mistyped name would
// leave an empty score behind.
TEST_F(RunSequenceTest, MissingFileArgumentFailsWithoutScore) {
  EXPECT_EQ(Run({"song"}), 1);
  EXPECT_TRUE(HasLine(kMissingMidi));
  EXPECT_FALSE(fs::exists(dir / "song.sco"));
}

TEST_F(RunSequenceTest, ConfigurationDirectoryReceivesTheDefaultFiles) {
  TempDir config;
  // Overrides the fixture's setting of the same variable until the end of this test.
  ScopedEnv configDir("TARVENO", config.path().c_str());
  EXPECT_EQ(Run({}), 1);
  EXPECT_TRUE(fs::is_regular_file(config / "tarveno.pro"));
  EXPECT_TRUE(fs::is_regular_file(config / "tarveno.cps"));
  // The default files go to one place: with a configuration directory set, the working directory
  // stays without them, and the console names the full path.
  EXPECT_FALSE(fs::exists(dir / "tarveno.pro"));
  EXPECT_TRUE(HasLine("please take a look at your new default projectfile >" +
                      (config.path() / "tarveno.pro").string() + "<\n"));
}

// Which MIDI file a run finds, and the names it derives from it.
TEST_F(RunSequenceTest, MidiFileSearchAndOutputNames) {
  // The rows fix the search order: the argument as written, then the midifile of the project, then
  // the argument with an extension, where .smf comes before .kar. Output names are the found name
  // cut at its last dot, wherever in the path that is: my.song.v2.mid gives my.song.v2.sco, but
  // sub.dir/song gives sub.sco. A name without a dot is kept whole.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<const char*> args;
    std::string midi, score, orc;
  } cases[] = {
      // clang-format off
      {"extension tried", {"song.mid"}, {"song"}, "song.mid", "song.sco", "song.orc"},
      {"argument as written first", {"song", "song.mid"}, {"song"}, "song", "song.sco", "song.orc"},
      {"project's midifile before extensions", {"tarveno.mid", "song.mid"}, {"song"}, "tarveno.mid", "tarveno.sco", "tarveno.orc"},
      {"no argument: project's midifile", {"tarveno.mid"}, {}, "tarveno.mid", "tarveno.sco", "tarveno.orc"},
      {".smf before .kar", {"song.kar", "song.smf"}, {"song"}, "song.smf", "song.sco", "song.orc"},
      {".kar last", {"song.kar"}, {"song"}, "song.kar", "song.sco", "song.orc"},
      {"arguments after the file are ignored", {"song.mid"}, {"song.mid", "-a"}, "song.mid", "song.sco", "song.orc"},
      {"last dot cuts", {"my.song.v2.mid"}, {"my.song.v2.mid"}, "my.song.v2.mid", "my.song.v2.sco", "my.song.v2.orc"},
      {"dot in a directory part", {"sub.dir/song"}, {"sub.dir/song"}, "sub.dir/song", "sub.sco", "sub.orc"},
      {"name without a dot", {"sub/song"}, {"sub/song"}, "sub/song", "sub/song.sco", "sub/song.orc"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each row, because a MIDI file or a default project left by the row
    // before could change which file is found.
    TempDir caseDir;
    InDirectory inCase(caseDir.path());
    for (const std::string& file : c.files) {
      // WriteFile needs the directory part to exist for rows such as sub.dir/song; for a plain
      // name the directory is already there, which create_directories accepts.
      fs::create_directories((caseDir / file).parent_path());
      WriteFile(caseDir / file, kNotMidi);
    }
    CapturedStream caseConsole;
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "tarveno");
    CapturedStream in;
    EXPECT_EQ(RunTarveno(int(args.size()), args.data(), caseConsole.get(), in.get()), 0);
    // The three lines are searched as one text, so no other line may come between them, such as
    // the one that names a header file.
    EXPECT_NE(caseConsole.text().find("\tmidifile\t: " + c.midi + "\n\tscorefile\t: " + c.score +
                                      "\n\torcfile\t\t: " + c.orc + "\n"),
              std::string::npos)
        << caseConsole.text();
    EXPECT_TRUE(fs::is_regular_file(caseDir / c.score));
    // The title line holds the name of the file that was found, with its directory and extension,
    // so sub.dir/song appears as SUB.DIR/SONG although the score is called sub.sco.
    EXPECT_NE(ReadFile(caseDir / c.score).find("; " + UpperCase(c.midi) + " - Csound score\n"), std::string::npos);
  }
}

// The last dot of ../song is the second character. What stands before it is a single dot, and
// adding .sco gives ..sco, a file in the working directory and not in its parent.
TEST_F(RunSequenceTest, DotOnlyInTheParentDirectoryGivesDotDotSco) {
  fs::create_directory(dir / "work");
  WriteFile(dir / "song", kNotMidi);
  InDirectory work(dir / "work");
  EXPECT_EQ(Run({"../song"}), 0);
  EXPECT_TRUE(HasLine("\tmidifile\t: ../song\n\tscorefile\t: ..sco\n\torcfile\t\t: ..orc\n"));
  EXPECT_TRUE(fs::is_regular_file(dir / "work" / "..sco"));
}

// Being able to open a name is not enough to accept it: on Linux fopen opens a directory for
// reading without an error. The search has to pass over it and go on to song.mid.
TEST_F(RunSequenceTest, DirectoryIsNoMidiFile) {
  fs::create_directory(dir / "song");
  WriteFile(dir / "song.mid", kNotMidi);
  EXPECT_EQ(Run({"song"}), 0);
  EXPECT_TRUE(HasLine("\tmidifile\t: song.mid\n"));
}

// The base name date is replaced by the current date in both output names, while the title in the
// score still shows the name of the MIDI file.
TEST_F(RunSequenceTest, DateNamesTakeTodaysDate) {
  WriteFile(dir / "date.mid", kNotMidi);
  EXPECT_EQ(Run({"date.mid"}), 0);
  std::string today = DateFileName(after);
  // A run that crosses midnight may have named its files by the day on which it began.
  if (!fs::exists(dir / (today + ".sco"))) today = DateFileName(before);
  EXPECT_TRUE(HasLine("\tscorefile\t: " + today + ".sco\n\torcfile\t\t: " + today + ".orc\n"));
  ExpectScore(today + ".sco", "", "DATE.MID");
  EXPECT_FALSE(fs::exists(dir / "date.sco"));
}

TEST_F(RunSequenceTest, ScoreStartsWithTheHeaderFileAndTheHeaderComment) {
  WriteFile(dir / "song.mid", kNotMidi);
  WriteFile(dir / "tarveno.hdr", std::string("f1 0 8192 10 1\nt 0 60\n"));
  EXPECT_EQ(Run({"song"}), 0);
  EXPECT_TRUE(
      HasLine("\tmidifile\t: song.mid\n\theaderfile\t: tarveno.hdr\n\tscorefile\t: song.sco\n"
              "\torcfile\t\t: song.orc\n"));
  ExpectScore("song.sco", "f1 0 8192 10 1\nt 0 60\n", "SONG.MID");
}

// The header file is copied byte for byte and nothing is added, not even a missing line break:
// with "t 0 60" the score goes on in the same line as "t 0 60; SONG.MID - Csound score". A missing
// file is reported when its name was given with -f, and passed over when it is the default.
TEST_F(RunSequenceTest, HeaderFileCases) {
  std::string binary = "; crlf\r\nnul\0byte\n" + std::string(5000, 'x') + "\n";  // longer than one read
  // Position 8 is the first character after the CR LF pair. The zero byte is set here because a
  // literal joined to a std::string ends at its first zero byte. Copying through C string
  // functions would lose what follows it.
  binary[8] = '\0';
  struct Case {
    const char* name;
    std::vector<const char*> args;
    bool present;  // a file "tarveno.hdr" exists
    std::string text;  // its contents
    std::string copied;  // what the score holds before the header comment
    std::string report;  // console text up to the score file's line
  } cases[] = {
      // clang-format off
      {"without final line break", {"song"}, true, "t 0 60", "t 0 60",
       "\tmidifile\t: song.mid\n\theaderfile\t: tarveno.hdr\n\tscorefile\t"},
      {"byte for byte", {"song"}, true, binary, binary, "\theaderfile\t: tarveno.hdr\n"},
      {"missing default in silence", {"song"}, false, "", "", "\tmidifile\t: song.mid\n\tscorefile\t"},
      {"missing other reported", {"-fintro.hdr", "song"}, false, "", "",
       "\nmissing headerfile >intro.hdr<\n\n\tmidifile\t: song.mid\n\tscorefile\t"},
      {"-f alone switches it off", {"-f", "song"}, true, "t 0 60\n", "", "\tmidifile\t: song.mid\n\tscorefile\t"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    InDirectory inCase(caseDir.path());
    WriteFile(caseDir / "song.mid", kNotMidi);
    if (c.present) WriteFile(caseDir / "tarveno.hdr", c.text);
    CapturedStream caseConsole;
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "tarveno");
    CapturedStream in;
    // This case calls RunTarveno directly, so the fixture's times do not apply; the later limit is
    // read at the comparison.
    std::time_t start = std::time(nullptr);
    EXPECT_EQ(RunTarveno(int(args.size()), args.data(), caseConsole.get(), in.get()), 0);
    std::string score = ReadFile(caseDir / "song.sco");
    ASSERT_EQ(score.substr(0, c.copied.size()), c.copied);
    EXPECT_TRUE(IsHeaderComment(score.substr(c.copied.size()), "SONG.MID", start, std::time(nullptr)));
    EXPECT_NE(caseConsole.text().find(c.report), std::string::npos) << caseConsole.text();
  }
}

TEST_F(RunSequenceTest, ScoreThatCannotBeCreatedEndsTheRun) {
  WriteFile(dir / "song.mid", kNotMidi);
  // A directory under the score's name makes opening it for writing fail for any user, root
  // included, which file permissions would not.
  fs::create_directory(dir / "song.sco");
  EXPECT_EQ(Run({"song"}), 1);
  EXPECT_TRUE(HasLine("could not open scorefile song.sco\n"));
  // The list of file names is printed after the score has been opened, so a run that fails at this
  // point shows none of it.
  EXPECT_FALSE(HasLine("\tmidifile\t"));
}

TEST_F(RunSequenceTest, ExistingScoreIsEmptiedWithoutAppendMode) {
  WriteFile(dir / "song.mid", kNotMidi);
  // The filler has no meaning of its own: ExpectScore compares the file to its end, so a single o
  // left over fails the test.
  WriteFile(dir / "song.sco", std::string(500, 'o'));
  EXPECT_EQ(Run({"song"}), 0);
  ExpectScore("song.sco", "", "SONG.MID");
}

// Csound plays only sr = kr * ksmps in whole numbers: a kr that does not fit
// is named; a rate that is no whole number above 0 is named as it is read.
TEST_F(RunSequenceTest, SampleRateWarning) {
  WriteFile(dir / "song.mid", kNotMidi);
  // A rate that does not fit gives a warning and no failure, so each row expects exit status 0. In
  // the row with 22051 the product is 2205 * 10 = 22050, one short. In the row with kr 4410 and no
  // ksmps, 48000 / 4410 is about 10.88, so no whole ksmps exists, while 48000 / 4800 is 10. The
  // number after the file name is the line of the rate that is named.
  struct Case {
    const char* project;
    const char* line;  // the line that names a rate, empty for none
  } cases[] = {
      {"sr 44100\n", ""},
      {"sr 0\n", "tarveno.pro:1: sr takes a whole number above 0: '0'\n"},
      {"sr 44101\n", ""},  // ksmps 10 and kr 4410.1
      {"sr 22051\nkr 2205\nksmps 10\n",
       "tarveno.pro:2: kr takes a whole number with sr = kr * ksmps (sr 22051, ksmps 10): '2205'\n"},
      {"sr 22051\nkr 22051\nksmps 1\n", ""},
      {"sr 48000\nkr 4410\n", "tarveno.pro:2: kr takes a whole number with sr = kr * ksmps (sr 48000): '4410'\n"},
      {"kr 4800\nsr 48000\n", ""},  // the order of the lines does not matter
      {"sr -5\n", "tarveno.pro:1: sr takes a whole number above 0: '-5'\n"},
      {"sr 7\nkr 65536\nksmps 65536\n",  // the product does not wrap round to sr
       "tarveno.pro:2: kr takes a whole number with sr = kr * ksmps (sr 7, ksmps 65536): '65536'\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    WriteFile(dir / "tarveno.pro", std::string(c.project));
    CapturedStream caseConsole;
    const char* argv[] = {"tarveno", "song"};
    CapturedStream in;
    EXPECT_EQ(RunTarveno(2, argv, caseConsole.get(), in.get()), 0);
    // An empty expected line means that no such warning may appear; the word searched for in that
    // case occurs in both kinds of message.
    if (*c.line) EXPECT_NE(caseConsole.text().find(c.line), std::string::npos) << caseConsole.text();
    else EXPECT_EQ(caseConsole.text().find(" takes "), std::string::npos) << caseConsole.text();
  }
}

TEST_F(RunSequenceTest, NoTrackSelectedEndsTheConsole) {
  WriteFile(dir / "song.mid", kNotMidi);
  // With -s and no track list nothing is selected. The run still counts as a success, and the hint
  // is the last thing printed.
  EXPECT_EQ(Run({"-s", "song"}), 0);
  const std::string end = "no track selected\ntake a look at your projectfile\n";
  ASSERT_GE(Console().size(), end.size());
  EXPECT_EQ(Console().substr(Console().size() - end.size()), end);
}

TEST_F(RunSequenceTest, ProjectFilesAreReadConfigurationDirectoryFirst) {
  WriteFile(dir / "song.mid", kNotMidi);
  {
    SCOPED_TRACE("without a configuration directory the local file is read once");
    EXPECT_EQ(Run({"song"}), 0);
    std::string text = Console();
    std::size_t first = text.find("\tprojectfile\t: tarveno.pro\n");
    ASSERT_NE(first, std::string::npos) << text;
    // The second search starts one character after the first match and leaves out the file name,
    // so a second project file of any name would be found.
    EXPECT_EQ(text.find("\tprojectfile\t", first + 1), std::string::npos) << text;
  }
  TempDir config;
  WriteFile(config / "tarveno.pro", std::string("midifile other.mid\n"));
  // Both MIDI files exist, so the choice between them shows which setting won: the local project
  // file is read second and replaces the midifile of the first.
  WriteFile(dir / "other.mid", kNotMidi);
  WriteFile(dir / "tarveno.pro", std::string("midifile local.mid\n"));
  WriteFile(dir / "local.mid", kNotMidi);
  ScopedEnv configDir("TARVENO", config.path().c_str());
  // A stream of its own keeps the projectfile line of the first run out of the checks below.
  CapturedStream second;
  const char* argv[] = {"tarveno"};
  CapturedStream in;
  EXPECT_EQ(RunTarveno(1, argv, second.get(), in.get()), 0);
  const std::string pro = (config / "tarveno.pro").string();
  EXPECT_NE(second.text().find("\tprojectfile\t: " + pro + "\n\tprojectfile\t: tarveno.pro\n"), std::string::npos)
      << second.text();
  EXPECT_NE(second.text().find("\tmidifile\t: local.mid\n"), std::string::npos);
}

TEST_F(RunSequenceTest, ConfigurationDirectoryThatIsTheCurrentOneIsReadOnce) {
  WriteFile(dir / "song.mid", kNotMidi);
  // The path ./tarveno.pro and the plain name are different texts for the same file. Comparing the
  // names alone would read it twice.
  ScopedEnv configDir("TARVENO", ".");
  EXPECT_EQ(Run({"song"}), 0);
  EXPECT_NE(Console().find("\tprojectfile\t: ./tarveno.pro\n"), std::string::npos) << Console();
  EXPECT_EQ(Console().find("\tprojectfile\t: tarveno.pro\n"), std::string::npos) << Console();
}

// Append mode (-a) continues an earlier score at the line break before its
// last "; end of score" line, with a section statement after earlier text.
class AppendTest : public RunSequenceTest {
 protected:
  // Writes both files anew, so a test can call it repeatedly without output from the previous call
  // in the score.
  int RunAppending(const std::string& earlier) {
    WriteFile(dir / "song.mid", kNotMidi);
    WriteFile(dir / "song.sco", earlier);
    return Run({"-a", "song"});
  }
};

// In Csound an e statement ends the score, so text added behind the old trailer would not be
// played. The cut falls before the empty line of the trailer, the earlier conversion line stays,
// and an s statement between empty lines starts the new section.
TEST_F(AppendTest, NewOutputReplacesTheEarlierTrailer) {
  const std::string kept = "; EARLIER.MID - Csound score\ni1 0 1\n; conversion took 3 seconds\n";
  EXPECT_EQ(RunAppending(kept + "\n; end of score\ne\n"), 0);
  EXPECT_TRUE(HasLine("\tappend output\n"));
  ExpectScore("song.sco", kept + "\ns\n\n", "SONG.MID");
}

// The header file's text belongs to the new section: it stands behind the s statement and before
// the new header comment.
TEST_F(AppendTest, HeaderFileTextFollowsTheEarlierOutput) {
  WriteFile(dir / "tarveno.hdr", std::string("t 0 90\n"));
  const std::string kept = std::string(300, ';') + "\n; conversion took 0 seconds\n";
  EXPECT_EQ(RunAppending(kept + "\n; end of score\ne\n"), 0);
  ExpectScore("song.sco", kept + "\ns\n\nt 0 90\n", "SONG.MID");
}

TEST_F(AppendTest, NothingOfTheEarlierTailRemainsBehindShorterNewOutput) {
  // The earlier file goes on after its trailer for longer than the new output.
  const std::string kept = "; conversion took 0 seconds\n";
  const std::string tail = "\n; end of score\ne\n;" + std::string(80, 'x') + "\n";
  EXPECT_EQ(RunAppending(kept + tail), 0);
  ExpectScore("song.sco", kept + "\ns\n\n", "SONG.MID");
}

TEST_F(AppendTest, TrailerIsFoundWhereverItStands) {
  const std::string far = "; " + std::string(300, 'z') + "\n";
  // Read in pieces of 131 characters, the line's second piece begins as a trailer does.
  const std::string longLine = ";" + std::string(130, 'x') + "; end of score\n";
  // The cut is made at the last trailer that begins a line. What follows it is dropped, even the
  // line of 303 characters in the first row, and what precedes it stays, including an older
  // trailer. Without a trailer the complete earlier text is kept and the new section is added to
  // its end.
  struct Case {
    const char* name;
    std::string earlier;
    std::string kept;
  } cases[] = {
      {"trailer far from the end", "i1 0 1\n\n; end of score\ne\n" + far, "i1 0 1\n"},
      {"far from the start", far + far + "\n; end of score\ne\n", far + far},
      {"the last of two trailers", "i1 0 1\n\n; end of score\ne\ni2 0 1\n\n; end of score\ne\n",
       "i1 0 1\n\n; end of score\ne\ni2 0 1\n"},
      // Inside a line it is no trailer.
      {"inside a long line", "i1 0 1\n" + longLine, "i1 0 1\n" + longLine},
      {"no trailer", "i1 0 1\n" + far, "i1 0 1\n" + far},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunAppending(c.earlier), 0);
    ExpectScore("song.sco", c.kept + "\ns\n\n", "SONG.MID");
  }
}

// The comment line alone marks the trailer; neither its line break nor the e statement has to
// follow. The empty line before it goes, and the note line keeps its own line break.
TEST_F(AppendTest, EndOfScoreWithoutFinalLineBreakKeepsTheLineBefore) {
  EXPECT_EQ(RunAppending("i1 0 1\n\n; end of score"), 0);
  ExpectScore("song.sco", "i1 0 1\n\ns\n\n", "SONG.MID");
}

// With no earlier text in front of the trailer there is no section to close, so the s statement is
// left out and the score looks like that of a plain run.
TEST_F(AppendTest, EndOfScoreAsFirstLine) {
  EXPECT_EQ(RunAppending("; end of score\ne\n"), 0);
  ExpectScore("song.sco", "", "SONG.MID");
}

// The empty line before the trailer is two bytes long here. Stepping back by one byte would leave
// a lone carriage return at the end of the kept text. The new section is written with single line
// feeds.
TEST_F(AppendTest, TwoByteLineBreaksAreSteppedOverWhole) {
  const std::string kept = "; conversion took 0 seconds\r\n";
  EXPECT_EQ(RunAppending(kept + "\r\n; end of score\r\ne\r\n"), 0);
  ExpectScore("song.sco", kept + "\ns\n\n", "SONG.MID");
}

TEST_F(AppendTest, UnreadableEarlierOrchestraEndsTheRunAndKeepsBoth) {
  // Permission bits do not stop root, so the failure this test needs would not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root opens every file";
  const std::string earlier = "i1 0 1\n\n; end of score\ne\n";
  WriteFile(dir / "song.orc", std::string("\tinstr 1\n\tendin\n"));
  fs::permissions(dir / "song.orc", fs::perms::none);
  EXPECT_EQ(RunAppending(earlier), 1);
  EXPECT_TRUE(HasLine("could not read the earlier orchestra song.orc\nsong.orc: Permission denied\n")) << Console();
  // The orchestra has to be read before the score is cut; in the other order a failure here would
  // have cost the earlier trailer.
  EXPECT_EQ(ReadFile(dir / "song.sco"), earlier);
  // Reading must be allowed again before the test itself can compare the contents.
  fs::permissions(dir / "song.orc", fs::perms::owner_read);
  EXPECT_EQ(ReadFile(dir / "song.orc"), "\tinstr 1\n\tendin\n");
}

// Does not use RunAppending, which would write the score that has to be absent. Append mode needs
// an earlier score and does not create one.
TEST_F(AppendTest, MissingScoreEndsTheRun) {
  WriteFile(dir / "song.mid", kNotMidi);
  EXPECT_EQ(Run({"-a", "song"}), 1);
  EXPECT_TRUE(HasLine("can not open song.sco\n"));
  EXPECT_FALSE(HasLine("\tmidifile\t"));
  EXPECT_FALSE(fs::exists(dir / "song.sco"));
}

// The track loop on MIDI files built from bytes. Only the lines the run
// sequence itself writes are checked here; what the reader and the event
// loop write between them is theirs.
using fixtures::cat;
using fixtures::endOfTrack;
using fixtures::ev;
using fixtures::header;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

// The first value of each event is the time in ticks since the event before. With the 96 ticks per
// quarter note used in these files both notes last one quarter, and the second starts when the
// first ends.
const Bytes kTwoNotes = trk({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)), ev(0, noteOn(0, 62, 90)),
                             ev(96, noteOff(0, 62, 0)), ev(0, endOfTrack())});

// Includes the three legend lines that do not depend on the settings. A test that also checks p4
// and later lines adds them behind the result. An empty name leaves just the spaces before the
// track number.
std::string Heading(const std::string& name, int track, int instrument) {
  return "\n" + kDashes + "; " + name + "     miditrack " + std::to_string(track) + "     instrument " +
         std::to_string(instrument) + "\n" + kDashes + "; p1 = instr\n; p2 = start\n; p3 = duration\n";
}

// Positions of the texts in the score, in the order given; npos when one is
// missing or out of order.
bool InOrder(const std::string& score, const std::vector<std::string>& texts) {
  // The search goes on behind the previous match, so matches never overlap, while other text may
  // stand between them. In "ab" the texts "ab" and "b" are not in order, since nothing is left
  // after the first.
  std::size_t at = 0;
  for (const std::string& text : texts) {
    at = score.find(text, at);
    if (at == std::string::npos) return false;
    at += text.size();
  }
  return true;
}

// Counts matches that do not overlap. The part must not be empty, or the search would stay at the
// same position for ever.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Checks more than the last characters: the first line break after the last conversion line must
// be the one that opens the expected end. So nothing but the number stands between the two, and no
// other line follows. The size is tested before the subtraction because it would wrap round on a
// short score.
bool EndsWithTrailer(const std::string& score) {
  const std::string end = " seconds\n\n; end of score\ne\n";
  std::size_t took = score.rfind("; conversion took ");
  return took != std::string::npos && score.size() >= end.size() &&
         score.compare(score.size() - end.size(), end.size(), end) == 0 &&
         score.find('\n', took) == score.size() - end.size() + std::string(" seconds").size();
}

class TrackLoopTest : public RunSequenceTest {
 protected:
  // A project file without settings is in place before the first run, so the run does not write
  // its default one and the tests do not depend on what that contains. The directory already
  // exists here, as base class members are constructed first.
  TrackLoopTest() { Project("; no settings\n"); }
  void Project(const std::string& text) { WriteFile(dir / "tarveno.pro", text); }
  std::string Score() const { return ReadFile(dir / "song.sco"); }
};

TEST_F(TrackLoopTest, FormatZeroTrackGetsHeadingLegendEndAndTrailer) {
  WriteFile(dir / "song.mid", cat({header(0, 1, 96), kTwoNotes}));
  EXPECT_EQ(Run({"song"}), 0);
  std::string score = Score();
  EXPECT_TRUE(InOrder(score, {"; SONG.MID - Csound score\n", "; qticks: 96\n", Heading("", 1, 1), "i",
                              "; end of track\n\n", "; conversion took "}))
      << score;
  EXPECT_TRUE(EndsWithTrailer(score)) << score;
  EXPECT_FALSE(HasLine("no track selected"));
}

// In format 1 the first of several chunks is the conductor track and takes no number, so three
// chunks give tracks 1 and 2. The separator belongs to track 2 and adds one section statement
// after its end, none after track 1.
TEST_F(TrackLoopTest, FormatOneBlocksFollowTheConductorTrack) {
  WriteFile(dir / "song.mid", cat({header(1, 3, 96), trk({ev(0, endOfTrack())}), kTwoNotes, kTwoNotes}));
  Project("miditrack 2\nname bass\nseparator\nscore\np_pch\np_midivelocity\nendscore\nendtrack\n");
  EXPECT_EQ(Run({"song"}), 0);
  std::string score = Score();
  EXPECT_TRUE(InOrder(score, {"; qticks: 96\n; tempo\nt 0 120.0000\n" + Heading("", 1, 1), "; end of track\n\n",
                              Heading("bass", 2, 2) + "; p4 = cps\n; p5 = amplitude\n",
                              "; end of track\n\n\ns\n\n; conversion took "}))
      << score;
  EXPECT_EQ(Count(score, "     miditrack "), 2u);
  EXPECT_TRUE(EndsWithTrailer(score));
}

// Every section plays at the file's tempo: the statement before the first
// track, and again after each section statement, before any note.
TEST_F(TrackLoopTest, EachSectionOpensWithTheTempoStatement) {
  // The value is in microseconds per quarter note: 60000000 / 600000 gives the 100 beats per
  // minute expected in the score.
  const Bytes conductor = trk({ev(0, fixtures::tempo(600000)), ev(0, endOfTrack())});
  struct Case {
    const char* name;
    Bytes midi;
    std::string project;
    std::string header;
    std::vector<std::string> inOrder;
    std::size_t statements;  // "t 0 " lines in the score
  };
  // The three forms differ in detail and are compared exactly: the statement from the file has
  // four decimals and a trailing space, the one from the project six decimals and a comment of its
  // own, and the opening one four decimals and no space.
  const std::string fileTempo = "; tempo\nt 0 100.0000 ";
  const std::string projectTempo = "\n; tempo setting from projectfile\nt 0 96.000000\n\n";
  const std::string opening = "; tempo\nt 0 120.0000\n";
  // clang-format off
  const Case cases[] = {
      {"the file's statement", cat({header(1, 3, 96), conductor, kTwoNotes, kTwoNotes}), "separators\n", "",
       {fileTempo + "\n" + Heading("", 1, 1), "\ns\n\n" + fileTempo + "\n" + Heading("", 2, 2),
        "\ns\n\n" + fileTempo + "\n; conversion took "},
       3},
      {"the project's tempo", cat({header(1, 3, 96), conductor, kTwoNotes, kTwoNotes}), "tempo 96\nseparators\n", "",
       {projectTempo, Heading("", 1, 1), "\ns\n\n" + projectTempo, Heading("", 2, 2), "\ns\n\n" + projectTempo},
       3},
      {"no tempo event: 120 at the start of each section with a track",
       cat({header(0, 2, 96), kTwoNotes, kTwoNotes}), "separators\n", "",
       {opening + Heading("", 1, 1), "; end of track\n\n\ns\n\n" + opening + Heading("", 2, 2),
        "; end of track\n\n\ns\n\n; conversion took "},
       2},
      {"no tempo event, a header with its own", cat({header(0, 1, 96), kTwoNotes}), "", "\t t0 90\n",
       {"\t t0 90\n; SONG.MID", Heading("", 1, 1), "; end of track\n\n; conversion took "}, 0},
      {"no tempo event, a header without one", cat({header(0, 1, 96), kTwoNotes}), "", "; t 0 90\ntempo 90\n",
       {opening + Heading("", 1, 1), "; end of track\n\n; conversion took "}, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "song.mid", c.midi);
    Project(c.project);
    // Removes the header file of the case before; a file that is not there is no error for remove.
    std::filesystem::remove(dir / "tarveno.hdr");
    if (!c.header.empty()) WriteFile(dir / "tarveno.hdr", c.header);
    EXPECT_EQ(Run({"song"}), 0);
    std::string score = Score();
    EXPECT_TRUE(InOrder(score, c.inOrder)) << score;
    EXPECT_EQ(Count(score, "\nt 0 "), c.statements) << score;
  }
}

// Track numbers follow the position of the chunk in the file, so leaving out the second does not
// turn the third into track 2.
TEST_F(TrackLoopTest, UnselectedChunkIsSkippedAndStillCounted) {
  WriteFile(dir / "song.mid", cat({header(0, 3, 96), kTwoNotes, kTwoNotes, kTwoNotes}));
  Project("miditrack 2 off\nendtrack\n");
  EXPECT_EQ(Run({"song"}), 0);
  std::string score = Score();
  EXPECT_TRUE(InOrder(score, {Heading("", 1, 1), Heading("", 3, 3), "; conversion took "})) << score;
  EXPECT_EQ(Count(score, "     miditrack "), 2u);
}

TEST_F(TrackLoopTest, NoTrackSelectedLeavesHeaderAndTrailer) {
  WriteFile(dir / "song.mid", cat({header(0, 2, 96), kTwoNotes, kTwoNotes}));
  EXPECT_EQ(Run({"-s", "song"}), 0);
  std::string score = Score();
  EXPECT_EQ(Count(score, "miditrack"), 0u);
  // A line that begins with i is a note statement, so this shows that no notes of the skipped
  // chunks reached the score.
  EXPECT_EQ(Count(score, "\ni"), 0u);
  EXPECT_TRUE(EndsWithTrailer(score)) << score;
  const std::string end = "no track selected\ntake a look at your projectfile\n";
  EXPECT_EQ(Console().substr(Console().size() - end.size()), end);
}

// The value equals the 120 that a score opens with when nothing sets a tempo, so it is the comment
// line that proves the project was used.
TEST_F(TrackLoopTest, TempoFromTheProjectPrecedesTheFirstBlock) {
  WriteFile(dir / "song.mid", cat({header(0, 1, 96), kTwoNotes}));
  Project("tempo 120\n");
  EXPECT_EQ(Run({"song"}), 0);
  EXPECT_TRUE(InOrder(Score(),
                      {"; qticks: 96\n", "\n; tempo setting from projectfile\nt 0 120.000000\n\n", Heading("", 1, 1)}))
      << Score();
}

TEST_F(TrackLoopTest, MoreThan100DeclaredTracks) {
  // The file holds 2 of the 100 chunks handled: it is cut off after them.
  WriteFile(dir / "song.mid", cat({header(0, 120, 96), kTwoNotes, kTwoNotes}));
  // The missing third chunk is an error here because the header declared it. The blocks already
  // written stay in the score, but the closing lines are left out.
  EXPECT_EQ(Run({"song"}), 1);
  std::string score = Score();
  EXPECT_TRUE(InOrder(score, {"; qticks: 96\n", "; 100 tracks supported\n", Heading("", 1, 1), Heading("", 2, 2)}))
      << score;
  EXPECT_TRUE(HasLine("\n100 tracks supported\n"));
  EXPECT_TRUE(HasLine("\nERROR - unexpected end of midifile\n"));
  EXPECT_EQ(Count(score, "; conversion took"), 0u);
}

TEST_F(TrackLoopTest, NegativeTrackCountRunsUntilAChunkHeaderFails) {
  // Format 1 declaring no chunks: the count after the conductor track is -1.
  WriteFile(dir / "song.mid", cat({header(1, 0, 96), kTwoNotes, kTwoNotes, kTwoNotes}));
  // With a negative count there is no number of chunks to miss, so the failing chunk header is the
  // normal end: status 0 and a complete trailer. The first of the three chunks is the conductor
  // track, which leaves two blocks.
  EXPECT_EQ(Run({"song"}), 0);
  std::string score = Score();
  EXPECT_EQ(Count(score, "     miditrack "), 2u);
  EXPECT_TRUE(EndsWithTrailer(score));
}

// Chunk 101 is left alone without an error. Chunks that hold nothing but their end event still get
// a heading, which is how they are counted here.
TEST_F(TrackLoopTest, AtMost100ChunksAreHandled) {
  Bytes file = header(0, 101, 96);
  for (int i = 0; i < 101; ++i) file = cat({file, trk({ev(0, endOfTrack())})});
  WriteFile(dir / "song.mid", file);
  EXPECT_EQ(Run({"song"}), 0);
  std::string score = Score();
  EXPECT_EQ(Count(score, "     miditrack "), 100u);
  EXPECT_TRUE(InOrder(score, {Heading("", 99, 99), Heading("", 100, 100), "; conversion took "}));
  EXPECT_TRUE(EndsWithTrailer(score));
}

// A lone chunk is not taken as the conductor track, or its notes would be lost.
TEST_F(TrackLoopTest, FormatOneWithASingleChunkConvertsItAsTrackOne) {
  WriteFile(dir / "song.mid", cat({header(1, 1, 96), kTwoNotes}));
  EXPECT_EQ(Run({"song"}), 0);
  std::string score = Score();
  EXPECT_EQ(Count(score, "     miditrack "), 1u);
  EXPECT_TRUE(InOrder(score, {"; tempo\nt 0 120.0000\n", Heading("", 1, 1), "; end of track\n\n; conversion took "}))
      << score;
  EXPECT_TRUE(EndsWithTrailer(score));
  // The blank line after the count, as every format-1 header has it.
  EXPECT_TRUE(HasLine("\ttracks \t\t:     1\n\n"));
}

TEST_F(TrackLoopTest, EndOfFileInsideAChunkEndsTheRunWithTheScoreKept) {
  // The second chunk claims 50 bytes but the file ends after 4 of them.
  Bytes cut = {'M', 'T', 'r', 'k', 0, 0, 0, 50, 0, 0x90, 60, 100};
  WriteFile(dir / "song.mid", cat({header(0, 2, 96), kTwoNotes, cut}));
  EXPECT_EQ(Run({"song"}), 1);
  EXPECT_TRUE(HasLine("\nERROR - unexpected end of midifile\n"));
  std::string score = Score();
  // The heading of track 2 is written before its events are read, so it stands in the score
  // although the chunk breaks off.
  EXPECT_TRUE(InOrder(score, {Heading("", 1, 1), "; end of track\n\n", Heading("", 2, 2)})) << score;
  EXPECT_EQ(Count(score, "; conversion took"), 0u);
  EXPECT_FALSE(HasLine("no track selected"));
}

// Passing over an unselected chunk has to notice the end of the file as well. A seek beyond the
// end reports no error, so the missing 48 of the 50 bytes need a check of their own.
TEST_F(TrackLoopTest, EndOfFileWhileSkippingAChunk) {
  Bytes cut = {'M', 'T', 'r', 'k', 0, 0, 0, 50, 0, 0x90};
  WriteFile(dir / "song.mid", cat({header(0, 2, 96), kTwoNotes, cut}));
  Project("miditrack 2 off\nendtrack\n");
  EXPECT_EQ(Run({"song"}), 1);
  EXPECT_TRUE(HasLine("\nERROR - unexpected end of midifile\n"));
  EXPECT_TRUE(InOrder(Score(), {Heading("", 1, 1), "; end of track\n\n"}));
  EXPECT_EQ(Count(Score(), "; conversion took"), 0u);
}

TEST_F(TrackLoopTest, MissingCpsFileIsReportedUnlessItIsTheDefaultName) {
  WriteFile(dir / "song.mid", cat({header(0, 3, 96), kTwoNotes, kTwoNotes, kTwoNotes}));
  WriteFile(dir / "own.cps", std::string("45 442\n"));
  // Track 1 names a missing file, which is reported while the run goes on. Track 2 names one whose
  // last part is the default name, so the directory in front does not make it worth a message.
  // Track 3 names a file that exists and gets its table.
  Project(
      "miditrack 1\nscore\np_cps mine.cps\nendscore\nendtrack\n"
      "miditrack 2\nscore\np_cps elsewhere/tarveno.cps\nendscore\nendtrack\n"
      "miditrack 3\nscore\np_cps own.cps\nendscore\nendtrack\n");
  EXPECT_EQ(Run({"song"}), 0);
  EXPECT_TRUE(HasLine("Cpsfile mine.cps for Track 1 not found\n"));
  EXPECT_FALSE(HasLine("elsewhere"));
  EXPECT_TRUE(InOrder(Score(), {Heading("", 3, 3) + "; p4 = cps\n", "; cpstable own.cps\n", "; end of track"}));
}

// The date line and the conversion time vary from run to run.
std::string WithoutClockLines(const std::string& score) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = score.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = score.substr(start, end - start);
    // The date line has no fixed text and is recognised by the line before it, whose 25 characters
    // and line break make the 26 stepped back. The first test keeps the position from going below
    // zero.
    bool dateLine = start >= 26 && score.compare(start - 26, 25, "; created by Tarveno 0.95") == 0;
    if (dateLine || line.rfind("; conversion took ", 0) == 0) line = "<clock>";
    out += line + "\n";
  }
  return out + score.substr(start);
}

// Converts the song three times: into song.sco, on its own into alone.sco, and appended to
// song.sco. The result must be the first score without its trailer, a section statement, and the
// separate score with its numbers changed as listed below.
TEST_F(TrackLoopTest, AppendedRunFollowsTheEarlierConversionTime) {
  WriteFile(dir / "song.mid", cat({header(0, 1, 96), kTwoNotes}));
  ASSERT_EQ(Run({"song"}), 0);
  const std::string earlier = Score();
  ASSERT_EQ(Run({"-oalone.sco", "song"}), 0);
  const std::string alone = ReadFile(dir / "alone.sco");
  ASSERT_EQ(Run({"-a", "song"}), 0);
  const std::string trailer = "\n; end of score\ne\n";
  ASSERT_EQ(earlier.substr(earlier.size() - trailer.size()), trailer);
  // A section of its own; instrument 1 and table 100 are the earlier score's,
  // so the song plays instrument 2 with table 99.
  std::string appended = alone;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"     instrument 1\n", "     instrument 2\n"}, {"\nf100 ", "\nf99 "}, {"\ni01 ", "\ni02 "}}) {
    // Searches from the start after each replacement. This ends because none of the new texts
    // contains the text it replaces.
    for (std::size_t at; (at = appended.find(from)) != std::string::npos;) appended.replace(at, from.size(), to);
  }
  EXPECT_EQ(WithoutClockLines(Score()),
            WithoutClockLines(earlier.substr(0, earlier.size() - trailer.size()) + "\ns\n\n" + appended));
  EXPECT_NE(ReadFile(dir / "song.orc").find("\tinstr 1\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "song.orc").find("\tinstr 2\n"), std::string::npos);
  EXPECT_TRUE(HasLine("\tappended instr\t: 2\n"));
}

TEST_F(TrackLoopTest, AppendedTracksPassOverTheEarlierNumbers) {
  // The first row leaves 5 and 6 as the lowest free numbers after 1 to 4. In the second, a run of
  // sixteen starting anywhere from 2 to 10 would include 10, so the first free block is 11 to 26,
  // and the console shows its first number.
  struct Case {
    const char* name;
    std::string project;
    fixtures::Bytes midi;
    std::string earlierOrchestra;
    std::string added;  // the console's list
    std::vector<std::string> inScore;
  } cases[] = {
      // Instr 1, 3 and 4 are the orchestra's, 2 the score's; track 1 passes
      // over track 2's own 2, and the tables go on below 98.
      {"numbers of the orchestra and the score",
       "",
       cat({header(1, 3, 96), trk({ev(0, endOfTrack())}), kTwoNotes, kTwoNotes}),
       "sr = 44100\nnchnls = 1\n\n\tinstr 1\n\tendin\n\tinstr 3, 4 ; two\n\tendin\n",
       "5, 6",
       {"     instrument 5\n", "     instrument 6\n", "\nf97 ", "\nf96 "}},
      // A channel-splitting track needs 16 numbers in a row: 2 to 17 hold 10.
      {"sixteen numbers",
       "channelsplitting\n",
       cat({header(0, 1, 96), kTwoNotes}),
       "\tinstr 1\n\tendin\n\tinstr 10\n",
       "11",
       {"     instrument 11\n", "\nf97 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "song.mid", c.midi);
    WriteFile(dir / "tarveno.pro", c.project);
    WriteFile(dir / "song.orc", c.earlierOrchestra);
    // Both ways of writing a table statement count, with and without a blank after the f. The
    // lowest table in use is therefore 98, and the new ones start at 97.
    WriteFile(dir / "song.sco", std::string("i2 0 1\nf100 0 8 10 1\nf 98 0 8 10 1\n\n; end of score\ne\n"));
    ASSERT_EQ(Run({"-a", "song"}), 0);
    EXPECT_TRUE(HasLine("\tappended instr\t: " + c.added + "\n")) << Console();
    const std::string score = Score();
    for (const std::string& text : c.inScore) EXPECT_NE(score.find(text), std::string::npos) << text << score;
    // A reverse search limited to position 0 tests whether the file begins with the text: the
    // earlier orchestra stays as it was and the new instruments come after it.
    EXPECT_EQ(ReadFile(dir / "song.orc").rfind(c.earlierOrchestra + "\n; the instruments of song.mid, appended\n\n", 0),
              0u);
  }
}

// The program itself, as a user starts it, with standard input at its end.
TEST_F(RunSequenceTest, ProgramExitStatus) {
  WriteFile(dir / "song.mid", kNotMidi);
  struct Case {
    const char* arguments;
    int status;
  } cases[] = {{"-h", 0}, {"-k", 0}, {"song", 0}, {"", 1}, {"nosuchfile", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The path of the program is quoted for the shell because it may contain blanks. The console
    // file lands in the temporary directory, which is the working directory of the child process
    // too.
    std::string command = std::string("'") + TARVENO_BINARY + "' " + c.arguments + " </dev/null >console.txt";
    int status = std::system(command.c_str());
    // The result of system is a wait status and not the exit code, so a normal end has to be
    // confirmed before the code is taken from it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
}

// A configured run is copied for each conversion (the fuzz targets do): the
// copy's layers work on the copy's project part, never on the original's.
TEST(RunState, ACopysContextsReachItsOwnProjectPart) {
  RunState configured;
  configured.project.settings.nameOfOrc = "first.orc";
  configured.midi.cursor.currentTrack = 3;
  configured.orchestra.state.nextPanningInstrument = 90;
  // The midi and orchestra parts refer to a project part. Copying member by member would leave
  // those references on the original, so the two address checks below fail if the copy does not
  // bind them anew.
  RunState copy(configured);
  EXPECT_EQ(&copy.midi.project, &copy.project);
  EXPECT_EQ(&copy.orchestra.project, &copy.project);
  EXPECT_EQ(copy.midi.project.settings.nameOfOrc, "first.orc");
  EXPECT_EQ(copy.midi.cursor.currentTrack, 3);
  EXPECT_EQ(copy.orchestra.state.nextPanningInstrument, 90);
  // Written through one part and read through the other: both must reach the same project, and the
  // original must keep its first name.
  copy.midi.project.settings.nameOfOrc = "second.orc";
  EXPECT_EQ(configured.project.settings.nameOfOrc, "first.orc");
  EXPECT_EQ(copy.orchestra.project.settings.nameOfOrc, "second.orc");
}

}  // namespace
}  // namespace tarveno
