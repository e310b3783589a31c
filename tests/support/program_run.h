// The built program run as a user runs it, in a directory of its own under a
// timeout, and what it leaves there: exit status, console text, files and
// temporary names left behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"

namespace fixtures {

// A conductor and one track of three notes, and a score it may replace.
inline const Bytes kSong =
    cat({header(1, 2, 96), trk({ev(0, tempo(500000)), ev(0, endOfTrack())}),
         trk({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)), ev(0, noteOn(0, 62, 90)), ev(96, noteOff(0, 62, 0)),
              ev(0, noteOn(0, 64, 80)), ev(96, noteOff(0, 64, 0)), ev(0, endOfTrack())})});

inline const std::string kEarlierScore =
    "; an earlier score\ni1 0 1 440\n; conversion took 0 seconds\n\n; end of score\ne\n";

struct Outcome {
  int status;
  std::string console;
};

// Every file below `dir` with its contents.
inline std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), dir).string()] = ReadFile(entry.path());
  return files;
}

// Files that a run's temporary names would leave behind.
inline std::vector<std::string> Leftovers(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.path().filename().string().rfind(".tarveno-", 0) == 0) names.push_back(entry.path().string());
  return names;
}

// A score that ends with its trailer, an orchestra that ends with an instrument.
inline bool Complete(const std::filesystem::path& output) {
  const std::string text = ReadFile(output);
  const std::string end = output.extension() == ".sco" ? "\n; end of score\ne\n" : "\n\tendin\n\n";
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A test of the program without a configuration or sample directory.
class ProgramTest : public testing::Test {
 protected:
  // Runs the program with `args` in `dir`; `env` comes before the command, as
  // in "TARVENO=disk ".
  Outcome Run(const TempDir& dir, const std::string& args, const std::string& env = "") {
    return RunCommand(dir, env + "timeout 20 " + endtoend::Quoted(TARVENO_BINARY) + " " + args);
  }
  Outcome RunCommand(const TempDir& dir, const std::string& command) {
    const std::string log = (logs / "console").string();
    int status = endtoend::RunIn(dir.path(), command, log);
    return {status, ReadFile(log)};
  }
  static void ExpectNoLeftovers(const TempDir& dir) { EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{}); }

  TempDir logs;
  ScopedEnv noConfig{"TARVENO", nullptr};
  ScopedEnv noSamples{"SSDIR", nullptr};
};

}  // namespace fixtures
