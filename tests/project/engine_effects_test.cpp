// The global keywords of the SoundFont engine's effects and tail, as the
// project-file reader takes them: the settings each line leaves, and the
// words of the line that each reads.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/project_run.h"

namespace tarveno {
namespace {

struct EffectLines {
  const char* text;
  EffectUse reverb;
  std::array<double, 4> reverbValues;
  EffectUse chorus;
  std::array<double, 4> chorusValues;
};

TEST(EngineEffects, LinesSetTheEffectsTheyName) {
  const EffectLines cases[] = {
      {"", EffectUse::Engine, {}, EffectUse::Engine, {}},
      {"reverb off\n", EffectUse::Off, {}, EffectUse::Engine, {}},
      {"reverb 0.7 0.25 100 1\n", EffectUse::Set, {0.7, 0.25, 100, 1}, EffectUse::Engine, {}},
      // Blanks of any kind part the numbers; the last line has the last word.
      {"reverb\t0\t1 0  0\nchorus 0 10 5 256\n", EffectUse::Set, {0, 1, 0, 0}, EffectUse::Set, {0, 10, 5, 256}},
      {"chorus 99 0 0.1 0\nchorus off\n", EffectUse::Engine, {}, EffectUse::Off, {}},
      {"reverb off\nreverb 1 1 1 1\n", EffectUse::Set, {1, 1, 1, 1}, EffectUse::Engine, {}},
  };
  for (const EffectLines& c : cases) {
    SCOPED_TRACE(c.text);
    fixtures::ProjectRun p;
    EXPECT_EQ(p.Read(c.text), "");
    const EngineEffects& effects = p.run.project.settings.effects;
    EXPECT_EQ(effects.reverb.use, c.reverb);
    if (c.reverb == EffectUse::Set) {
      EXPECT_EQ(effects.reverb.values, c.reverbValues);
    }
    EXPECT_EQ(effects.chorus.use, c.chorus);
    if (c.chorus == EffectUse::Set) {
      EXPECT_EQ(effects.chorus.values, c.chorusValues);
    }
  }
}

TEST(EngineEffects, TailTakesSecondsOrAuto) {
  fixtures::ProjectRun p;
  const EngineEffects& effects = p.run.project.settings.effects;
  EXPECT_FALSE(effects.tailAuto);
  EXPECT_EQ(effects.tailSeconds, 3.0);
  EXPECT_EQ(p.Read("tail 0.5\n"), "");
  EXPECT_EQ(effects.tailSeconds, 0.5);
  EXPECT_EQ(p.Read("tail auto\n"), "");
  EXPECT_TRUE(effects.tailAuto);
  EXPECT_EQ(p.Read("tail 0\n"), "");
  EXPECT_FALSE(effects.tailAuto);
  EXPECT_EQ(effects.tailSeconds, 0.0);
}

// In an orchestra section the words stay accepted with no effect.
TEST(EngineEffects, OrchestraSectionsKeepTheirEffectWords) {
  fixtures::ProjectRun p;
  EXPECT_EQ(p.Read("miditrack 1\norchestra\nreverb 2\nchorus x\nendorchestra\nendtrack\n"), "");
  EXPECT_EQ(p.run.project.settings.effects.reverb.use, EffectUse::Engine);
  EXPECT_EQ(p.run.project.settings.effects.chorus.use, EffectUse::Engine);
}

}  // namespace
}  // namespace tarveno
