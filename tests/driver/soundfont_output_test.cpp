// The SoundFont engine's output statement: it plays each score section from
// 0 to 3 seconds after the last end in it, of a track, of its bar window or
// of a note that sounds past the window, at the tempo in force there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/soundfont_bytes.h"

namespace {

using fixtures::Bytes;
using fixtures::ev;
using fixtures::noteOff;
using fixtures::noteOn;

// 120 quarter notes a minute up to beat 8, then 40. Track 1 plays a note of
// two beats and one from beat 2 to beat 10; track 2 one note of two beats.
Bytes TwoTracks() {
  const Bytes end = ev(0, fixtures::endOfTrack());
  return fixtures::cat({fixtures::header(1, 3, 480),
                        fixtures::trk({ev(0, fixtures::tempo(500000)), ev(3840, fixtures::tempo(1500000)), end}),
                        fixtures::trk({ev(0, noteOn(0, 60, 100)), ev(960, noteOff(0, 60, 0)), ev(0, noteOn(0, 62, 100)),
                                       ev(3840, noteOff(0, 62, 0)), end}),
                        fixtures::trk({ev(0, noteOn(1, 64, 100)), ev(960, noteOff(1, 64, 0)), end})});
}

std::string OutputLines(const std::string& score) {
  std::istringstream lines(score);
  std::string out;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("i102 ", 0) == 0) out += line + "\n";
  return out;
}

TEST(SoundFontOutput, PlaysThreeSecondsPastTheLastEndAtItsTempo) {
  struct Case {
    const char* name;
    const char* project;
    const char* options;
    const char* expected;
  } cases[] = {
      // Track 1's section ends at beat 10 (40 a minute: 2 beats more), track
      // 2's at beat 2 (120 a minute: 6 beats more).
      {"a section for each track", "separators\n", "",
       "i102    0.00000  12.0000\n"
       "i102    0.00000   8.0000\n"},
      // Bar 0 ends at beat 4, but track 1's second note sounds to beat 10;
      // the tempo statement holds the window's tempo only.
      {"a note past the bar window", "", "-e0 ", "i102    0.00000  16.0000\n"},
      {"the project's tempo", "tempo 90\n", "-s2 ", "i102    0.00000   6.5000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    fixtures::WriteFile(dir / "song.mid", TwoTracks());
    fixtures::WriteFile(dir / "bank.sf2", soundfonts::TinySoundFont().Build());
    fixtures::WriteFile(dir / "tarveno.pro", "soundfont " + (dir / "bank.sf2").string() + "\n" + c.project);
    ASSERT_EQ(endtoend::RunIn(dir.path(), endtoend::Quoted(TARVENO_BINARY) + " " + c.options + "-osong.sco song.mid",
                              "tarveno.log"),
              0);
    EXPECT_EQ(OutputLines(fixtures::ReadFile(dir / "song.sco")), c.expected);
  }
}

}  // namespace
