// Orchestras and scores written by the orchestra subsystem, rendered by Csound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "orchestra/writer.h"
#include "tests/orchestra/orchestra_test_support.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using namespace soundfiles;

bool CsoundInstalled() { return std::system("command -v csound >/dev/null 2>&1") == 0; }

// The largest absolute 16-bit sample of a WAV file's "data" chunk.
int Peak(const std::string& file) {
  std::size_t at = file.find("data", 12);
  if (at == std::string::npos || at + 8 > file.size()) return -1;
  int peak = 0;
  for (std::size_t i = at + 8; i + 1 < file.size(); i += 2) {
    int v = int16_t(uint8_t(file[i]) | (uint8_t(file[i + 1]) << 8));
    peak = std::max(peak, std::abs(v));
  }
  return peak;
}

class Render : public OrchestraTest {
 protected:
  void SetUp() override {
    if (!CsoundInstalled()) GTEST_SKIP() << "csound is not on PATH";
    OrchestraTest::SetUp();
    cwd = std::make_unique<fixtures::InDirectory>(dir.path());
    run.settings.nameOfOrc = "test.orc";
    run.settings.kr = 4410;
    run.settings.ksmps = 10;
    run.score = std::fopen("test.sco", "w");
    ASSERT_NE(run.score, nullptr);
  }
  void TearDown() override {
    if (run.score) std::fclose(run.score);
  }

  // Ends the score with the notes given and renders; checks that Csound ran
  // without error and wrote sound.
  void RenderWith(const std::string& notes) { RenderWith(run, notes); }
  void RenderWith(RunState& r, const std::string& notes) {
    std::fputs(notes.c_str(), r.score);
    std::fputs("e\n", r.score);
    std::fclose(r.score);
    r.score = nullptr;
    ASSERT_EQ(FinishOrchestra(r), 1);
    int status = std::system("csound -d -W -o out.wav test.orc test.sco >csound.log 2>&1");
    std::string log = fixtures::ReadFile(dir / "csound.log");
    SCOPED_TRACE(fixtures::ReadFile(dir / "test.orc") + "\n----\n" + fixtures::ReadFile(dir / "test.sco") + "\n----\n" + log);
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos);
    EXPECT_EQ(log.find("ERROR"), std::string::npos);
    EXPECT_GT(Peak(fixtures::ReadFile(dir / "out.wav")), 500);
  }

  fixtures::ScopedEnv noSampleDir{"SSDIR", nullptr};
  fixtures::ScopedEnv noSoundDir{"SFDIR", nullptr};
  std::unique_ptr<fixtures::InDirectory> cwd;
};

TEST_F(Render, SineTracksInStereo) {
  for (int track : {1, 2, 4}) EXPECT_EQ(WriteOrchestra(run, track), 1);
  RenderWith("i1 0 0.5 440 10000\ni2 0.25 0.5 660 8000\ni4 0.5 0.25 220 12000\n");
}

TEST_F(Render, SineTrackInMono) {
  run.settings.nchnls = 1;
  WriteOrchestra(run, 1);
  RenderWith("i1 0 0.5 440 10000\n");
}

TEST_F(Render, MonoWavSample) {
  Put("tone.wav", wav(1, tone(22050, 1, false)));
  Track(1).sound = "tone.wav";
  WriteOrchestra(run, 1);
  RenderWith("i1 0 0.5 20000\n");
}

TEST_F(Render, StereoAiffSample) {
  Put("c4.aif", aiff(2, tone(22050, 2, true)));
  Track(1).sound = "c4.aif";
  WriteOrchestra(run, 1);
  RenderWith("i1 0 0.5 8.00 20000\n");
}

TEST_F(Render, StereoAiffSampleInMono) {
  run.settings.nchnls = 1;
  Put("c4.aif", aiff(2, tone(22050, 2, true)));
  Track(1).sound = "c4.aif";
  WriteOrchestra(run, 1);
  RenderWith("i1 0 0.5 8.00 20000\n");
}

TEST_F(Render, OrchestraFragment) {
  Put("buzz.orc", std::string(";ORC buzzing\naright\toscils\t8000, 440, 0\naleft\t= aright\n"));
  Track(1).sound = "buzz.orc";
  WriteOrchestra(run, 1);
  RenderWith("i1 0 0.5\n");
}

TEST_F(Render, PannedWavSample) {
  Put("tone.wav", wav(1, tone(22050, 1, false)));
  Track(3).sound = "tone.wav";
  Track(3).panning = 0.5;
  WriteOrchestra(run, 3);
  // The panning oscillator reads table 1, which the score must bring itself.
  RenderWith("f1 0 8192 10 1\ni3 0 0.5 20000\n");
}

TEST_F(Render, SamplesWithChunksAheadOfTheirFormat) {
  struct Case {
    const char* name;
    Bytes file;
    const char* note;
  } cases[] = {
      {"junk.wav", wav(1, tone(22050, 1, false), riffChunk("JUNK", Bytes(29, 0))), "i1 0 0.5 20000\n"},
      {"fver_c4.aif", aiff(2, tone(22050, 2, true), iffChunk("FVER", fixtures::be32(0xA2805140))), "i1 0 0.5 8.00 20000\n"},
      {"name_c4.aif", aiff(1, tone(22050, 1, true), iffChunk("NAME", text("odd"))), "i1 0 0.5 8.00 20000\n"},
  };
  std::fclose(run.score);
  run.score = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh;
    fresh.console = console.get();
    fresh.settings = run.settings;
    fresh.score = std::fopen("test.sco", "w");
    Put(c.name, c.file);
    TrackOf(fresh, 1).sound = c.name;
    WriteOrchestra(fresh, 1);
    RenderWith(fresh, c.note);
    EXPECT_NE(fixtures::ReadFile(dir / "test.orc").find("\touts\taright, a"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarveno
