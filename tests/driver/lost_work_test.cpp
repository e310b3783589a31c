// The program under the faults a user's machine meets: a full disk, /dev/full,
// an output named as an input, a FIFO or a directory where a file is read, an
// unusable MIDI header, a control character in a file name, and two runs
// writing the default files at once. Each case runs the built program in a
// directory of its own, under a timeout, so that a run that blocks fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "driver/run.h"
#include "project/init.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"

namespace tarveno {
namespace {

using namespace fixtures;
using endtoend::Quoted;
namespace fs = std::filesystem;

// Expected alike for a FIFO named as the midifile and for a pipe on /dev/stdin: neither counts as
// a midifile, so the run ends with the usage text.
const std::string kMissingMidi =
    "missing midifile - tarveno [options] [midifile]\n"
    "For more help type 'tarveno -h'\n";

// A 64 KiB tmpfs, mounted for the lifetime of the object when the tests run
// as root; `Skipped` tells why there is none.
class SmallDisk {
 public:
  // Makes the directory before it asks for root, so the path exists as an ordinary directory even
  // where nothing is mounted. A failure is kept in `skipped_` instead of thrown, and the caller
  // decides whether its case needs the disk.
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directory(at);
    if (geteuid() != 0) {
      skipped_ = "a small tmpfs needs root";
      return;
    }
    // The mount's own error text is dropped because `skipped_` carries the reason; the exit status
    // 0 alone decides whether the destructor has something to unmount.
    mounted_ = std::system(("mount -t tmpfs -o size=64k tmpfs " + Quoted(at.string()) + " 2>/dev/null").c_str()) == 0;
    if (!mounted_) skipped_ = "mounting a tmpfs failed";
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount " + Quoted(at_.string())).c_str());
  }
  // A copy would unmount the same directory a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& Skipped() const { return skipped_; }
  // Takes every free byte.
  void Fill() const {
    // A path on the tmpfs itself, so the filler stays there and holds the space until the disk is
    // unmounted.
    std::FILE* filler = std::fopen((at_ / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    // Without a buffer, fwrite's result tells what the disk took. With one, bytes would count as
    // written while still in memory, and the full disk would show only at a later flush.
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::string block(4096, 'x');
    // A 64 KiB disk takes at most 16 of these 4096-byte blocks, fewer when earlier files are on
    // it; the first short write ends the loop.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
    // Single bytes then use up any room too small for a whole block.
    for (char c = 'x'; std::fwrite(&c, 1, 1, filler) == 1;) {}
    std::fclose(filler);
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  // Empty exactly when the tmpfs is mounted.
  std::string skipped_;
};

using LostWork = ProgramTest;

// --- write errors ------------------------------------------------------------

TEST_F(LostWork, WriteErrorsAreReportedAndKeepTheEarlierFiles) {
  // `env` is put before the command as shell text, hence the blank at the end of "TARVENO=disk ".
  // The texts in `lines` may stand anywhere in the console output, and the texts in `files` must
  // read the same after the run as before it.
  struct Case {
    const char* name;
    bool onSmallDisk;
    std::map<std::string, std::string> files;  // written before the disk is filled
    std::string args, env;
    int status;
    std::vector<std::string> lines;
    std::vector<std::string> written;  // complete outputs that must exist
    std::vector<std::string> absent;
  };
  // Overwriting and appending must fail with the same line, and both must leave the earlier score
  // as it was.
  const std::string scoreFull = "could not write scorefile disk/song.sco: No space left on device\n";
  // clang-format off
  const Case cases[] = {
      {"score on /dev/full", false, {}, "-o/dev/full song.mid", "", 1,
       {"could not write scorefile /dev/full: No space left on device\n"}, {"song.orc"}, {}},
      {"orchestra on /dev/full", false, {{"tarveno.pro", "nameoforc /dev/full\n"}}, "song.mid", "", 1,
       {"could not write ORC-file /dev/full: No space left on device\n"}, {"song.sco"}, {}},
      {"score on a full disk", true, {{"disk/song.sco", kEarlierScore}}, "-odisk/song.sco song.mid", "", 1,
       {scoreFull}, {}, {}},
      {"append on a full disk", true, {{"disk/song.sco", kEarlierScore}}, "-a -odisk/song.sco song.mid", "", 1,
       {scoreFull}, {}, {}},
      {"orchestra on a full disk", true,
       {{"tarveno.pro", "nameoforc disk/song.orc\n"}, {"disk/song.orc", "; an earlier orchestra\n"}}, "song.mid",
       "", 1, {"could not write ORC-file disk/song.orc: No space left on device\n"}, {"song.sco"}, {}},
      // The track is still converted, but the run has lost its orchestra.
      {"orchestra that cannot be opened", false, {{"tarveno.pro", "nameoforc nodir/song.orc\n"}}, "song.mid", "", 1,
       {"could not open ORC-file nodir/song.orc\nnodir/song.orc: No such file or directory\n"}, {"song.sco"}, {}},
      // The run goes on without its default files.
      {"default files on a full disk", true, {}, "song.mid", "TARVENO=disk ", 0,
       {"could not write disk/tarveno.pro: No space left on device\n",
        "could not write disk/tarveno.cps: No space left on device\n", "missing projectfile >disk/tarveno.pro<\n"},
       {"song.sco", "song.orc"}, {"disk/tarveno.pro", "disk/tarveno.cps"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kSong);
    // Declared after `dir` so that it is destroyed first: the tmpfs is unmounted before `dir`
    // goes. It is made for each case, but matters only to those with `onSmallDisk`.
    SmallDisk disk(dir / "disk");
    // Moves on to the next case instead of using GTEST_SKIP, which would end the whole test and
    // lose the cases that need no small disk.
    if (c.onSmallDisk && !disk.Skipped().empty()) {
      std::printf("skipping \"%s\": %s\n", c.name, disk.Skipped().c_str());
      continue;
    }
    // Comes after the mount, which would hide files already in the directory, and before the fill,
    // which leaves no room for them.
    for (const auto& [name, text] : c.files) WriteFile(dir / name, text);
    if (c.onSmallDisk) disk.Fill();
    Outcome out = Run(dir, c.args, c.env);
    EXPECT_EQ(out.status, c.status) << out.console;
    for (const std::string& line : c.lines) EXPECT_NE(out.console.find(line), std::string::npos) << line << out.console;
    // The one case with an environment is the one whose default files cannot be written, so the
    // console must not invite the user to look at a new file.
    if (!c.env.empty()) {
      EXPECT_EQ(out.console.find("please take a look"), std::string::npos) << out.console;
    }
    // Covers the project file as well as the earlier outputs, byte for byte.
    for (const auto& [name, text] : c.files) EXPECT_EQ(ReadFile(dir / name), text) << name;
    for (const std::string& name : c.written) EXPECT_TRUE(Complete(dir / name)) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(dir / name)) << name;
    ExpectNoLeftovers(dir);
  }
}

// --- outputs that would replace inputs ---------------------------------------

TEST_F(LostWork, OutputsNamedAsInputsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string project, args, line;
  };
  // clang-format off
  const Case cases[] = {
      {"score as the MIDI file", "", "-osong.mid song.mid", "scorefile song.mid is the same file as midifile song.mid\n"},
      {"orchestra as the MIDI file", "nameoforc song.mid\n", "song.mid",
       "orcfile song.mid is the same file as midifile song.mid\n"},
      {"score as the header file, appending", "", "-a -fs.sco -os.sco song.mid",
       "scorefile s.sco is the same file as headerfile s.sco\n"},
      {"score as a project file of -r", "", "-rextra.pro -oextra.pro song.mid",
       "scorefile extra.pro is the same file as projectfile extra.pro\n"},
      {"orchestra as the project file, by another name", "nameoforc ./tarveno.pro\n", "song.mid",
       "orcfile ./tarveno.pro is the same file as projectfile tarveno.pro\n"},
      {"score and orchestra alike", "nameoforc out.sco\n", "-oout.sco song.mid",
       "orcfile out.sco is the same file as scorefile out.sco\n"},
      {"score as a hard link of the MIDI file", "", "-oalias.mid song.mid",
       "scorefile alias.mid is the same file as midifile song.mid\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kSong);
    // Both names lead to one file, so comparing paths as text would not find the clash in the last
    // case; the file's identity has to be compared.
    fs::create_hard_link(dir / "song.mid", dir / "alias.mid");
    WriteFile(dir / "s.sco", kEarlierScore);
    WriteFile(dir / "extra.pro", std::string("; an extra project\n"));
    // Never empty, even when the case adds no line. With this file and tarveno.cps in place, the
    // run has no default file to create, which would change the directory's contents.
    WriteFile(dir / "tarveno.pro", "; the local project\n" + c.project);
    WriteFile(dir / "tarveno.cps", std::string("; a cps file\n"));
    // Taken after the setup and compared after the run, so a stray new file fails the test just as
    // an overwritten input does.
    const auto before = Contents(dir.path());
    Outcome out = Run(dir, c.args);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.console.find(c.line), std::string::npos) << out.console;
    EXPECT_EQ(Contents(dir.path()), before);
  }
}

// --- inputs that are not regular files ---------------------------------------

TEST_F(LostWork, FifosDirectoriesAndDevicesAreNotReadAndNeverBlock) {
  struct Case {
    const char* name;
    std::string project, args;
    int status;
    std::string line;
  };
  // A midifile or a score to append to that is not a regular file ends the run with status 1. The
  // other inputs are reported and the run goes on with status 0.
  const Case cases[] = {
      {"FIFO as MIDI file", "", "pipe", 1, kMissingMidi},
      {"FIFO as project file", "", "-rpipe song.mid", 0, "missing projectfile >pipe<\n\n"},
      {"directory as project file", "", "-r. song.mid", 0, "missing projectfile >.<\n\n"},
      {"device as project file", "", "-r/dev/zero song.mid", 0, "missing projectfile >/dev/zero<\n\n"},
      {"FIFO as header file", "", "-fpipe song.mid", 0, "\nmissing headerfile >pipe<\n\n"},
      {"FIFO as sound file", "miditrack 1\nsound pipe\nendtrack\n", "song.mid", 0,
       "soundfile >pipe< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead\n"},
      {"FIFO as groove sample", "sr 44100\ntempo pipe 8\n", "song.mid", 0,
       "no file pipe - so option >tempo sample beats_in_sample< can not work\n"},
      {"FIFO for duration sample", "sr 44100\nmiditrack 1\nsound pipe\nscore\nduration sample\nendscore\nendtrack\n",
       "song.mid", 0, "no file >pipe<\n"},
      {"FIFO as score to append to", "", "-a -opipe song.mid", 1, "can not open pipe\n"},
      {"device as score to append to", "", "-a -o/dev/full song.mid", 1, "can not open /dev/full\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kSong);
    WriteFile(dir / "tarveno.pro", c.project);
    // Nothing ever opens the other end, so a run that opened the pipe for plain reading would wait
    // until its timeout.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    Outcome out = Run(dir, c.args);
    EXPECT_EQ(out.status, c.status) << out.console;
    EXPECT_NE(out.console.find(c.line), std::string::npos) << out.console;
    ExpectNoLeftovers(dir);
  }
}

TEST_F(LostWork, PipeAsMidiFileIsRefused) {
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  // Quoted twice: the inner quotes keep the program's path whole for the inner shell, the outer
  // ones pass the pipeline as one argument. A pipeline's status is that of its last command, and
  // timeout reports 124 when time runs out, so a blocked run cannot pass for status 1.
  Outcome out = RunCommand(dir,
                           "sh -c " + Quoted("cat song.mid | timeout 20 " + Quoted(TARVENO_BINARY) + " /dev/stdin"));
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.console.find(kMissingMidi), std::string::npos) << out.console;
  // This message would show that the program had gone on to read tracks from the pipe.
  EXPECT_EQ(out.console.find("is not an MTrk"), std::string::npos) << out.console;
}

TEST_F(LostWork, InputThatCannotBeOpenedGetsTheReason) {
  // Permission bits do not stop root, so the file below would open and no error would appear.
  if (geteuid() == 0) GTEST_SKIP() << "root opens every file";
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "locked.pro", std::string("sr 44100\n"));
  fs::permissions(dir / "locked.pro", fs::perms::none);
  Outcome out = Run(dir, "-rlocked.pro song.mid");
  EXPECT_EQ(out.status, 1);
  // One search text for both messages, so the system's reason must follow directly after the
  // missing file's line.
  EXPECT_NE(out.console.find("missing projectfile >locked.pro<\n\nlocked.pro: Permission denied\n"), std::string::npos)
      << out.console;
}

// --- unusable MIDI headers ---------------------------------------------------

TEST_F(LostWork, UnusableHeaderFailsTheRunAndKeepsTheEarlierScore) {
  struct Case {
    const char* name;
    Bytes midi;
    std::string line;
  };
  const Case cases[] = {
      {"empty file", {}, "unexpected end of midifile while reading header\n"},
      {"cut inside the header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "unexpected end of midifile\n"},
      {"header length 0x7FFFFFFF", cat({{'M', 'T', 'h', 'd'}, be32(0x7FFFFFFF), be16(0), be16(1), be16(96)}),
       "bad header length 2147483647 in midifile\n"},
      {"zero bytes", Bytes(64, 0), "'\?\?\?\?' is not a correct midifile's header chunk\n"},
      // An escape sequence that would colour the terminal, and a bell.
      {"random bytes", {0x1B, '[', '3', '1', 'm', 0x07, 0xFE, 0x42, 0x99, 0x00, 0x13}, "'?[31' is not a correct"},
  };
  for (const Case& c : cases) {
    // Appending has to read the earlier score as well, so both ways of opening it must leave it
    // untouched.
    for (bool append : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (append ? ", appending" : ""));
      TempDir dir;
      WriteFile(dir / "song.mid", c.midi);
      WriteFile(dir / "song.sco", kEarlierScore);
      Outcome out = Run(dir, append ? "-a song.mid" : "song.mid");
      EXPECT_EQ(out.status, 1);
      EXPECT_NE(out.console.find(c.line), std::string::npos) << out.console;
      // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
      // lower bound, as positive ones the upper.
      for (char ch : out.console) EXPECT_TRUE(ch == '\n' || ch == '\t' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
      EXPECT_EQ(ReadFile(dir / "song.sco"), kEarlierScore);
      EXPECT_FALSE(fs::exists(dir / "song.orc"));
      ExpectNoLeftovers(dir);
    }
  }
}

TEST_F(LostWork, ControlCharactersOfTheMidiFileNameBecomeBlanksInTheScore) {
  TempDir dir;
  WriteFile(dir / "two\nlines\x1b.mid", kSong);
  Outcome out = Run(dir, Quoted("two\nlines\x1b.mid"));
  EXPECT_EQ(out.status, 0) << out.console;
  // The output file keeps the control characters in its name; only the title inside the score is
  // cleaned.
  const std::string score = ReadFile(dir / "two\nlines\x1b.sco");
  // The line break and the escape each become one blank, which explains the blank before ".MID". A
  // raw line break would end this first line after "TWO".
  EXPECT_EQ(score.substr(0, score.find('\n') + 1), "; TWO LINES .MID - Csound score\n");
}

// --- two runs writing the default files --------------------------------------

// The first run's writer stops halfway until the test lets it go on.
struct HeldWrite {
  // Guards both flags. The one condition variable serves both directions: the writer announces
  // `halfway`, the test announces `released`.
  std::mutex mutex;
  std::condition_variable changed;
  bool halfway = false;
  bool released = false;
};
// A global because the writer function receives nothing but the stream. It is set before the
// thread starts and cleared after the join, so the pointer itself needs no lock.
HeldWrite* held = nullptr;

void WriteProjectHeldHalfway(std::FILE* out) {
  CapturedStream text;
  WriteDefaultProjectText(text.get());
  const std::string whole = text.text();
  std::fwrite(whole.data(), 1, whole.size() / 2, out);
  // Pushes the first half out of the stream's buffer, so that a partial file really exists while
  // the writer waits.
  std::fflush(out);
  std::unique_lock<std::mutex> lock(held->mutex);
  held->halfway = true;
  held->changed.notify_all();
  // Gives up the mutex while waiting, so the test can take it; the predicate covers spurious
  // wakeups and a release that came first.
  held->changed.wait(lock, [] { return held->released; });
  // Subtracting keeps the odd byte: 7 bytes are written as 3 and then 4.
  std::fwrite(whole.data() + whole.size() / 2, 1, whole.size() - whole.size() / 2, out);
}

TEST_F(LostWork, RacingRunsNeverLeaveAPartialDefaultFile) {
  TempDir dir;
  CapturedStream text;
  WriteDefaultProjectText(text.get());
  const std::string defaultProject = text.text();
  const fs::path project = dir / "config" / "tarveno.pro";
  fs::create_directory(dir / "config");

  // Must outlive the writer thread. The checks up to the join are EXPECTs, since an ASSERT would
  // return with the thread still joinable, and destroying it would end the process.
  HeldWrite hold;
  held = &hold;
  RunState first;
  CapturedStream firstConsole;
  first.project.streams.console = firstConsole.get();
  // The first run is a thread of this process, so it can be held at a chosen point; the second is
  // the real program.
  std::thread writer([&] {
    WriteMissingFile(first.project.streams.console, project.string(), WriteProjectHeldHalfway,
                     "please take a look >%s<\n", &first.project.streams.temporaries);
  });
  {
    std::unique_lock<std::mutex> lock(hold.mutex);
    // From here on the writer is known to be waiting with half of the text written.
    hold.changed.wait(lock, [&] { return hold.halfway; });
  }
  // Halfway through the first write, the name does not exist yet; a second
  // run writes the file itself and reads it whole.
  EXPECT_FALSE(fs::exists(project));
  WriteFile(dir / "song.mid", kSong);
  // Names by a relative path the same file that the thread writes by its full path.
  Outcome second = Run(dir, "song.mid", "TARVENO=config ");
  EXPECT_EQ(second.status, 0) << second.console;
  EXPECT_NE(second.console.find("please take a look at your new default projectfile >config/tarveno.pro<"),
            std::string::npos);
  EXPECT_NE(ReadFile(dir / "song.orc").find("sr = 44100\n"), std::string::npos);
  {
    // Set under the mutex, so the change cannot fall between the writer's check of the flag and
    // its sleep, where the wakeup would be lost.
    std::lock_guard<std::mutex> lock(hold.mutex);
    hold.released = true;
  }
  hold.changed.notify_all();
  // The file and the captured console are read only after this, when the first run has finished
  // with both.
  writer.join();
  held = nullptr;
  // The first run finds the name taken: it keeps the second's file and says nothing.
  EXPECT_EQ(ReadFile(project), defaultProject);
  EXPECT_EQ(firstConsole.text(), "");
  ExpectNoLeftovers(dir);
}

}  // namespace
}  // namespace tarveno
