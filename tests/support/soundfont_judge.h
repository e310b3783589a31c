// A MIDI file converted with the one-line SoundFont project and rendered by
// Csound, judged against fluidsynth's render of the same file with the same
// SoundFont: band by band, by loudness envelope and by level.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/band_compare.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"

namespace soundfontjudge {

constexpr char SOUNDFONT[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class SoundFontJudge : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"csound", "fluidsynth"})
      if (!endtoend::OnPath(tool)) GTEST_SKIP() << tool << " is not on PATH";
    if (!std::filesystem::exists(SOUNDFONT)) GTEST_SKIP() << SOUNDFONT << " is not installed";
  }

  // Converts song.mid with the project, renders the score with Csound into
  // csound.wav and the MIDI file `reference` with fluidsynth into fluid.wav,
  // and compares the two; `fluidOptions` go on fluidsynth's command line.
  bands::Comparison Judge(const fixtures::Bytes& midi, const std::string& project, const fixtures::Bytes& reference,
                          const std::string& fluidOptions = "") {
    fixtures::WriteFile(dir / "song.mid", midi);
    fixtures::WriteFile(dir / "reference.mid", reference);
    fixtures::WriteFile(dir / "tarveno.pro", std::string("soundfont ") + SOUNDFONT + "\n" + project);
    EXPECT_EQ(endtoend::RunIn(dir.path(), endtoend::Quoted(TARVENO_BINARY) + " -osong.sco song.mid", "tarveno.log"), 0);
    EXPECT_EQ(endtoend::RunIn(dir.path(), "timeout 120 csound -d -m0 -W -o csound.wav song.orc song.sco", "csound.log"),
              0)
        << fixtures::ReadFile(dir / "csound.log.err");
    EXPECT_EQ(endtoend::RunIn(dir.path(),
                              "timeout 120 fluidsynth -ni " + fluidOptions + " -r 44100 -F fluid.wav " + SOUNDFONT +
                                  " reference.mid",
                              "fluidsynth.log"),
              0);
    return bands::Compare(endtoend::ReadWav(dir / "fluid.wav"), endtoend::ReadWav(dir / "csound.wav"));
  }

  static void ExpectAlike(const bands::Comparison& c) {
    std::string gaps;
    for (double gap : c.bandGaps) gaps += std::to_string(gap) + " ";
    gaps += "lag " + std::to_string(c.lag);
    EXPECT_LE(c.meanGap, 0.5) << gaps;
    EXPECT_LE(c.maxGap, 1.0) << gaps;
    EXPECT_GE(c.envelopeCorrelation, 0.99);
    EXPECT_LE(std::abs(c.levelGap), 0.5);
  }

  fixtures::TempDir dir;
};

}  // namespace soundfontjudge
