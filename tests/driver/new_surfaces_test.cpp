// The program where the files it reads, the files it writes and the machine
// meet: every input protected from the outputs, reasons for opens that fail,
// signals and a closed console that leave no temporary file, names near the
// path limit, and the score's held lines when there is no place to hold them.
// Each case runs the built program in a directory of its own, under a timeout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"

namespace tarveno {
namespace {

using namespace fixtures;
using endtoend::Quoted;
namespace fs = std::filesystem;

using NewSurfaces = ProgramTest;

// --- the score's held lines --------------------------------------------------

// A track's sine table is held until its heading is written; without a place
// to hold it the score would lack it, so the score is not kept.
TEST_F(NewSurfaces, HeldScoreLinesWithoutAPlaceToHoldThemFailTheRun) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "song.sco", kEarlierScore);
  const std::string preload = "LD_PRELOAD=" + Quoted(TARVENO_NO_TMPFILE) + " ASAN_OPTIONS=verify_asan_link_order=0 ";
  Outcome out = Run(dir, "song.mid", preload);
  EXPECT_EQ(out.status, 1) << out.console;
  EXPECT_NE(out.console.find("could not write scorefile song.sco: No space left on device\n"), std::string::npos)
      << out.console;
  EXPECT_EQ(ReadFile(dir / "song.sco"), kEarlierScore);
  ExpectNoLeftovers(dir);

  // Without the shim the same run keeps the table after the heading.
  Outcome plain = Run(dir, "song.mid");
  EXPECT_EQ(plain.status, 0) << plain.console;
  const std::string score = ReadFile(dir / "song.sco");
  const std::size_t heading = score.find("miditrack 1");
  ASSERT_NE(heading, std::string::npos) << score;
  EXPECT_NE(score.find("\n; simple sine function\nf100 0 2048 10 1\n", heading), std::string::npos) << score;
}

}  // namespace
}  // namespace tarveno
