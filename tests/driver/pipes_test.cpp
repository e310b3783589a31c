// The score on standard output and the MIDI file from standard input: the
// score stream holds the score alone, the console goes to standard error,
// and a pipe that cannot seek converts.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"

namespace tarveno {
namespace {

using namespace fixtures;
using endtoend::Quoted;

using Pipes = ProgramTest;

// The score without its date line and conversion time, which differ from
// run to run.
std::string Steady(const std::string& score) {
  std::string out;
  std::size_t line = 0;
  for (std::size_t at = 0; at < score.size();) {
    std::size_t end = score.find('\n', at);
    end = end == std::string::npos ? score.size() : end + 1;
    const std::string text = score.substr(at, end - at);
    if (++line != 3 && text.rfind("; conversion took ", 0) != 0) out += text;
    at = end;
  }
  return out;
}

TEST_F(Pipes, TheScoreOnStandardOutputIsTheScoreAlone) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "tarveno.pro", std::string("; none\n"));
  ASSERT_EQ(Run(dir, "-ofile.sco song.mid").status, 0);
  Outcome out = Run(dir, "-o- song.mid");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(Steady(out.console), Steady(ReadFile(dir / "file.sco")));
  // The console lines went to standard error; the orchestra is named after the MIDI file.
  const std::string console = ReadFile(logs / "console.err");
  EXPECT_NE(console.find("\tscorefile\t: -\n"), std::string::npos) << console;
  EXPECT_NE(console.find("\torcfile\t\t: song.orc\n"), std::string::npos) << console;
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  Outcome render = RunCommand(dir, "{ " + Quoted(TARVENO_BINARY) +
                                       " -o- song.mid 2>/dev/null | csound -d -m0 -n song.orc /dev/stdin; }");
  EXPECT_EQ(render.status, 0) << ReadFile(logs / "console.err");
  EXPECT_NE(ReadFile(logs / "console.err").find("0 errors in performance"), std::string::npos);
}

TEST_F(Pipes, AMidiFileFromAPipeConverts) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "tarveno.pro", std::string("; none\n"));
  ASSERT_EQ(Run(dir, "-ofile.sco song.mid").status, 0);
  Outcome out = RunCommand(dir, "{ cat song.mid | " + Quoted(TARVENO_BINARY) + " -o- -; }");
  EXPECT_EQ(out.status, 0) << ReadFile(logs / "console.err");
  // The same notes; the header comment names the MIDI file "-".
  EXPECT_EQ(Steady(out.console).substr(out.console.find('\n')),
            Steady(ReadFile(dir / "file.sco")).substr(ReadFile(dir / "file.sco").find('\n')));
  EXPECT_EQ(out.console.rfind("; - - Csound score\n", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "stdin.orc"));
  // Written to a file, the score of standard input is stdin.sco.
  EXPECT_EQ(RunCommand(dir, "{ " + Quoted(TARVENO_BINARY) + " - < song.mid; }").status, 0);
  EXPECT_TRUE(Complete(dir / "stdin.sco"));
}

TEST_F(Pipes, NoCsdAndNoAppendOnStandardOutput) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "tarveno.pro", std::string("; none\n"));
  Outcome out = Run(dir, "-c -o- song.mid");
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(ReadFile(logs / "console.err").find("no csd file: the score went to standard output\n"), std::string::npos);
  out = Run(dir, "-a -o- song.mid");
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(ReadFile(logs / "console.err").find("can not open -: -a continues a score file, not standard output\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tarveno
