// The project lines of SoundFonts: the global soundfont and a sound's
// BANK:PRESET.
#include <gtest/gtest.h>

#include "tests/support/project_run.h"

namespace tarveno {
namespace {

TEST(SoundFontKeywords, GlobalSoundFontAndPresets) {
  fixtures::ProjectRun p;
  EXPECT_EQ(p.Read("soundfont gm.sf2\n"
                   "miditrack 2\nsound piano.sf2 0:1\nendtrack\n"
                   "miditrack 3\nsound drums.sf2 128:25\nendtrack\n"
                   "miditrack 4\nsound any.sf2\nendtrack\n"),
            "");
  EXPECT_EQ(p.run.settings.soundFont, "gm.sf2");
  struct Case {
    int track;
    // A value of -1 means no bank or preset: track 4 names its file without one, and track 5 has
    // no miditrack block at all, yet Of still answers for it.
    int bank, preset;
  } cases[] = {{2, 0, 1}, {3, 128, 25}, {4, -1, -1}, {5, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    EXPECT_EQ(p.run.trackTable.Of(c.track).soundBank, c.bank);
    EXPECT_EQ(p.run.trackTable.Of(c.track).soundPreset, c.preset);
  }
}

// Banks run to 128, as 128:25 shows above, and presets to 127, so 129:0 and 0:128 are each one
// past the end. One bad half discards both numbers, but the file name stays.
TEST(SoundFontKeywords, PresetsOutOfRangeAreNone) {
  for (const char* word : {"129:0", "0:128", "1", ":5", "5:", "a:b", "-1:3", "1:2:3"}) {
    SCOPED_TRACE(word);
    // A new run for each word keeps one word's result from showing up in the next.
    fixtures::ProjectRun p;
    p.Read(std::string("miditrack 1\nsound x.sf2 ") + word + "\nendtrack\n");
    EXPECT_EQ(p.run.trackTable.Of(1).soundBank, -1);
    EXPECT_EQ(p.run.trackTable.Of(1).soundPreset, -1);
    EXPECT_EQ(p.run.trackTable.Of(1).sound, "x.sf2");
  }
}

}  // namespace
}  // namespace tarveno
