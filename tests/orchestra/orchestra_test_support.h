// A run whose console and score are captured, with a temporary directory for
// the orchestra and sound files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/run.h"
#include "orchestra/writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/kind_job.h"
#include "tests/support/sound_files.h"

namespace tarveno {

class OrchestraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.project.streams.console = console.get();
    run.project.streams.score.file.stream = score.get();
    run.project.settings.sr = 44100;
    run.project.settings.nchnls = 2;
    run.project.settings.nameOfOrc = (dir / "test.orc").string();
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Put(const std::string& name, const fixtures::Bytes& bytes) const {
    fixtures::WriteFile(dir / name, bytes);
    return Path(name);
  }
  std::string Put(const std::string& name, const std::string& text) const {
    fixtures::WriteFile(dir / name, text);
    return Path(name);
  }
  // The orchestra as the end of the run leaves it.
  std::string Orchestra() {
    FinishOrchestra(run.orchestra.state, run.project.settings.nameOfOrc, run.project.streams.console);
    return fixtures::ReadFile(dir / "test.orc");
  }
  TrackRecord& Track(int n) { return run.project.trackTable.Of(n); }
  void SetSuccession(int n, std::initializer_list<ParameterKind> kinds) {
    Track(n).succession.fill(KIND_NONE);
    int slot = 0;
    for (ParameterKind k : kinds) Track(n).succession[slot++] = k;
  }

  fixtures::TempDir dir;
  fixtures::CapturedStream console, score;
  RunState run;
};

}  // namespace tarveno
