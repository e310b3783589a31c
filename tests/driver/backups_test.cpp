// Outputs edited by hand are never lost without a word: a rerun keeps a score,
// orchestra or .csd file that changed since it was written as NAME~ and names
// the copy; over its own unedited outputs it keeps nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"

namespace tarveno {
namespace {

using namespace fixtures;

using Backups = ProgramTest;

std::vector<std::string> CopiesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.back() == '~') names.push_back(name);
  }
  return names;
}

TEST_F(Backups, RerunsOverUneditedOutputsKeepNoCopy) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "tarveno.pro", std::string("; none\n"));
  for (int run = 0; run < 3; ++run) {
    Outcome out = Run(dir, "-c song.mid");
    ASSERT_EQ(out.status, 0) << out.console;
    EXPECT_EQ(out.console.find("was changed"), std::string::npos) << out.console;
  }
  EXPECT_EQ(CopiesIn(dir), std::vector<std::string>{});
}

TEST_F(Backups, EachEditedOutputIsKeptAndNamed) {
  for (const char* edited : {"song.orc", "song.sco", "song.csd"}) {
    SCOPED_TRACE(edited);
    TempDir dir;
    WriteFile(dir / "song.mid", kSong);
    WriteFile(dir / "tarveno.pro", std::string("; none\n"));
    ASSERT_EQ(Run(dir, "-c song.mid").status, 0);
    const std::string text = ReadFile(dir / edited) + "; my own line\n";
    WriteFile(dir / edited, text);
    Outcome out = Run(dir, "-c song.mid");
    EXPECT_EQ(out.status, 0);
    EXPECT_NE(out.console.find(std::string(edited) + " was changed since it was written: the earlier file is kept as " +
                               edited + "~\n"),
              std::string::npos)
        << out.console;
    EXPECT_EQ(CopiesIn(dir), std::vector<std::string>{std::string(edited) + "~"});
    EXPECT_EQ(ReadFile(dir / (std::string(edited) + "~")), text);
    EXPECT_EQ(ReadFile(dir / edited).find("; my own line\n"), std::string::npos);
  }
}

// A file of the output's name that this program did not write, such as an
// orchestra of one's own, is kept too.
TEST_F(Backups, AFileTheProgramDidNotWriteIsKept) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "tarveno.pro", std::string("; none\n"));
  WriteFile(dir / "song.orc", std::string("instr 1\nendin\n"));
  Outcome out = Run(dir, "song.mid");
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(out.console.find("song.orc was changed since it was written: the earlier file is kept as song.orc~\n"),
            std::string::npos)
      << out.console;
  EXPECT_EQ(ReadFile(dir / "song.orc~"), "instr 1\nendin\n");
}

}  // namespace
}  // namespace tarveno
