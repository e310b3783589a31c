// A drum track played through a kit of three samples, converted by the built
// program and rendered by Csound: each sample sounds whole at its notes, at
// its pitch, level and channels; keys without a sample stay silent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;
using soundfiles::aiff;
using soundfiles::le16;
using soundfiles::wav;

constexpr int kRate = 44100;
constexpr uint32_t kSampleFrames = kRate * 3 / 10;  // 0.3 s, three times the notes' 0.1 beat

// A sine burst of 16-bit frames, each channel at its own amplitude.
Bytes Burst(double hz, std::vector<int> amplitudes, bool bigEndian) {
  Bytes out;
  for (uint32_t i = 0; i < kSampleFrames; ++i) {
    double s = std::sin(2 * 3.141592653589793 * hz * i / kRate);
    for (int amplitude : amplitudes) {
      Bytes b = bigEndian ? be16(uint16_t(int16_t(amplitude * s))) : le16(uint16_t(int16_t(amplitude * s)));
      out.insert(out.end(), b.begin(), b.end());
    }
  }
  return out;
}

constexpr double kKick = 220, kSnare = 550, kHat = 1320;

// Keys 36, 38 and 42 have samples; 40 has no line, 46 names a missing file.
const char* const kKit =
    ";KIT three sine bursts\n"
    "# a note name, a General MIDI name and a number\n"
    "Bass_Drum_1 kick.wav\n"
    "d3 snare.aif 0.5\n"
    "42 hat.wav\n"
    "46 gone.wav\n";

// One note a beat (a tempo of 60 quarter notes a minute: a beat is a second),
// 10 of 96 ticks long.
Bytes Pattern() {
  Bytes events = ev(0, tempo(1000000));
  int keys[] = {36, 38, 42, 40, 46, 36};
  int velocities[] = {127, 127, 127, 127, 127, 64};
  for (int i = 0; i < 6; ++i)
    events = cat({events, ev(i == 0 ? 0 : 86, noteOn(9, keys[i], velocities[i])), ev(10, noteOff(9, keys[i], 0))});
  return cat({header(0, 1, 96), trk({events, ev(0, endOfTrack())})});
}

struct Expected {
  double hz;
  double left, right;  // amplitudes in the two output channels (mono: left)
};

TEST(KitRender, EachSampleSoundsWholeAtItsNotes) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  ScopedEnv noSampleDir("SSDIR", nullptr), noSoundDir("SFDIR", nullptr), noConfig("TARVENO", nullptr);
  for (int nchnls : {2, 1}) {
    SCOPED_TRACE(nchnls);
    TempDir dir;
    std::filesystem::create_directory(dir / "kit");
    WriteFile(dir / "kit" / "drums.kit", std::string(kKit));
    WriteFile(dir / "kit" / "kick.wav", wav(1, Burst(kKick, {16000}, false)));
    WriteFile(dir / "kit" / "snare.aif", aiff(1, Burst(kSnare, {16000}, true)));
    WriteFile(dir / "kit" / "hat.wav", wav(2, Burst(kHat, {16000, 8000}, false)));
    WriteFile(dir / "drums.mid", Pattern());
    // The global parameters are the kit's to replace.
    WriteFile(dir / "tarveno.pro", "sr 44100\nkr 4410\nksmps 10\nnchnls " + std::to_string(nchnls) +
                                       "\ngivol 0.5\np_pch\np_maxamplitude 32000\n"
                                       "miditrack 1\nsound kit/drums.kit\nendtrack\n");
    ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " drums.mid", "console.txt"), 0);
    const std::string console = ReadFile(dir / "console.txt");
    EXPECT_NE(console.find("kit sample >kit/gone.wav< not found: key 46 stays silent\n"), std::string::npos) << console;
    int status = RunIn(dir.path(), "csound -d -W -o out.wav drums.orc drums.sco", "csound.log");
    const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    const endtoend::WavAudio out = endtoend::ReadWav(dir / "out.wav");
    ASSERT_EQ(out.channels, nchnls);
    // givol 0.5 times the gain, velocity/127 and the sample's own amplitude;
    // a stereo sample in mono is the mean of its channels.
    const Expected beats[] = {
        {kKick, 8000, 8000},
        {kSnare, 4000, 4000},
        {kHat, nchnls == 2 ? 8000.0 : 6000.0, 4000},
        {0, 0, 0},
        {0, 0, 0},
        {kKick, 8000 * 64 / 127.0, 8000 * 64 / 127.0},
    };
    for (int beat = 0; beat < 6; ++beat) {
      SCOPED_TRACE(beat);
      // From after the MIDI note's end (0.104 s) to before the sample's (0.3 s).
      const std::size_t from = std::size_t(beat * kRate + kRate * 12 / 100),
                        to = std::size_t(beat * kRate + kRate * 28 / 100);
      if (beats[beat].hz == 0) {
        EXPECT_EQ(out.Peak(std::size_t(beat * kRate), std::size_t((beat + 1) * kRate)), 0);
        continue;
      }
      for (int channel = 0; channel < nchnls; ++channel) {
        SCOPED_TRACE(channel);
        const double level = channel == 0 ? beats[beat].left : beats[beat].right;
        for (double hz : {kKick, kSnare, kHat}) {
          const double measured = endtoend::ToneAmplitude(out, channel, hz, from, to);
          if (hz == beats[beat].hz) EXPECT_NEAR(measured, level, 0.03 * level) << hz;
          else EXPECT_LT(measured, 0.02 * level) << hz;
        }
      }
      // Nothing sounds in the gap after the sample.
      EXPECT_EQ(out.Peak(std::size_t(beat * kRate + kRate * 31 / 100), std::size_t((beat + 1) * kRate)), 0);
    }
  }
}

// --- Csound's console and the instruments of channels ------------------------

// The kit and its samples of the test above, in kit/ below `dir`.
void WriteKit(const std::filesystem::path& dir) {
  std::filesystem::create_directory(dir / "kit");
  WriteFile(dir / "kit" / "drums.kit", std::string(kKit));
  WriteFile(dir / "kit" / "kick.wav", wav(1, Burst(kKick, {16000}, false)));
  WriteFile(dir / "kit" / "snare.aif", aiff(1, Burst(kSnare, {16000}, true)));
  WriteFile(dir / "kit" / "hat.wav", wav(2, Burst(kHat, {16000, 8000}, false)));
}

// Renders song.orc and song.sco; Csound's console, checked for errors.
std::string RenderSong(const TempDir& dir) {
  int status = RunIn(dir.path(), "csound -d -W -o out.wav song.orc song.sco", "csound.log");
  const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  return log;
}

// Project parameters beyond the key and the velocity do not reach the kit's
// notes, which Csound would warn of at every note.
TEST(KitRender, CsoundWarnsOfNoNote) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  ScopedEnv noSampleDir("SSDIR", nullptr), noSoundDir("SFDIR", nullptr), noConfig("TARVENO", nullptr);
  TempDir dir;
  WriteKit(dir.path());
  Bytes notes = ev(0, tempo(250000));
  for (int i = 0; i < 48; ++i) notes = cat({notes, ev(0, noteOn(9, 36 + i % 3 * 3, 100)), ev(24, noteOff(9, 36, 0))});
  WriteFile(dir / "song.mid", cat({header(0, 1, 96), trk({notes, ev(0, endOfTrack())})}));
  WriteFile(dir / "tarveno.pro",
            "sr 44100\nkr 4410\nksmps 10\np_midinote\np_midivelocity\np_channel\np_midirelease\n"
            "miditrack 1\nsound kit/drums.kit\nendtrack\n");
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
  const std::string log = RenderSong(dir);
  EXPECT_EQ(log.find("p-fields"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_GT(endtoend::ReadWav(dir / "out.wav").Peak(0, kRate), 4000);
}

// Channel 2 of track 1 would have instr 2, which track 2 has: the kit that
// `channelsound` gives it is not written, and the channel's notes play track
// 2's sine. At 60 quarter notes a minute: track 1 plays key 69 on channel 1
// at 0 s, key 36 on channel 2 at 1 s; track 2 key 57 at 2 s, each note half a
// second long. The default table gives key k 440 * 2^((k - 45) / 12) Hz.
TEST(KitRender, AChannelSoundLeavesAnotherTracksInstrument) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  ScopedEnv noSampleDir("SSDIR", nullptr), noSoundDir("SFDIR", nullptr), noConfig("TARVENO", nullptr);
  TempDir dir;
  WriteKit(dir.path());
  const Bytes end = ev(0, endOfTrack());
  WriteFile(dir / "song.mid", cat({header(1, 3, 96), trk({ev(0, tempo(1000000)), end}),
                                   trk({ev(0, noteOn(0, 69, 100)), ev(48, noteOff(0, 69, 0)),
                                        ev(48, noteOn(1, 36, 100)), ev(48, noteOff(1, 36, 0)), end}),
                                   trk({ev(192, noteOn(0, 57, 100)), ev(48, noteOff(0, 57, 0)), end})}));
  WriteFile(dir / "tarveno.pro",
            "sr 44100\nkr 4410\nksmps 10\nnchnls 1\nchannelsplitting\n"
            "miditrack 1\nchannelsound 2 kit/drums.kit\nendtrack\n");
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
  const std::string console = ReadFile(dir / "console.txt");
  EXPECT_NE(console.find("track 1: instr 2 of channel 2 is another instrument, which plays its notes\n"),
            std::string::npos)
      << console;
  const std::string orc = ReadFile(dir / "song.orc");
  EXPECT_EQ(orc.find("\tinstr 2\n"), orc.rfind("\tinstr 2\n")) << orc;
  EXPECT_EQ(orc.find("drum kit"), std::string::npos) << orc;
  RenderSong(dir);
  const endtoend::WavAudio out = endtoend::ReadWav(dir / "out.wav");
  struct Beat {
    double second, hz;
  } beats[] = {{0, 1760}, {1, 440 * std::pow(2.0, -9 / 12.0)}, {2, 880}};
  for (const Beat& beat : beats) {
    SCOPED_TRACE(beat.second);
    const std::size_t from = std::size_t((beat.second + 0.1) * kRate), to = std::size_t((beat.second + 0.4) * kRate);
    const double level = out.Amplitude({0}, beat.hz, from, to);
    EXPECT_GT(level, 2000);
    EXPECT_LT(out.Amplitude({0}, kKick, from, to), 0.02 * level);
  }
}

}  // namespace
