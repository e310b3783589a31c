// A run of the program changes no file of its directory but its score, its
// orchestra and the default files it creates when they are missing: every
// file is hashed, with its time of last change, before and after a run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/support/fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::endOfTrack;
using fixtures::ev;
using fixtures::header;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::ReadFile;
using fixtures::ScopedEnv;
using fixtures::TempDir;
using fixtures::tempo;
using fixtures::trk;
using fixtures::WriteFile;
namespace fs = std::filesystem;

struct FileState {
  std::size_t hash;
  fs::file_time_type changed;
  bool operator==(const FileState& other) const { return hash == other.hash && changed == other.changed; }
};

// Every file below the directory, by its path relative to it.
std::map<std::string, FileState> Snapshot(const fs::path& dir) {
  std::map<std::string, FileState> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), dir).string();
    files[name] = {std::hash<std::string>()(ReadFile(entry.path())), entry.last_write_time()};
  }
  return files;
}

// Tempo changes (which once passed through a side file "tmpfile"), a program
// change (which makes the General MIDI table be read, or created) and notes.
const Bytes kConductor = trk({ev(0, tempo(500000)), ev(192, tempo(400000)), ev(0, endOfTrack())});
const Bytes kTrack = trk({ev(0, {0xC0, 0x05}), ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)),
                          ev(0, endOfTrack())});
const Bytes kSong = cat({header(1, 3, 96), kConductor, kTrack, kTrack});
// The last chunk claims 40 bytes, of which the file holds 4.
const Bytes kCutOff = cat({header(1, 3, 96), kConductor, kTrack, {'M', 'T', 'r', 'k', 0, 0, 0, 40, 0, 0x90, 60, 100}});

class DirectoryUntouchedTest : public testing::Test {
 protected:
  DirectoryUntouchedTest() {
    WriteFile(dir / "song.mid", kSong);
    WriteFile(dir / "cut.mid", kCutOff);
    WriteFile(dir / "tmpfile", std::string("t 0 60 ; the user's own tmpfile\n"));
    WriteFile(dir / "notes.txt", std::string("unrelated\n"));
    WriteFile(dir / "other.sco", std::string("; another score\ne\n"));
    WriteFile(dir / "tarveno.hdr", std::string("; header copied into the score\n"));
    fs::create_directory(dir / "samples");
    WriteFile(dir / "samples" / "keep.wav", std::string("RIFF"));
  }

  // Runs the program in the directory and returns its exit status.
  int Run(const std::string& midi) {
    std::string command = "cd '" + dir.path().string() + "' && '" + TARVENO_BINARY + "' " + midi +
                          " </dev/null >/dev/null";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
  }

  // Every file of `before` is unchanged unless it is allowed to change, and
  // the files that appeared are exactly `created`.
  void ExpectOnlyChanges(const std::map<std::string, FileState>& before, const std::set<std::string>& allowed,
                         const std::set<std::string>& created) {
    std::map<std::string, FileState> after = Snapshot(dir.path());
    for (const auto& [name, state] : before) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(after.count(name)) << "removed";
      if (!allowed.count(name)) {
        EXPECT_TRUE(after.at(name) == state) << "changed";
      }
    }
    std::set<std::string> appeared;
    for (const auto& entry : after)
      if (!before.count(entry.first)) appeared.insert(entry.first);
    EXPECT_EQ(appeared, created);
  }

  TempDir dir;
  ScopedEnv noConfig{"TARVENO", nullptr};
  ScopedEnv noSamples{"SSDIR", nullptr};
};

TEST_F(DirectoryUntouchedTest, NormalRunWritesOnlyItsOutputAndTheMissingDefaults) {
  const std::string tmpfile = ReadFile(dir / "tmpfile");
  auto before = Snapshot(dir.path());
  ASSERT_EQ(Run("song.mid"), 0);
  ExpectOnlyChanges(before, {}, {"song.sco", "song.orc", "tarveno.pro", "tarveno.cps", "tarveno.gmi"});
  EXPECT_EQ(ReadFile(dir / "tmpfile"), tmpfile);

  // A second run finds its defaults and rewrites only its score and orchestra.
  before = Snapshot(dir.path());
  ASSERT_EQ(Run("song.mid"), 0);
  ExpectOnlyChanges(before, {"song.sco", "song.orc"}, {});
}

TEST_F(DirectoryUntouchedTest, CutOffRunWritesOnlyItsOutputAndTheMissingDefaults) {
  auto before = Snapshot(dir.path());
  ASSERT_EQ(Run("cut.mid"), 1);
  ExpectOnlyChanges(before, {}, {"cut.sco", "cut.orc", "tarveno.pro", "tarveno.cps", "tarveno.gmi"});

  before = Snapshot(dir.path());
  ASSERT_EQ(Run("cut.mid"), 1);
  ExpectOnlyChanges(before, {"cut.sco", "cut.orc"}, {});
  EXPECT_NE(ReadFile(dir / "cut.sco").find("\n; unexpected end of midifile\n"), std::string::npos);
}

}  // namespace
