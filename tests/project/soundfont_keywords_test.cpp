// The project lines of SoundFonts: the global soundfont and a sound's
// BANK:PRESET.
#include <gtest/gtest.h>

#include "tests/support/project_run.h"
#include "tests/support/soundfont_bytes.h"

namespace tarveno {
namespace {

TEST(SoundFontKeywords, GlobalSoundFontAndPresets) {
  fixtures::ProjectRun p;
  EXPECT_EQ(p.Read("soundfont gm.sf2\n"
                   "miditrack 2\nsound piano.sf2 0:1\nendtrack\n"
                   "miditrack 3\nsound drums.sf2 128:25\nendtrack\n"
                   "miditrack 4\nsound any.sf2\nendtrack\n"),
            "");
  EXPECT_EQ(p.run.project.settings.soundFont, "gm.sf2");
  struct Case {
    int track;
    int bank, preset;
  } cases[] = {{2, 0, 1}, {3, 128, 25}, {4, -1, -1}, {5, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    EXPECT_EQ(p.run.project.trackTable.Of(c.track).soundBank, c.bank);
    EXPECT_EQ(p.run.project.trackTable.Of(c.track).soundPreset, c.preset);
  }
}

TEST(SoundFontKeywords, PresetsOutOfRangeAreNone) {
  for (const char* word : {"129:0", "0:128", "1", ":5", "5:", "a:b", "-1:3", "1:2:3"}) {
    SCOPED_TRACE(word);
    fixtures::ProjectRun p;
    p.Read(std::string("miditrack 1\nsound x.sf2 ") + word + "\nendtrack\n");
    EXPECT_EQ(p.run.project.trackTable.Of(1).soundBank, -1);
    EXPECT_EQ(p.run.project.trackTable.Of(1).soundPreset, -1);
    EXPECT_EQ(p.run.project.trackTable.Of(1).sound, "x.sf2");
  }
}

// A bad word keeps the preset of the line before; a preset that the bank's
// headers do not name falls back to the MIDI file's programs. A bank that is
// missing or broken is reported with its instrument, not here.
TEST(SoundFontKeywords, BadPresetKeepsTheEarlierOneAndAPresetNotHeldIsNone) {
  fixtures::TempDir dir;
  const std::string bank = (dir.path() / "bank.sf2").string();
  const std::string broken = (dir.path() / "broken.sf2").string();
  fixtures::WriteFile(bank, soundfonts::TinySoundFont(0, 40).Build());
  fixtures::WriteFile(broken, soundfonts::TinySoundFont(0, 40).Build().substr(0, 100));
  fixtures::ProjectRun p;
  const std::string at = p.NextAt(3);
  EXPECT_EQ(p.Read("miditrack 1\nsound " + bank + " 0:40\nsound " + bank + " 12\nendtrack\n"),
            at + "sound takes a SoundFont and a preset BANK:PRESET, bank 0 to 128 and preset 0 to 127: '12'\n");
  EXPECT_EQ(p.run.project.trackTable.Of(1).soundPreset, 40);
  const std::string at2 = p.NextAt(2);
  EXPECT_EQ(p.Read("miditrack 2\nsound " + bank + " 0:41\nendtrack\n"),
            at2 + "sound " + bank + " does not hold preset 0:41: the track plays its MIDI file's programs instead\n");
  EXPECT_EQ(p.run.project.trackTable.Of(2).soundBank, -1);
  EXPECT_EQ(p.Read("miditrack 3\nsound " + broken + " 0:41\nendtrack\nmiditrack 4\nsound gone.sf2 1:2\nendtrack\n"),
            "");
  EXPECT_EQ(p.run.project.trackTable.Of(3).soundPreset, 41);
  EXPECT_EQ(p.run.project.trackTable.Of(4).soundBank, 1);
}

}  // namespace
}  // namespace tarveno
