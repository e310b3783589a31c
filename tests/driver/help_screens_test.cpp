/*
 * Checks the paged text screens: their wording at chosen lines, where they pause, and how they are
 * reached from the command line. The first tests call the screen functions on captured streams,
 * and `PagingOf` splits the output into printed lines and pause positions. The last one goes
 * through `RunTarveno` and expects the banner followed by exactly what the screen function prints
 * by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/help_screens.h"
#include "driver/run_sequence.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::CapturedStream;
using fixtures::InDirectory;
using fixtures::StreamOf;
using fixtures::TempDir;

// Text after the last newline is dropped: "a\nb" gives only "a", while "a\n\n" gives "a" and an
// empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A screen's lines without the pause lines, and where the pauses came.
struct Paging {
  std::vector<std::string> printed;  // without the pause lines
  std::vector<std::size_t> pausesAfter;  // 1-based printed line before each pause
};

Paging PagingOf(const std::string& text) {
  Paging p;
  for (const std::string& line : Lines(text)) {
    // The count of lines printed so far is also the 1-based number of the last one, so a pause
    // after printed[16] is recorded as 17.
    if (line == "press enter to continue") p.pausesAfter.push_back(p.printed.size());
    else p.printed.push_back(line);
  }
  return p;
}

const std::string kBanner =
    "\nTARVENO 0.95/1    MIDIfile to Csound converter\n"
    "The README of the TARVENO sources documents the program\n\n";

TEST(HelpScreens, UsageScreenPausesOnceAfterItsSeventeenthLine) {
  CapturedStream out;
  CapturedStream in;  // empty: at end of file at once
  ShowHelp(out.get(), in.get());
  Paging p = PagingOf(out.text());
  ASSERT_EQ(p.printed.size(), 27u);
  EXPECT_EQ(p.printed[0], "usage  :           tarveno [options] [midifile]");
  EXPECT_EQ(p.printed[8], "    -r\"filename\"   Read options from projectfile");
  EXPECT_EQ(p.printed[16], "    -i#,#[,#,#]... track # will be Instr number #");
  EXPECT_EQ(p.printed[23], "You'll get online help, the current manual, tutorial and your newest version at");
  EXPECT_EQ(p.printed[26], "");
  EXPECT_EQ(p.pausesAfter, std::vector<std::size_t>{17});
  for (std::size_t i : {24u, 25u}) {
    EXPECT_EQ(p.printed[i].rfind("    ", 0), 0u) << "contact lines are indented by four blanks";
    EXPECT_NE(p.printed[i].find("README"), std::string::npos);
  }
}

TEST(HelpScreens, ReleaseNotesPauseAfterLines20And40And60) {
  CapturedStream out;
  CapturedStream in;
  ShowReleaseNotes(out.get(), in.get());
  Paging p = PagingOf(out.text());
  ASSERT_EQ(p.printed.size(), 63u);
  EXPECT_EQ(p.pausesAfter, (std::vector<std::size_t>{20, 40, 60}));
  EXPECT_EQ(p.printed[0], "New Features v0.95 05/97");
  EXPECT_EQ(p.printed[19], "e) switch writing of orchestras off (nameoforc [tarveno.orc] off)");
  EXPECT_EQ(p.printed[39], "i) changed the project file options a little bit");
  EXPECT_EQ(p.printed[57], "   Take option \"notrackselected\" in your default projectfile");
  EXPECT_EQ(p.printed[59], "Tarveno v0.91 launched 1/95");
  EXPECT_EQ(p.printed[62], "  none");
}

// Three pauses take three of the five bytes. A pause that read on to the end of its line would
// swallow "bcd" as well and leave the position at 5.
TEST(HelpScreens, EachPauseConsumesOneCharacter) {
  CapturedStream out;
  std::FILE* in = StreamOf({'a', '\n', 'b', 'c', 'd'});
  ShowReleaseNotes(out.get(), in);
  EXPECT_EQ(std::ftell(in), 3);  // "a", "\n" and "b" satisfied the three pauses
  std::fclose(in);
}

TEST(HelpScreens, FirstArgumentSelectsTheScreenAndNothingTouchesTheDirectory) {
  TempDir dir;
  InDirectory here(dir.path());
  CapturedStream help;
  // The temporary input stream lives until the end of the full expression, so its FILE pointer is
  // valid for the whole call.
  ShowHelp(help.get(), CapturedStream().get());
  CapturedStream notes;
  ShowReleaseNotes(notes.get(), CapturedStream().get());
  struct Case {
    const char* argument;
    // Taken raw from the captured stream, pause lines included.
    std::string screen;
  } cases[] = {{"-h", help.text()}, {"-?", help.text()}, {"-k", notes.text()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    CapturedStream console;
    CapturedStream in;
    // No song.mid is written into the directory, so status 0 also shows that the argument after
    // the option is not needed.
    const char* argv[] = {"tarveno", c.argument, "song.mid"};
    EXPECT_EQ(RunTarveno(3, argv, console.get(), in.get()), 0);
    EXPECT_EQ(console.text(), kBanner + c.screen);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace tarveno
