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

namespace tarveno {
namespace {

using namespace fixtures;
using endtoend::Quoted;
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
    EXPECT_EQ(RunCommand(dir, "ls -A " + Quoted(dirs)).console, name.substr(dirs.size() + 1) + "\n");
  }
}

}  // namespace
}  // namespace tarveno
