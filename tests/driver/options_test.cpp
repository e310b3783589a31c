/*
 * Feeds single command-line words to ParseOption and compares two results: the text it prints,
 * character for character, and the values it leaves in the project. Most tests list their inputs
 * as tables and start each row from a fresh ProjectRun, so a row sees only the defaults and its
 * own arguments. Within a row the arguments share one project, which shows what a later option
 * replaces. Arguments go in first, the console text is taken next, and the stored state is looked
 * at last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "driver/options.h"
#include "driver/run.h"
#include "tests/support/kinds.h"
#include "tests/support/project_run.h"

namespace tarveno {
namespace {

using fixtures::ProjectRun;
using Succession = KindNumbers;

// Applies the arguments in order and returns what they printed.
std::string Apply(ProjectRun& p, std::vector<const char*> arguments) {
  // One project takes all the arguments, so a later one meets what an earlier one stored: `-g3`
  // then `-g0` leaves 3, because the refused 0 doesn't overwrite it.
  for (const char* argument : arguments) ParseOption(p.run.project, argument);
  return p.NewConsole();
}

struct Case {
  std::vector<const char*> arguments;
  std::string printed;
  // Must hold a callable even when a row has no state to look at, since calling an empty
  // std::function throws; the bare `-i` row passes an empty lambda for that reason.
  std::function<void(RunState&)> check;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string name;
    for (const char* argument : c.arguments) name += std::string(argument) + " ";
    SCOPED_TRACE(name);
    // Built inside the loop so that no row inherits another's tracks or settings; rows can be
    // added or reordered freely.
    ProjectRun p;
    // EXPECT rather than ASSERT, so a difference in the text still lets the row's state check run.
    EXPECT_EQ(Apply(p, c.arguments), c.printed);
    c.check(p.run);
  }
}

// A pair is a track and its value. An out-of-range track takes its value with it: `-t-1,5,2,-12`
// drops -1 and 5 together and goes on with track 2. In `-i` a track of 0 is dropped alone, so
// `-i0,4,5` gives track 4 instrument 5, and `-i0,5` ends with 5 lacking a value. Index 0 of the
// table is the record of track 100, as `-i100,7` shows.
TEST(Options, PairLists) {
  // clang-format off
  RunCases({
      {{"-i1,5,2,7"}, "\ttrack   1\t\t: instr   5\n\ttrack   2\t\t: instr   7\n",
       [](RunState& r) {
         EXPECT_EQ(r.project.trackTable.Of(1).instrument, 5);
         EXPECT_EQ(r.project.trackTable.Of(2).instrument, 7);
       }},
      {{"-i1,5,2"}, "\ttrack   1\t\t: instr   5\nsubstitutes not complete, what's\t:2\n",
       [](RunState& r) {
         EXPECT_EQ(r.project.trackTable.Of(1).instrument, 5);
         // The lone 2 is reported and changes nothing: track 2 still has instrument 2, the number
         // it started with.
         EXPECT_EQ(r.project.trackTable.Of(2).instrument, 2);
       }},
      {{"-i"}, "substitutes not complete, what's\t:\n", [](RunState&) {}},
      {{"-i3,"}, "\ttrack   3\t\t: instr   0\n", [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(3).instrument, 0); }},
      {{"-i0,5"}, "\ttrack   0\t\t:substitutes not complete, what's\t:5\n",
       [](RunState& r) { EXPECT_EQ(r.project.trackTable[0].instrument, 100); }},
      {{"-i0,4,5"}, "\ttrack   0\t\t:\ttrack   4\t\t: instr   5\n",
       [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(4).instrument, 5); }},
      {{"-i100,7"}, "\ttrack 100\t\t: instr   7\n", [](RunState& r) { EXPECT_EQ(r.project.trackTable[0].instrument, 7); }},
      {{"-i99999999999,7"}, "\ttrack 2147483647\t\t: must be in the range of 1-100\n",
       [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(7).instrument, 7); }},
      {{"-t17,5"}, "\ttrack  17\t\t: transpose   5\n", [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(17).transpose, 5); }},
      {{"-t101,5"}, "\ttrack 101\t\t: must be in the range of 1-100\n",
       [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(5).transpose, 0); }},
      {{"-t-1,5,2,-12"}, "\ttrack  -1\t\t: must be in the range of 1-100\n\ttrack   2\t\t: transpose -12\n",
       [](RunState& r) {
         // Track 5 is checked because the 5 here is the value of the refused track -1; it must not
         // be read as a track number itself.
         EXPECT_EQ(r.project.trackTable.Of(5).transpose, 0);
         EXPECT_EQ(r.project.trackTable.Of(2).transpose, -12);
       }},
      {{"-t2,5", "-t2,3"}, "\ttrack   2\t\t: transpose   5\n\ttrack   2\t\t: transpose   3\n",
       [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(2).transpose, 3); }},
      {{"-d101,500"}, "\ttrack 101\t\t: must be in the range of 1-100\n",
       [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(100).duration, 0); }},
      {{"-d1,500"}, "\ttrack   1\t\t: duration 0.5000\n", [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(1).duration, 500); }},
      {{"-d17,x"}, "\ttrack  17\t\t: duration 0.0000\n", [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(17).duration, 0); }},
  });
  // clang-format on
}

// A count of n, from 3 up, keeps the first n - 3 entries of the succession: 5 keeps two, 3 keeps
// none, 14 keeps eleven of the twelve, and 15 keeps them all. The counts below 3, here 2 and -4,
// are printed but cut nothing.
TEST(Options, ParameterCountEmptiesSlots) {
  const Succession full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
  struct ParameterCase {
    const char* argument;
    const char* printed;
    Succession succession;
  } cases[] = {
      {"-p1,5", "\ttrack   1\t\t: parameter   5\n", {1, 2}},
      {"-p1,2", "\ttrack   1\t\t: parameter   2\n", full},
      {"-p1,-4", "\ttrack   1\t\t: parameter  -4\n", full},
      {"-p1,3", "\ttrack   1\t\t: parameter   3\n", {}},
      {"-p1,14", "\ttrack   1\t\t: parameter  14\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}},
      {"-p1,15", "\ttrack   1\t\t: parameter  15\n", full},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.argument);
    ProjectRun p;
    // Filled before the option is applied, as the option only shortens what is there; with an
    // empty succession every row would look alike.
    p.run.project.trackTable.Of(1).succession = SuccessionOf(full);
    EXPECT_EQ(Apply(p, {c.argument}), c.printed);
    EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(1).succession), c.succession);
    // The neighbouring track guards against a write that lands in the wrong record.
    EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(2).succession), Succession{});
  }
}

// The tracks whose records are selected, by MIDI track number.
std::vector<int> SelectedTracks(RunState& run) {
  std::vector<int> selected;
  // Goes by track number through Of, not by table index, so track 100 comes last and the lists
  // compare in ascending order, as in {17, 100}.
  for (int track = 1; track <= MAXTRACKS; ++track)
    if (run.project.trackTable.Of(track).selected) selected.push_back(track);
  return selected;
}

// Each `-s` starts a new selection: after `-s1` and `-s2` only track 2 is left. An empty field
// before a comma counts as track 0 and is refused, while a trailing comma, as in `-s16,`, adds
// nothing.
TEST(Options, SelectionReplacesTheSelection) {
  // clang-format off
  RunCases({
      {{"-s3,101"}, "\ttrack   3\t\t: selected\n\ttrack 101\t\t: must be in the range of 1-100\n",
       [](RunState& r) { EXPECT_EQ(SelectedTracks(r), std::vector<int>{3}); }},
      {{"-s17,100"}, "\ttrack  17\t\t: selected\n\ttrack 100\t\t: selected\n",
       [](RunState& r) { EXPECT_EQ(SelectedTracks(r), (std::vector<int>{17, 100})); }},
      {{"-s"}, "", [](RunState& r) { EXPECT_EQ(SelectedTracks(r), std::vector<int>{}); }},
      {{"-s1", "-s2"}, "\ttrack   1\t\t: selected\n\ttrack   2\t\t: selected\n",
       [](RunState& r) { EXPECT_EQ(SelectedTracks(r), std::vector<int>{2}); }},
      {{"-s16,"}, "\ttrack  16\t\t: selected\n", [](RunState& r) { EXPECT_EQ(SelectedTracks(r), std::vector<int>{16}); }},
      {{"-s,0,2"},
       "\ttrack   0\t\t: must be in the range of 1-100\n\ttrack   0\t\t: must be in the range of 1-100\n"
       "\ttrack   2\t\t: selected\n",
       [](RunState& r) { EXPECT_EQ(SelectedTracks(r), std::vector<int>{2}); }},
  });
  // clang-format on
}

TEST(Options, ValuesAndFlags) {
  // clang-format off
  RunCases({
      {{"-a"}, "\tappend output\n", [](RunState& r) { EXPECT_TRUE(r.project.config.appendMode); }},
      {{"-lxyz"}, "\tless comments\t\t: TRUE\n", [](RunState& r) { EXPECT_EQ(r.project.config.lessComments, 1); }},
      {{"-b4"}, "\tfirst bar\t\t:     4\n",
       [](RunState& r) {
         // `-b` names no track, so the bar has to reach every record of the table.
         for (const TrackRecord& track : r.project.trackTable) EXPECT_EQ(track.firstBar, 4);
       }},
      {{"-e-2"}, "\tlast bar\t\t:    -2\n", [](RunState& r) { EXPECT_EQ(r.project.trackTable.Of(100).lastBar, -2); }},
      {{"-g4"}, "\tquarter note div\t:     4\n", [](RunState& r) { EXPECT_EQ(r.project.config.quarterDiv, 4); }},
      {{"-g3", "-g0"}, "\tquarter note div\t:     3\n\tquarter note div\t:     0 must be > 0\n",
       [](RunState& r) { EXPECT_EQ(r.project.config.quarterDiv, 3); }},
      {{"-g-5"}, "\tquarter note div\t:    -5 must be > 0\n", [](RunState& r) { EXPECT_EQ(r.project.config.quarterDiv, 1); }},
      {{"-omy file.sco"}, "\tname of output file\t: my file.sco\n",
       [](RunState& r) { EXPECT_EQ(r.project.settings.nameOfScore, "my file.sco"); }},
      {{"-ox.sco", "-o"}, "\tname of output file\t: x.sco\n\tname of output file\t: \n",
       [](RunState& r) { EXPECT_EQ(r.project.settings.nameOfScore, ""); }},
      {{"-fhead.hdr"}, "\tinclude head.hdr as header to outputfile\n",
       [](RunState& r) { EXPECT_EQ(r.project.settings.scoreHeader, "head.hdr"); }},
      {{"-f"}, "\tinclude  as header to outputfile\n", [](RunState& r) { EXPECT_EQ(r.project.settings.scoreHeader, ""); }},
  });
  // clang-format on
}

TEST(Options, UnknownLettersPrintUnknownOption) {
  ProjectRun p;
  // Built in the order of the arguments below; a word added to one list must be added to the other
  // at the same place.
  std::string expected;
  for (const char* word : {"-H", "-x", "-h", "-?", "-k", "-", "--helpme", "--"})
    expected += std::string("unknown option ") + word + "\n";
  // Words other than --help and --version, which the run answers before any option.
  EXPECT_EQ(Apply(p, {"-H", "-x", "-h", "-?", "-k", "-", "--helpme", "--"}), expected);
}

TEST(Options, ProjectFileIsReadInCommandLineOrder) {
  ProjectRun p;
  // The project file is written and read by its bare name, so both need the same working
  // directory. Declared after `p`, this object is destroyed first, while `p` and its directory
  // still exist.
  fixtures::InDirectory here(p.dir.path());
  fixtures::WriteFile("other.pro", std::string("firstbar 2\nmiditrack 3\ninstrument 9\nendtrack\n"));
  EXPECT_EQ(Apply(p, {"-b1", "-i3,4", "-rother.pro"}),
            "\tfirst bar\t\t:     1\n\ttrack   3\t\t: instr   4\n"
            "\tprojectfile\t: other.pro\n\ttrack 3 -> instr 9\n");
  // The file came after `-b1` and `-i3,4`, so its 2 and 9 replace their 1 and 4.
  EXPECT_EQ(p.run.project.trackTable.Of(1).firstBar, 2);
  EXPECT_EQ(p.run.project.trackTable.Of(3).instrument, 9);
  EXPECT_EQ(Apply(p, {"-b4", "-rmissing.pro"}), "\tfirst bar\t\t:     4\nmissing projectfile >missing.pro<\n\n");
  // The missing file is only reported; the 4 set just before it stands.
  EXPECT_EQ(p.run.project.trackTable.Of(1).firstBar, 4);
}

// An option whose value stood after a blank: the argument after it, which
// the run takes for the MIDI file, is named with the option as it should be.
TEST(Options, ValueAfterABlankIsNamedWithTheWayToWriteIt) {
  struct HintCase {
    const char* argument;
    const char* next;
    std::string printed;
  } cases[] = {
      {"-o", "other.sco",
       "\tname of output file\t: \n"
       "-o has no value, so other.sco is taken for the midifile: write the value right after the letter, "
       "-oother.sco\n"},
      {"-s", "3", "-s has no value, so 3 is taken for the midifile: write the value right after the letter, -s3\n"},
      {"-o", "-s3", "\tname of output file\t: \n"},  // another option follows
      {"-o", nullptr, "\tname of output file\t: \n"},
      {"-oother.sco", "song.mid", "\tname of output file\t: other.sco\n"},
      {"-c", "song.mid", "\tname of csd file\t: the score's name with .csd\n"},  // -c stands alone
      {"-a", "song.mid", "\tappend output\n"},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + (c.next ? c.next : "(end)"));
    ProjectRun p;
    // Calls ParseOption directly because Apply passes no following argument, and the hint depends
    // on it.
    ParseOption(p.run.project, c.argument, c.next);
    EXPECT_EQ(p.NewConsole(), c.printed);
  }
}

// The lengths, 300 and 400, would show up a name cut to a fixed-size buffer. Parsing `-o` and `-f`
// only stores the text, so no such files need to exist.
TEST(Options, FileNamesAreKeptWhole) {
  ProjectRun p;
  std::string argument = "-o" + std::string(300, 'n');
  ParseOption(p.run.project, argument.c_str());
  EXPECT_EQ(p.run.project.settings.nameOfScore, std::string(300, 'n'));
  argument = "-f" + std::string(400, 'h');
  ParseOption(p.run.project, argument.c_str());
  EXPECT_EQ(p.run.project.settings.scoreHeader, std::string(400, 'h'));
}

}  // namespace
}  // namespace tarveno
