// `concertpitch`: the note parameters, the note comments and the note names
// of the project file, the kits and the AIFF samples count MIDI key 69 as
// 440 Hz and key 60 as C4 (Csound's 8.00); without it they stay as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "midi/note_statement.h"
#include "orchestra/instruments.h"
#include "orchestra/kit.h"
#include "project/pitch_tables.h"
#include "project/sections.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"
#include "tests/support/project_run.h"

namespace tarveno {
namespace {

using fixtures::MidiRun;

// One note of channel 1, a quarter note long, with p_pch and p_cps.
std::string Statement(bool concertPitch, int key, int transpose = 0) {
  MidiRun m;
  m.run().midi.cursor.qticks = 480;
  m.run().project.settings.concertPitch = concertPitch;
  m.run().project.cpsTable = EqualTemperedCps;
  m.record().succession = {KIND_PCH, KIND_CPS};
  m.record().transpose = transpose;
  NoteStatement(m.run().midi, 0, 0.0, 480.0, key, 100);
  FlushScore(m.run().project.streams.score);
  return m.score();
}

TEST(ConcertPitch, PitchFrequencyAndNameOfTheNote) {
  struct Case {
    const char* name;
    bool concert;
    int key, transpose;
    const char* parameters;  // p4 p5 and the comment
  };
  // clang-format off
  const Case cases[] = {
      {"key 69 at 440 Hz",            true,  69, 0,   "  8.09   440.00000 ;  A4 ch01 \n"},
      {"middle C is 8.00",            true,  60, 0,   "  8.00   261.62557 ;  C4 ch01 \n"},
      {"the table's first entry",     true,  24, 0,   "  5.00    32.70320 ;  C1 ch01 \n"},
      {"below the table",             true,  21, 0,   "  4.09    27.50000 ;  A0 ch01 \n"},
      {"key 0",                       true,   0, 0,   "  3.00     8.17580 ;  C-1 ch01 \n"},
      {"the transposed note",         true,  81, -12, "  8.09   440.00000 ;  A5 ch01 \n"},
      {"without it: the seed's",      false, 69, 0,   "  5.09  1760.00000 ;  A3 ch01 \n"},
      {"without it, middle C",        false, 60, 0,   "  5.00  1046.50226 ;  C3 ch01 \n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Statement(c.concert, c.key, c.transpose), std::string("i01    0.00000   1.0000") + c.parameters);
  }
}

// p_midinote writes the MIDI key itself with concert pitch, so that
// cpsmidinn(p4) sounds the key, and the kit and SoundFont instruments take
// p4 as it is; without it the key plus 24.
TEST(ConcertPitch, MidiNoteIsTheKeyItself) {
  for (bool concert : {true, false}) {
    SCOPED_TRACE(concert);
    MidiRun m;
    m.run().midi.cursor.qticks = 480;
    m.run().project.settings.concertPitch = concert;
    m.record().succession = {KIND_MIDINOTE};
    NoteStatement(m.run().midi, 0, 0.0, 480.0, 60, 100);
    FlushScore(m.run().project.streams.score);
    EXPECT_EQ(m.score(),
              concert ? "i01    0.00000   1.0000  60 ;  C4 ch01 \n" : "i01    0.00000   1.0000  84 ;  C3 ch01 \n");
    fixtures::CapturedStream orc;
    WriteNoteKey(orc.get(), m.run().project.settings);
    EXPECT_EQ(orc.text(), concert ? "ikey\t= p4\n" : "ikey\t= p4-24\n");
  }
}

TEST(ConcertPitch, TheKeywordAndTheNoteNamesOfTheProject) {
  fixtures::ProjectRun p;
  EXPECT_EQ(p.Read("miditrack 3\nscore\nlowest c4\nhighest f#2\nendscore\nendtrack\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(3).lowest, 48);  // read before the keyword
  EXPECT_FALSE(p.run.project.settings.concertPitch);
  EXPECT_EQ(p.Read("concertpitch\nmiditrack 3\nscore\nlowest c4\nhighest f#2\nendscore\nendtrack\n"), "");
  EXPECT_TRUE(p.run.project.settings.concertPitch);
  EXPECT_EQ(p.run.project.trackTable.Of(3).lowest, 60);
  EXPECT_EQ(p.run.project.trackTable.Of(3).highest, 42);
  EXPECT_EQ(p.Read("concertpitch off\n"), "");
  EXPECT_FALSE(p.run.project.settings.concertPitch);
}

TEST(ConcertPitch, NoteNamesOfKitsAndSamples) {
  EXPECT_EQ(ParseNoteValue("c4", true), 60);
  EXPECT_EQ(ParseNoteValue("a0", true), 21);
  EXPECT_EQ(ParseNoteValue("b9", true), 131);
  EXPECT_EQ(KitKey("c2", true), 36);
  EXPECT_EQ(KitKey("c2"), 24);
  fixtures::CapturedStream console;
  EXPECT_EQ(BaseNoteFromName(console.get(), "bass_c2.aiff", true), 36);
  EXPECT_EQ(BaseNoteFromName(console.get(), "c4piano.aiff", true), 60);
  EXPECT_EQ(BaseNoteFromName(console.get(), "pad.aiff", true), DEFAULT_BASE_NOTE);
  EXPECT_EQ(console.text(),
            "bass_c2.aiff = 36 (c2 at end of samplename's prefix)\n"
            "c4piano.aiff = 60 (note at beginning of samplename's prefix)\n"
            "pad.aiff = 36 (default, no match)\n");
}

}  // namespace
}  // namespace tarveno
