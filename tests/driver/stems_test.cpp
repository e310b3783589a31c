// Stems: with `stems` the .csd writes one WAV file per track (per channel
// instrument with channelsplitting) beside the mix in the same Csound run.
// The renders are measured: the stems add up to the mix, and each stem holds
// its own track's pitch and none of the others'.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "orchestra/stems.h"
#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;
using endtoend::WavAudio;
namespace fs = std::filesystem;

constexpr char SOUNDFONT[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kDivision = 96;

TEST(StemNames, FollowTheScoreTheTrackNumberAndTheCleanedName) {
  struct Case {
    const char* name;
    std::string score, trackName;
    int track, channel;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"plain", "song.sco", "Melody", 1, -1, "song-01-Melody.wav"},
      {"directory of the score left out", "out/song.sco", "Melody", 12, -1, "song-12-Melody.wav"},
      {"no name", "song.sco", "", 7, -1, "song-07.wav"},
      {"track 100 in three digits", "song.sco", "", 100, -1, "song-100.wav"},
      {"a run of other characters is one _", "song.sco", "Bass & Low", 2, -1, "song-02-Bass_Low.wav"},
      {"directory parts", "song.sco", "../../etc/passwd", 3, -1, "song-03-etc_passwd.wav"},
      {"quotes and a semicolon", "song.sco", "\"Lead\"; 2", 4, -1, "song-04-Lead_2.wav"},
      {"UTF-8 bytes", "song.sco", "M\xc3\xa9lodie", 5, -1, "song-05-M_lodie.wav"},
      {"name ends at a NUL", "song.sco", std::string("Lead\0junk", 9), 6, -1, "song-06-Lead.wav"},
      {"only unsafe characters", "song.sco", "***", 8, -1, "song-08.wav"},
      {"a channel instrument's stem", "song.sco", "Keys", 1, 2, "song-01-Keys-ch03.wav"},
      {"score beginning with '-' and holding a blank", "-my song.sco", "-rf", 9, 15, "my_song-09-rf-ch16.wav"},
      {"score of unsafe characters alone", "\"\".sco", "", 1, -1, "stem-01.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tarveno::StemFileName(c.score, c.track, c.trackName, c.channel), c.file);
  }
}

// --- renders ----------------------------------------------------------------------

struct Tone {
  int channel, key;
  const char* name;  // the track name event; nullptr for none
  int program = 0;
};

// Format 1 at a quarter note a second: a conductor, then one track per tone,
// each holding its key for two beats from beat 0, so that all sound at once.
Bytes TonesAtOnce(const std::vector<Tone>& tones) {
  Bytes file = cat({header(1, int(tones.size()) + 1, kDivision), trk({ev(0, tempo(1000000)), ev(0, endOfTrack())})});
  for (const Tone& t : tones) {
    Bytes name = t.name ? meta(0x03, Bytes(t.name, t.name + std::strlen(t.name))) : Bytes{};
    Bytes events = cat({t.name ? ev(0, name) : Bytes{}, ev(0, {uint8_t(0xC0 | t.channel), uint8_t(t.program)})});
    file = cat({file, trk({events, ev(0, noteOn(t.channel, t.key, 110)),
                           ev(2 * kDivision, noteOff(t.channel, t.key, 0)), ev(0, endOfTrack())})});
  }
  return file;
}

double Hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

double Rms(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

class StemRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
    fs::create_directory(dir / "out");
  }

  // Converts song.mid into OUT/song.sco and OUT/song.csd with the project
  // and renders the .csd in OUT, as a user does.
  void ConvertAndRender(const Bytes& midi, const std::string& project, const std::string& out = "out") {
    fs::create_directories(dir / out);
    WriteFile(dir / "song.mid", midi);
    WriteFile(dir / "tarveno.pro", project);
    ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " -o" + out + "/song.sco song.mid", "tarveno.log"), 0)
        << ReadFile(dir / "tarveno.log");
    ASSERT_EQ(RunIn(dir / out, "timeout 120 csound song.csd", "csound.log"), 0)
        << ReadFile(dir / out / "csound.log.err");
  }

  WavAudio Wav(const std::string& name, const std::string& out = "out") { return endtoend::ReadWav(dir / out / name); }

  // The stems' sum against the mix: how far below the mix's RMS the RMS of
  // their difference lies, in dB.
  static double SumGapDb(const WavAudio& mix, const std::vector<WavAudio>& stems) {
    std::vector<double> rest(mix.samples.begin(), mix.samples.end());
    for (const WavAudio& stem : stems) {
      EXPECT_EQ(stem.channels, mix.channels);
      EXPECT_EQ(stem.samples.size(), mix.samples.size());
      for (std::size_t i = 0; i < std::min(rest.size(), stem.samples.size()); ++i) rest[i] -= stem.samples[i];
    }
    std::vector<double> whole(mix.samples.begin(), mix.samples.end());
    return 20.0 * std::log10(Rms(whole) / std::max(Rms(rest), 1e-9));
  }

  // Each stem, over the two beats the tones sound, holds its own tone and the
  // others at least `margin` times weaker.
  static void ExpectOwnTonesOnly(const std::vector<WavAudio>& stems, const std::vector<double>& hz, double margin) {
    for (std::size_t s = 0; s < stems.size(); ++s) {
      const std::size_t rate = std::size_t(stems[s].sampleRate);
      const double own = endtoend::ToneAmplitude(stems[s], 0, hz[s], rate / 4, 2 * rate);
      EXPECT_GT(own, 50.0) << "stem " << s + 1;
      for (std::size_t k = 0; k < hz.size(); ++k) {
        if (k == s) continue;
        const double other = endtoend::ToneAmplitude(stems[s], 0, hz[k], rate / 4, 2 * rate);
        EXPECT_LT(other * margin, own) << "stem " << s + 1 << " holds " << hz[k] << " Hz";
      }
    }
  }

  TempDir dir;
};

// Built-in sines and a WAV sample of 440 Hz (which plays at its own pitch),
// following the controllers: the names come from the track name events, the
// project's `name` first; an earlier file of a stem's name is replaced; no
// stem lands outside the .csd's directory, whatever a track is called.
TEST_F(StemRender, SineAndSampleTracksAddUpToTheMixAndStayApart) {
  WriteFile(dir / "out" / "song-01-Melody.wav", std::string("not a sound file"));
  WriteFile(dir / "a440.wav", soundfiles::wav(1, soundfiles::tones(3 * 44100, {440}, false)));
  ConvertAndRender(
      TonesAtOnce({{0, 57, "Melody"}, {1, 64, "../Bass & Low"}, {2, 72, "Ignored"}, {3, 60, "Sample"}}),
      "stems\nnameofcsd\nconcertpitch\ncontrollers\nmiditrack 3\nname Solo\nendtrack\nmiditrack 4\nsound " +
          (dir / "a440.wav").string() + "\nendtrack\n");
  const std::vector<std::string> names = {"song-01-Melody.wav", "song-02-Bass_Low.wav", "song-03-Solo.wav",
                                          "song-04-Sample.wav"};
  for (const std::string& name : names)
    EXPECT_NE(ReadFile(dir / "tarveno.log").find("\tstem\t\t: " + name + "\n"), std::string::npos) << name;
  std::vector<WavAudio> stems;
  for (const std::string& name : names) stems.push_back(Wav(name));
  const WavAudio mix = Wav("song.wav");
  ASSERT_GT(mix.Frames(), 0u);
  EXPECT_GE(SumGapDb(mix, stems), 60.0);
  ExpectOwnTonesOnly(stems, {Hz(57), Hz(64), Hz(72), 440.0}, 100.0);
  EXPECT_FALSE(fs::exists(dir / "out" / "song-01-Melody.wav~"));
  std::vector<std::string> outside;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".wav" && entry.path().filename() != "a440.wav")
      outside.push_back(entry.path().filename().string());
  EXPECT_TRUE(outside.empty()) << outside.front();
}

// With channelsplitting each channel's instrument has a stem of its own, in
// mono as the mix is.
TEST_F(StemRender, ChannelInstrumentsHaveStemsOfTheirOwn) {
  const Bytes midi = cat({header(0, 1, kDivision),
                          trk({ev(0, tempo(1000000)), ev(0, noteOn(0, 60, 110)), ev(0, noteOn(3, 67, 110)),
                               ev(2 * kDivision, noteOff(0, 60, 0)), ev(0, noteOff(3, 67, 0)), ev(0, endOfTrack())})});
  ConvertAndRender(midi, "stems\nnameofcsd\nconcertpitch\nnchnls 1\nchannelsplitting\n");
  const std::vector<WavAudio> stems = {Wav("song-01-ch01.wav"), Wav("song-01-ch04.wav")};
  const WavAudio mix = Wav("song.wav");
  ASSERT_EQ(mix.channels, 1);
  EXPECT_GE(SumGapDb(mix, stems), 60.0);
  ExpectOwnTonesOnly(stems, {Hz(60), Hz(67)}, 100.0);
}

// SoundFont tracks: each plays an engine of its own, whose output is its
// stem, and the mix is their sum.
TEST_F(StemRender, SoundFontTracksAddUpToTheMixAndStayApart) {
  if (!fs::exists(SOUNDFONT)) GTEST_SKIP() << SOUNDFONT << " is not installed";
  // Keys whose partials keep clear of each other's fundamentals.
  const std::vector<int> keys = {60, 66, 75};
  // Organs, whose level holds while the key is down, and a givol that sets
  // the mix well above the 16-bit steps in which each file is rounded.
  constexpr int ORGAN = 16;
  ConvertAndRender(
      TonesAtOnce({{0, keys[0], "Organ", ORGAN}, {1, keys[1], nullptr, ORGAN}, {2, keys[2], "Third", ORGAN}}),
      std::string("stems\nnameofcsd\ngivol 1.5\nsoundfont ") + SOUNDFONT + "\n");
  const std::vector<WavAudio> stems = {Wav("song-01-Organ.wav"), Wav("song-02.wav"), Wav("song-03-Third.wav")};
  const WavAudio mix = Wav("song.wav");
  ASSERT_GT(mix.Frames(), 0u);
  EXPECT_GE(SumGapDb(mix, stems), 60.0);
  ExpectOwnTonesOnly(stems, {Hz(keys[0]), Hz(keys[1]), Hz(keys[2])}, 10.0);
}

// A track that sets a channel's program and plays no note, as many files'
// first track does: each engine takes every track's channel messages, so the
// notes of that channel in another track play the program it set, and the
// stems' mix is the mix of the one engine within 40 dB.
TEST_F(StemRender, EachEngineTakesEveryTracksChannelMessages) {
  if (!fs::exists(SOUNDFONT)) GTEST_SKIP() << SOUNDFONT << " is not installed";
  constexpr int ORGAN = 16;
  const Bytes midi =
      cat({header(1, 4, kDivision), trk({ev(0, tempo(1000000)), ev(0, endOfTrack())}),
           trk({ev(0, {0xC0, ORGAN}), ev(0, control(0, 7, 90)), ev(0, endOfTrack())}),
           trk({ev(kDivision / 4, noteOn(0, 60, 100)), ev(kDivision, noteOff(0, 60, 0)), ev(0, endOfTrack())}),
           trk({ev(kDivision / 4, noteOn(1, 67, 100)), ev(kDivision, noteOff(1, 67, 0)), ev(0, endOfTrack())})});
  const std::string project = std::string("nameofcsd\nsoundfont ") + SOUNDFONT + "\n";
  ConvertAndRender(midi, project, "one");
  ConvertAndRender(midi, "stems\n" + project, "stems");
  const WavAudio one = Wav("song.wav", "one");
  const WavAudio engines = Wav("song.wav", "stems");
  ASSERT_GT(one.Frames(), 0u);
  EXPECT_GE(SumGapDb(one, {engines}), 40.0);
}

// A stem whose file would be a sample that the orchestra plays is left out,
// with a console line, and the sample survives the render.
TEST_F(StemRender, AStemThatWouldReplaceAPlayedSampleIsNotWritten) {
  const Bytes sample = soundfiles::wav(1, soundfiles::tone(22050, 1, false));
  WriteFile(dir / "song-01-Drum.wav", sample);
  ConvertAndRender(TonesAtOnce({{0, 60, "Drum"}, {1, 64, "Bell"}}),
                   "stems\nnameofcsd\nmiditrack 1\nsound song-01-Drum.wav\nendtrack\n", ".");
  const std::string console = ReadFile(dir / "tarveno.log");
  EXPECT_NE(console.find("stem song-01-Drum.wav is not written: it would replace soundfile song-01-Drum.wav\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("\tstem\t\t: song-02-Bell.wav\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "song-01-Drum.wav"), std::string(sample.begin(), sample.end()));
  EXPECT_GT(Wav("song-02-Bell.wav", ".").Frames(), 0u);
}

// Where no stems can be written, the console says why and the orchestra
// holds no stem writer.
TEST(StemConsole, NamesWhyNoStemsAreWritten) {
  struct Case {
    const char* name;
    std::string project, arguments, line;
  };
  const std::vector<Case> cases = {
      {"four channels", "stems\nnchnls 4\n", "-osong.sco song.mid",
       "no stems: the instruments play nchnls 1 and 2 alone\n"},
      {"appending", "stems\n", "-a -osong.sco song.mid", "no stems: the run appends to an earlier score (-a)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", TonesAtOnce({{0, 60, "Lead"}}));
    WriteFile(dir / "tarveno.pro", std::string("nchnls 2\n"));
    ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " -osong.sco song.mid", "first.log"), 0);
    WriteFile(dir / "tarveno.pro", c.project);
    ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " " + c.arguments, "tarveno.log"), 0);
    EXPECT_NE(ReadFile(dir / "tarveno.log").find(c.line), std::string::npos) << ReadFile(dir / "tarveno.log");
    EXPECT_EQ(ReadFile(dir / "song.orc").find("fout"), std::string::npos);
  }
}

}  // namespace
