// The SoundFont kind: found by its RIFF form, not by its name; one engine
// and one load per SoundFont whatever the number of its tracks; the
// parameters its notes carry; the fall-back of a file that is no SoundFont.
#include <gtest/gtest.h>

#include "tests/orchestra/orchestra_test_support.h"
#include "tests/support/soundfont_bytes.h"

namespace tarveno {
namespace {

using fixtures::Bytes;

// A small bank that fluidsynth loads.
std::string SoundFontForm() { return soundfonts::TinySoundFont().Build(); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

class SoundFontKind : public OrchestraTest {};

TEST_F(SoundFontKind, FormDecidesWhateverTheName) {
  std::string bank = Put("bank.dat", SoundFontForm());
  std::string fake = Put("fake.sf2", std::string("RIFF\x04\0\0\0WAVE", 12));
  Track(1).sound = bank;
  Track(2).sound = fake;
  Track(3).sound = bank;
  run.project.settings.soundFont = bank;  // track 4 names no sound of its own
  for (int t : {1, 2, 3, 4}) WriteOrchestra(run.orchestra, t);
  const std::string orc = Orchestra();
  EXPECT_EQ(Count(orc, "gifluid\tfluidEngine\t1, 1, 256, 256\n"), 1u);
  EXPECT_EQ(Count(orc, "fluidLoad\t\"" + bank + "\", gifluid, 0\n"), 1u);
  EXPECT_EQ(Count(orc, "fluidLoad"), 1u);
  // Message and output instruments above every track's instrument.
  EXPECT_NE(orc.find("\tinstr 101\n"), std::string::npos);
  EXPECT_NE(orc.find("\tinstr 102\n"), std::string::npos);
  EXPECT_EQ(Count(orc, "\tfluidQueue\t144, ichn, ikey, ivel\n"), 3u);
  EXPECT_EQ(console.text(), fake + " (loading Csound instrument)\nsoundfile >" + fake +
                                "< is no AIF, WAV, ORC, KIT or SoundFont file: track 2 plays a sine instead\n");
  for (int t : {1, 3, 4}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Track(t).succession[0], KIND_MIDINOTE);
    EXPECT_EQ(Track(t).succession[1], KIND_MIDIVELOCITY);
    EXPECT_EQ(Track(t).succession[2], KIND_CHANNEL);
    EXPECT_TRUE(Track(t).channelMessages);
    EXPECT_TRUE(Track(t).enginePedals);
  }
  EXPECT_FALSE(Track(2).channelMessages);
}

// A global SoundFont that is not there: each track that would play it is
// named and plays the sine; no engine is declared.
TEST_F(SoundFontKind, AMissingSoundFontFallsBackToTheSine) {
  const std::string gone = (dir / "gone.sf2").string();
  run.project.settings.soundFont = gone;
  for (int t : {1, 2}) WriteOrchestra(run.orchestra, t);
  const std::string orc = Orchestra();
  for (int t : {1, 2}) {
    const std::string line = "soundfile >" + gone + "< not found: track " + std::to_string(t) +
                             " plays a sine instead\n";
    EXPECT_EQ(Count(orc, "; " + line), 1u);
    EXPECT_EQ(Count(console.text(), line), 1u);
  }
  EXPECT_EQ(Count(orc, "fluid"), 0u);
  EXPECT_EQ(Count(orc, "asig\toscil\tamp, icps, "), 2u);
  EXPECT_FALSE(Track(1).channelMessages);
  EXPECT_FALSE(Track(1).enginePedals);
}

TEST_F(SoundFontKind, PresetAndVolumeOfTheTrack) {
  Track(1).sound = Put("bank.sf2", SoundFontForm());
  Track(1).soundBank = 128;
  Track(1).soundPreset = 25;
  Track(1).relVolume = 0.5;
  run.project.settings.nchnls = 1;
  WriteOrchestra(run.orchestra, 1);
  const std::string orc = Orchestra();
  EXPECT_NE(orc.find("\tfluidProgramSelect\tgifluid, ichn, gisf1, 128, 25\n"), std::string::npos);
  EXPECT_NE(orc.find("ivel\t= limit(int(p5*0.50+.5), 1, 127)\n"), std::string::npos);
  EXPECT_NE(orc.find("\n\tout\t(aleft+aright)*(igain/2)\n"), std::string::npos);
  EXPECT_NE(score.text().find("; SoundFont instrument of track 1 needs the three parameters p_midinote, "
                              "p_midivelocity and p_channel\n"),
            std::string::npos);
}

// Parameters past the three that the body reads are dropped: Csound warns at
// every note that carries more p-fields than its instrument reads.
TEST_F(SoundFontKind, NotesCarryTheKeyTheVelocityAndTheChannelAlone) {
  Track(1).sound = Put("bank.sf2", SoundFontForm());
  SetSuccession(1, {KIND_MIDINOTE, KIND_MIDIVELOCITY, KIND_CHANNEL, KIND_PCH, KIND_AMPLITUDE});
  WriteOrchestra(run.orchestra, 1);
  EXPECT_EQ(Track(1).succession[2], KIND_CHANNEL);
  EXPECT_EQ(Track(1).succession[3], KIND_NONE);
  EXPECT_EQ(Track(1).succession[4], KIND_NONE);
  EXPECT_NE(Orchestra().find("; SoundFont instrument of track 1 needs the three parameters p_midinote, "
                             "p_midivelocity and p_channel\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tarveno
