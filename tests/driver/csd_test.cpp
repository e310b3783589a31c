// The .csd file of -c and `nameofcsd`: its name, its layout around the run's
// orchestra and score, and the runs that write none.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// Runs RunTarveno in-process on a one-note song in a temporary directory and checks the .csd file
// it may write. Run sets up the project file and keeps the program's output in console; the tests
// then compare that text, the exit status and the files left in the directory. The table-driven
// tests share one directory across their cases, so each loop first deletes what an earlier case
// could have left.
const Bytes kSong = cat({header(0, 1, 96),
                         trk({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)), ev(0, endOfTrack())})});

class Csd : public ::testing::Test {
 protected:
  Csd() { WriteFile(dir / "song.mid", kSong); }

  // The project file is rewritten on every call, even when project is empty, so one case's
  // keywords do not reach the next. Only the first stream is kept; the second goes to a temporary
  // that lives until the call returns.
  int Run(std::vector<const char*> args, const std::string& project = "") {
    WriteFile(dir / "tarveno.pro", project);
    args.insert(args.begin(), "tarveno");
    CapturedStream out;
    int status = RunTarveno(int(args.size()), args.data(), out.get(), CapturedStream().get());
    console = out.text();
    return status;
  }
  bool Printed(const std::string& line) const { return console.find(line) != std::string::npos; }
  // Lists by exclusion: whatever lacks a known input or output extension is returned, so a stray
  // temporary file or a subdirectory shows up too. The iteration order is unspecified, so compare
  // the result only with lists of at most one name.
  std::vector<std::string> CsdFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().extension() != ".mid" && entry.path().extension() != ".sco" &&
          entry.path().extension() != ".orc" && entry.path().extension() != ".pro" &&
          entry.path().extension() != ".cps" && entry.path().extension() != ".gmi")
        names.push_back(entry.path().filename().string());
    return names;
  }

  // Must stay declared before here, which is initialized from its path; destruction runs in
  // reverse, so here ends first.
  TempDir dir;
  ScopedEnv noConfig{"TARVENO", nullptr};
  InDirectory here{dir.path()};
  std::string console;
};

TEST_F(Csd, HoldsTheOrchestraAndTheScoreBetweenItsTags) {
  ASSERT_EQ(Run({"-c", "song.mid"}), 0) << console;
  EXPECT_TRUE(Printed("\tname of csd file\t: the score's name with .csd\n")) << console;
  EXPECT_TRUE(Printed("\tcsdfile\t\t: song.csd\n")) << console;
  // The score and the orchestra are still written; the .csd holds them whole.
  const std::string orc = ReadFile(dir / "song.orc"), sco = ReadFile(dir / "song.sco");
  // These prefix checks also prove both files non-empty, so the comparison below cannot pass with
  // nothing between the tags.
  ASSERT_EQ(orc.rfind("sr = 44100\n", 0), 0u);
  ASSERT_EQ(sco.rfind("; SONG.MID - Csound score\n", 0), 0u);
  EXPECT_EQ(ReadFile(dir / "song.csd"),
            "<CsoundSynthesizer>\n"
            "<CsOptions>\n"
            "-d -W -o song.wav\n"
            "</CsOptions>\n"
            "<CsInstruments>\n" +
                orc +
                "</CsInstruments>\n"
                "<CsScore>\n" +
                sco +
                "</CsScore>\n"
                "</CsoundSynthesizer>\n");
  EXPECT_EQ(CsdFiles(), std::vector<std::string>{"song.csd"});  // no temporary file left
}

// Local date as six digits: 5 March 2024 gives 240305.
std::string Today() {
  char text[16];
  std::time_t now = std::time(nullptr);
  std::strftime(text, sizeof text, "%y%m%d", std::localtime(&now));
  return text;
}

// The last two cases fix the precedence: the command line beats the project file, whether it turns
// the .csd off or on.
TEST_F(Csd, IsNamedByTheOptionTheKeywordOrTheScore) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    std::string project;
    std::string csd;  // the file written, empty for none
    std::string wav;  // the output CsOptions names
    std::string optionLine;
  } cases[] = {
      {"named by -c", {"-cboth.csd", "song.mid"}, "", "both.csd", "song.wav", "\tname of csd file\t: both.csd\n"},
      {"after a score named by -o", {"-ohere/named.sco", "-c", "song.mid"}, "", "here/named.csd", "named.wav", ""},
      {"keyword without a name", {"song.mid"}, "nameofcsd\n", "song.csd", "song.wav", ""},
      {"keyword with the date name", {"song.mid"}, "nameofcsd date.csd\n", Today() + ".csd", "song.wav", ""},
      {"score with the date name",
       {"-c", "song.mid"},
       "nameofscore date.sco\n",
       Today() + ".csd",
       Today() + ".wav",
       ""},
      {"-coff after the keyword", {"-coff", "song.mid"}, "nameofcsd x.csd\n", "", "", "\tname of csd file\t: off\n"},
      {"-c after nameofcsd off", {"-c", "song.mid"}, "nameofcsd off\n", "song.csd", "song.wav", ""},
  };
  fs::create_directory(dir / "here");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory is skipped because fs::remove throws on one that is not empty, and named.sco
    // stays in it after the second case.
    for (const std::string& name : CsdFiles())
      if (name != "here") fs::remove(dir / name);
    // CsdFiles does not descend into subdirectories, so this file needs its own removal.
    fs::remove(dir / "here" / "named.csd");
    ASSERT_EQ(Run(c.args, c.project), 0) << console;
    EXPECT_TRUE(Printed(c.optionLine)) << console;
    if (c.csd.empty()) {
      EXPECT_EQ(CsdFiles(), std::vector<std::string>{"here"});
      EXPECT_FALSE(Printed("csdfile")) << console;
      // A .csd switched off on request is not reported as missing.
      EXPECT_FALSE(Printed("no csd")) << console;
      continue;
    }
    EXPECT_TRUE(Printed("\tcsdfile\t\t: " + c.csd + "\n")) << console;
    // The newlines on both sides pin the whole options line. The audio name carries no directory:
    // here/named.sco gives named.wav.
    EXPECT_NE(ReadFile(dir / c.csd).find("\n-d -W -o " + c.wav + "\n"), std::string::npos) << c.csd;
  }
}

// Settings that leave nothing to wrap keep status 0; a file name that cannot be used gives 1. The
// clash with the score is found although ./song.sco and song.sco are spelled differently. On Linux
// /dev/full opens normally but fails each write, which separates the write error from the open
// error.
TEST_F(Csd, RunsThatWriteNoneSayWhy) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    std::string project;
    int status;
    std::string line;
    bool scoreWritten;  // a name that would replace an input is refused before any output
  } cases[] = {
      {"orchestra off",
       {"-c", "song.mid"},
       "nameoforc off\n",
       0,
       "no csd file: the orchestra is off (nameoforc off)\n",
       true},
      {"no track converted", {"-c", "-s", "song.mid"}, "", 0, "no csd file: no orchestra was written\n", true},
      {"the MIDI file's name",
       {"-csong.mid", "song.mid"},
       "",
       1,
       "csdfile song.mid is the same file as midifile song.mid\n",
       false},
      {"the score's name",
       {"-c./song.sco", "song.mid"},
       "",
       1,
       "csdfile ./song.sco is the same file as scorefile song.sco\n",
       false},
      {"a directory that is not there",
       {"-cnowhere/song.csd", "song.mid"},
       "",
       1,
       "could not open csd file nowhere/song.csd\n",
       true},
      {"a full disk",
       {"-c/dev/full", "song.mid"},
       "",
       1,
       "could not write csd file /dev/full: No space left on device\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the score of an earlier case would still exist and defeat the scoreWritten
    // check.
    fs::remove(dir / "song.sco");
    EXPECT_EQ(Run(c.args, c.project), c.status);
    EXPECT_TRUE(Printed(c.line)) << console;
    EXPECT_EQ(CsdFiles(), std::vector<std::string>{});
    // Matters most for -csong.mid, where the output name is the input itself.
    EXPECT_EQ(ReadFile(dir / "song.mid"), std::string(kSong.begin(), kSong.end()));
    EXPECT_EQ(fs::exists(dir / "song.sco"), c.scoreWritten);
  }
}

}  // namespace
}  // namespace tarveno
