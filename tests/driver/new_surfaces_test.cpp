// The program where the files it reads, the files it writes and the machine
// meet: every input protected from the outputs, reasons for opens that fail,
// signals and a closed console that leave no temporary file, names near the
// path limit, and the score's held lines when there is no place to hold them.
// Each case runs the built program in a directory of its own, under a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"
#include "tests/support/sound_files.h"

namespace tarveno {
namespace {

using namespace fixtures;
using endtoend::Quoted;
using soundfiles::tone;
using soundfiles::wav;
namespace fs = std::filesystem;

using NewSurfaces = ProgramTest;

const std::string kEarlierOrchestra = "; an earlier orchestra\n";
const std::string kTrailer = "\n; end of score\ne\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A conductor of `zeros` tempo events of 0 microseconds, each of which the
// program names in a console line, and one track of one note: far more
// console text than a pipe holds, so that a run whose console is not read
// waits with its outputs open.
Bytes TalkativeSong(int zeros) {
  Bytes events;
  for (int i = 0; i < zeros; ++i) {
    Bytes event = ev(0, tempo(0));
    events.insert(events.end(), event.begin(), event.end());
  }
  events = cat({events, ev(0, endOfTrack())});
  return cat({header(1, 2, 96),
              {'M', 'T', 'r', 'k'},
              be32(uint32_t(events.size())),
              events,
              trk({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)), ev(0, endOfTrack())})});
}

// The program started in `dir` on song.mid with its console on a pipe that
// the test reads only when it wants to. `pipeIgnored`: it starts with SIGPIPE
// ignored, as under a shell that ignores it.
class HeldRun {
 public:
  HeldRun(const TempDir& dir, bool pipeIgnored) {
    int ends[2];
    if (pipe(ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
      if (pipeIgnored) signal(SIGPIPE, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      int quiet = open("/dev/null", O_RDWR);
      dup2(quiet, 0);
      dup2(quiet, 2);
      dup2(ends[1], 1);
      close(ends[0]);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      execl(TARVENO_BINARY, "tarveno", "song.mid", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    console_ = ends[0];
  }
  ~HeldRun() {
    if (console_ >= 0) close(console_);
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  bool Started() const { return pid_ > 0 && console_ >= 0; }
  pid_t Pid() const { return pid_; }
  void CloseConsole() {
    close(console_);
    console_ = -1;
  }
  // The wait status once the program has ended, within 20 seconds; -1 when
  // it has not.
  int Wait() {
    for (int tenth = 0; tenth < 200; ++tenth) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int console_ = -1;
  bool ended_ = false;
};

// True once the score's and the orchestra's temporary files exist, within
// 20 seconds.
bool OutputsOpen(const TempDir& dir) {
  for (int tenth = 0; tenth < 200; ++tenth) {
    if (Leftovers(dir.path()).size() == 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// --- inputs read during the conversion -------------------------------------

// kSong with a program change, so that the General MIDI table gives track 1
// its sound.
const Bytes kProgramSong =
    cat({header(1, 2, 96), trk({ev(0, tempo(500000)), ev(0, endOfTrack())}),
         trk({ev(0, {0xC0, 0}), ev(0, noteOn(0, 36, 100)), ev(96, noteOff(0, 36, 0)), ev(0, endOfTrack())})});

TEST_F(NewSurfaces, OutputsNamedAsFilesTheRunReadsAreRefused) {
  struct Case {
    const char* name;
    std::string project, args, line;
  };
  const std::string kit = "miditrack 1\nsound drums.kit\nendtrack\n";
  // clang-format off
  const Case cases[] = {
      {"orchestra as the track's fragment", "miditrack 1\nsound song.orc\nendtrack\n", "song.mid",
       "orcfile song.orc is the same file as soundfile song.orc\n"},
      {"score as a kit sample", kit, "-okick.wav song.mid", "scorefile kick.wav is the same file as kitsample kick.wav\n"},
      {"orchestra as a kit sample of a kit elsewhere", "miditrack 1\nsound kits/drums.kit\nendtrack\nnameoforc kits/snare.wav\n",
       "song.mid", "orcfile kits/snare.wav is the same file as kitsample kits/snare.wav\n"},
      {".csd file as the kit", kit, "-cdrums.kit song.mid", "csdfile drums.kit is the same file as soundfile drums.kit\n"},
      {"orchestra as the General MIDI sound", "nameoforc gm.wav\n", "song.mid",
       "orcfile gm.wav is the same file as soundfile gm.wav\n"},
      {"score as the General MIDI table", "", "-otarveno.gmi song.mid",
       "scorefile tarveno.gmi is the same file as gmfile ./tarveno.gmi\n"},
      {"orchestra as the cps table", "p_cps table.cps\nnameoforc table.cps\n", "song.mid",
       "orcfile table.cps is the same file as cpsfile table.cps\n"},
      {"score as the tempo sample", "sr 44100\ntempo kick.wav 8\n", "-okick.wav song.mid",
       "scorefile kick.wav is the same file as samplefile kick.wav\n"},
      {"score as the duration sample", "sr 44100\nmiditrack 1\nsound kick.wav\nscore\nduration sample\nendscore\nendtrack\n",
       "-okick.wav song.mid", "scorefile kick.wav is the same file as soundfile kick.wav\n"},
  };
  // clang-format on
  const Bytes sample = wav(1, tone(4410, 1, false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kProgramSong);
    WriteFile(dir / "song.orc", std::string(";ORC the track's instrument\naright = 0\naleft = 0\n"));
    WriteFile(dir / "drums.kit", std::string(";KIT\n36 kick.wav\n38 snare.wav\n"));
    fs::create_directory(dir / "kits");
    WriteFile(dir / "kits" / "drums.kit", std::string(";KIT\n36 kick.wav\n38 snare.wav\n"));
    for (const char* name : {"kick.wav", "snare.wav", "gm.wav", "kits/kick.wav", "kits/snare.wav"})
      WriteFile(dir / name, sample);
    WriteFile(dir / "table.cps", std::string("; a cps table\n 036 65.0\n"));
    WriteFile(dir / "tarveno.gmi", std::string("; a General MIDI table\n  000 gm.wav\n"));
    WriteFile(dir / "tarveno.cps", std::string("; the default cps table\n"));
    WriteFile(dir / "tarveno.pro", c.project);
    WriteFile(dir / "song.sco", kEarlierScore);
    const auto before = Contents(dir.path());
    Outcome out = Run(dir, c.args, "TARVENO=. ");
    EXPECT_EQ(out.status, 1) << out.console;
    EXPECT_NE(out.console.find(c.line), std::string::npos) << out.console;
    EXPECT_EQ(Contents(dir.path()), before);
  }
}

// --- opens that fail for a reason ---------------------------------------------

// Under every limit of open files, a run either does its job or names the
// file it could not open with the reason and fails; one of the limits makes
// the kit samples fail.
TEST_F(NewSurfaces, DescriptorLimitsGiveTheReasonAndFailTheRun) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime fails of its own under a few descriptors";
#endif
  bool sampleFailed = false;
  for (int limit = 4; limit <= 12; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    TempDir dir;
    WriteFile(dir / "song.mid", kSong);
    WriteFile(dir / "drums.kit", std::string(";KIT\n60 kick.wav\n62 snare.wav\n"));
    for (const char* name : {"kick.wav", "snare.wav"}) WriteFile(dir / name, wav(1, tone(4410, 1, false)));
    WriteFile(dir / "tarveno.pro", std::string("miditrack 1\nsound drums.kit\nendtrack\n"));
    WriteFile(dir / "tarveno.cps", std::string("; the default cps table\n"));
    WriteFile(dir / "tarveno.gmi", std::string("; a General MIDI table\n"));
    Outcome out = RunCommand(dir,
                             "TARVENO=. timeout 20 sh -c " + Quoted("ulimit -n " + std::to_string(limit) + "; exec " +
                                                                    Quoted(TARVENO_BINARY) + " -c song.mid"));
    if (out.status == 126 || out.status == 127) continue;  // too few for the shell to start the program
    const bool reason = out.console.find(": Too many open files\n") != std::string::npos;
    EXPECT_EQ(out.status, reason ? 1 : 0) << out.console;
    if (!reason) {
      EXPECT_EQ(out.console.find("stays silent"), std::string::npos) << out.console;
      EXPECT_TRUE(EndsWith(ReadFile(dir / "song.csd"), "</CsoundSynthesizer>\n"));
    }
    sampleFailed = sampleFailed || out.console.find(
                                       "kit sample >kick.wav< could not be read: key 60 stays silent\n"
                                       "kick.wav: Too many open files\n") != std::string::npos;
    ExpectNoLeftovers(dir);
  }
  EXPECT_TRUE(sampleFailed);
}

// --- runs ended short --------------------------------------------------------

TEST_F(NewSurfaces, SignalsAndAClosedConsoleLeaveNoTemporaryFile) {
  struct Case {
    const char* name;
    int signal;  // sent once the outputs are open; 0: the console is closed instead
    bool pipeIgnored;
    int endedBy;  // the signal that ends the run; 0: it ends by itself
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, false, SIGINT},
      {"SIGTERM", SIGTERM, false, SIGTERM},
      {"SIGHUP", SIGHUP, false, SIGHUP},
      {"closed console", 0, false, SIGPIPE},
      {"closed console, SIGPIPE ignored", 0, true, 0},
  };
  const Bytes song = TalkativeSong(16000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", song);
    WriteFile(dir / "song.sco", kEarlierScore);
    WriteFile(dir / "song.orc", kEarlierOrchestra);
    HeldRun run(dir, c.pipeIgnored);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(OutputsOpen(dir)) << "the outputs never opened";
    if (c.signal != 0) kill(run.Pid(), c.signal);
    else run.CloseConsole();
    const int status = run.Wait();
    ASSERT_NE(status, -1) << "the run did not end";
    if (c.endedBy != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.endedBy);
      EXPECT_EQ(ReadFile(dir / "song.sco"), kEarlierScore);
      EXPECT_EQ(ReadFile(dir / "song.orc"), kEarlierOrchestra);
    } else {
      // Without its console the run goes on to its end and keeps its outputs.
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_TRUE(EndsWith(ReadFile(dir / "song.sco"), kTrailer));
    }
    ExpectNoLeftovers(dir);
  }
}

// --- names near the path limit -----------------------------------------------

// A relative name of `length` characters: directories of 250 characters, then
// a last component of `leaf` characters (".sco" included). Longer than a path
// below the test's directory may be, so the shell makes its directories.
std::string LongName(std::size_t length, std::size_t leaf) {
  std::string dirs;
  while (dirs.size() + 251 + leaf + 1 <= length) dirs += std::string(250, 'd') + "/";
  const std::size_t rest = length - dirs.size() - leaf - 1;
  if (rest > 0) dirs += std::string(rest, 'e') + "/";
  return dirs + std::string(leaf - 4, 's') + ".sco";
}

TEST_F(NewSurfaces, ScoreNamesNearThePathLimitConvert) {
  struct Case {
    const char* name;
    std::size_t length, leaf;
  };
  const Case cases[] = {
      {"4,000 characters, a long last component", 4000, 250},
      {"4,000 characters, a short last component", 4000, 5},
      {"4,095 characters, a short last component", 4095, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kSong);
    const std::string name = LongName(c.length, c.leaf);
    ASSERT_EQ(name.size(), c.length);
    const std::string dirs = name.substr(0, name.rfind('/'));
    ASSERT_EQ(RunCommand(dir, "mkdir -p " + Quoted(dirs)).status, 0);
    Outcome out = Run(dir, "-o" + Quoted(name) + " song.mid");
    EXPECT_EQ(out.status, 0) << out.console.substr(out.console.size() > 300 ? out.console.size() - 300 : 0);
    EXPECT_EQ(RunCommand(dir, "tail -c " + std::to_string(kTrailer.size()) + " " + Quoted(name)).console, kTrailer);
    // The orchestra takes the score's name with .orc.
    const std::string leaf = name.substr(dirs.size() + 1);
    EXPECT_EQ(RunCommand(dir, "ls -A " + Quoted(dirs)).console,
              leaf.substr(0, leaf.size() - 4) + ".orc\n" + leaf + "\n");
  }
}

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
