// Orchestras and scores written by the orchestra subsystem, rendered by Csound
// and measured: the level of each expected pitch in each channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "driver/run.h"
#include "orchestra/stems.h"
#include "orchestra/writer.h"
#include "tests/orchestra/orchestra_test_support.h"
#include "tests/support/end_to_end.h"
#include "tests/support/soundfont_bytes.h"

namespace tarveno {
namespace {

using endtoend::WavAudio;
using fixtures::Bytes;
using fixtures::cat;
using namespace soundfiles;

bool CsoundInstalled() { return std::system("command -v csound >/dev/null 2>&1") == 0; }

// Every note below lasts half a second (no tempo statement: 60 beats a
// minute); its level is measured from 0.05 s to 0.35 s, clear of its ends.
std::size_t Frame(const WavAudio& wav, double seconds) { return std::size_t(seconds * wav.sampleRate); }
double Level(const WavAudio& wav, std::initializer_list<int> mix, double hz) {
  return wav.Amplitude(mix, hz, Frame(wav, 0.05), Frame(wav, 0.35));
}

class Render : public OrchestraTest {
 protected:
  void SetUp() override {
    if (!CsoundInstalled()) GTEST_SKIP() << "csound is not on PATH";
    OrchestraTest::SetUp();
    cwd = std::make_unique<fixtures::InDirectory>(dir.path());
    run.project.settings.nameOfOrc = "test.orc";
    run.project.settings.kr = 4410;
    run.project.settings.ksmps = 10;
    run.project.streams.score.file.stream = std::fopen("test.sco", "w");
    ASSERT_NE(run.project.streams.score.file.stream, nullptr);
  }
  void TearDown() override {
    if (run.project.streams.score.file.stream) std::fclose(run.project.streams.score.file.stream);
  }

  // Ends the score with the notes given and renders; checks that Csound ran
  // without error and wrote sound, and returns what it wrote.
  WavAudio RenderWith(const std::string& notes) { return RenderWith(run, notes); }
  WavAudio RenderWith(RunState& r, const std::string& notes) {
    std::fputs(notes.c_str(), r.project.streams.score.file.stream);
    std::fputs("e\n", r.project.streams.score.file.stream);
    std::fclose(r.project.streams.score.file.stream);
    r.project.streams.score.file.stream = nullptr;
    EXPECT_EQ(FinishOrchestra(r.orchestra.state, r.project.settings.nameOfOrc, r.project.streams.console), 1);
    int status = std::system("csound -d -W -o out.wav test.orc test.sco >csound.log 2>&1");
    std::string log = fixtures::ReadFile(dir / "csound.log");
    SCOPED_TRACE(fixtures::ReadFile(dir / "test.orc") + "\n----\n" + fixtures::ReadFile(dir / "test.sco") + "\n----\n" +
                 log);
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos);
    EXPECT_EQ(log.find("ERROR"), std::string::npos);  // also INIT ERROR and PERF ERROR
    WavAudio wav = endtoend::ReadWav(dir / "out.wav");
    EXPECT_GT(wav.Peak(0, wav.Frames()), 500);
    return wav;
  }

  // Track 1 plays the sound file given, panned at the frequency given.
  WavAudio RenderPanned(const std::string& name, const Bytes& file, double panning, const std::string& notes) {
    Put(name, file);
    Track(1).sound = name;
    Track(1).panning = panning;
    WriteOrchestra(run.orchestra, 1);
    return RenderWith(notes);
  }

  // A run of its own for one more orchestra in the same directory.
  RunState Fresh() {
    if (run.project.streams.score.file.stream) std::fclose(run.project.streams.score.file.stream);
    run.project.streams.score.file.stream = nullptr;
    RunState fresh;
    fresh.project.streams.console = console.get();
    fresh.project.settings = run.project.settings;
    fresh.project.streams.score.file.stream = std::fopen("test.sco", "w");
    return fresh;
  }

  fixtures::ScopedEnv noSampleDir{"SSDIR", nullptr};
  fixtures::ScopedEnv noSoundDir{"SFDIR", nullptr};
  std::unique_ptr<fixtures::InDirectory> cwd;
};

TEST_F(Render, SineTracksInStereo) {
  for (int track : {1, 2, 4}) EXPECT_EQ(WriteOrchestra(run.orchestra, track), 1);
  RenderWith("i1 0 0.5 440 10000\ni2 0.25 0.5 660 8000\ni4 0.5 0.25 220 12000\n");
}

TEST_F(Render, SineTrackInMono) {
  run.project.settings.nchnls = 1;
  WriteOrchestra(run.orchestra, 1);
  RenderWith("i1 0 0.5 440 10000\n");
}

TEST_F(Render, MonoWavSample) {
  Put("tone.wav", wav(1, tone(22050, 1, false)));
  Track(1).sound = "tone.wav";
  WriteOrchestra(run.orchestra, 1);
  RenderWith("i1 0 0.5 20000\n");
}

TEST_F(Render, StereoAiffSample) {
  Put("c4.aif", aiff(2, tone(22050, 2, true)));
  Track(1).sound = "c4.aif";
  WriteOrchestra(run.orchestra, 1);
  RenderWith("i1 0 0.5 8.00 20000\n");
}

TEST_F(Render, StereoAiffSampleInMono) {
  run.project.settings.nchnls = 1;
  Put("c4.aif", aiff(2, tone(22050, 2, true)));
  Track(1).sound = "c4.aif";
  WriteOrchestra(run.orchestra, 1);
  RenderWith("i1 0 0.5 8.00 20000\n");
}

TEST_F(Render, OrchestraFragment) {
  Put("buzz.orc", std::string(";ORC buzzing\naright\toscils\t8000, 440, 0\naleft\t= aright\n"));
  Track(1).sound = "buzz.orc";
  WriteOrchestra(run.orchestra, 1);
  RenderWith("i1 0 0.5\n");
}

// The panning oscillator reads Csound's own sine: the score defines no table for it.
TEST_F(Render, PannedWavSample) {
  Put("tone.wav", wav(1, tone(22050, 1, false)));
  Track(3).sound = "tone.wav";
  Track(3).panning = 0.5;
  WriteOrchestra(run.orchestra, 3);
  WavAudio wav = RenderWith("i3 0 0.5 20000\n");
  EXPECT_GT(Level(wav, {0}, 440), 400);
  EXPECT_GT(Level(wav, {1}, 440), 400);
}

TEST_F(Render, SamplesWithChunksAheadOfTheirFormat) {
  struct Case {
    const char* name;
    Bytes file;
    const char* note;
  } cases[] = {
      // clang-format off
      {"junk.wav", wav(1, tone(22050, 1, false), riffChunk("JUNK", Bytes(29, 0))), "i1 0 0.5 20000\n"},
      {"fver_c4.aif", aiff(2, tone(22050, 2, true), iffChunk("FVER", fixtures::be32(0xA2805140))), "i1 0 0.5 8.00 20000\n"},
      {"name_c4.aif", aiff(1, tone(22050, 1, true), iffChunk("NAME", text("odd"))), "i1 0 0.5 8.00 20000\n"},
      // AIFF allows any chunk order, and Csound reads the sound data ahead of the common chunk.
      {"sound_first_c4.aif", aiffSoundFirst(2, tone(22050, 2, true)), "i1 0 0.5 8.00 20000\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh = Fresh();
    Put(c.name, c.file);
    fresh.project.trackTable.Of(1).sound = c.name;
    WriteOrchestra(fresh.orchestra, 1);
    RenderWith(fresh, c.note);
    EXPECT_NE(fixtures::ReadFile(dir / "test.orc").find("\touts\taright, a"), std::string::npos);
  }
}

// A chord through a panned sample: every note adds to the panning variables,
// so all three are heard. mono_a4.aif holds a 440 Hz tone and plays pch 5.09
// at that pitch; C, E and G lie 9, 5 and 2 half tones below.
TEST_F(Render, PannedChordKeepsEveryNote) {
  WavAudio wav = RenderPanned("mono_a4.aif", aiff(1, tones(44100, {440}, true)), 0.5,
                              "i1 0 0.5 5.00 10000\ni1 0 0.5 5.04 10000\ni1 0 0.5 5.07 10000\n");
  // Left and right add up to the unpanned signal: givol 0.3 times 10000 for
  // each note, the table being scaled to a peak of 1.
  for (double hz : {261.63, 329.63, 392.00}) {
    SCOPED_TRACE(hz);
    EXPECT_NEAR(Level(wav, {0, 1}, hz), 3000, 300);
  }
}

// A pan that stays in the centre: both channels carry half the signal with
// the same polarity, so their sum, a mono mix, is the whole signal.
TEST_F(Render, CentredPanSumsToTheWholeSignal) {
  WavAudio out = RenderPanned("mono.wav", wav(1, tones(22050, {440}, false)), 0.001, "i1 0 0.5 30000\n");
  // 12000 in the file, times givol 0.3 and 30000/32767.
  const double whole = 12000 * 0.3 * 30000 / 32767;
  EXPECT_NEAR(Level(out, {0}, 440), whole / 2, 0.05 * whole);
  EXPECT_NEAR(Level(out, {1}, 440), whole / 2, 0.05 * whole);
  EXPECT_NEAR(Level(out, {0, 1}, 440), whole, 0.05 * whole);
}

// A panned track whose panning variables the header cannot declare plays
// unpanned, and the orchestra stays one that Csound accepts.
TEST_F(Render, PanningWithoutVariablesPlaysUnpanned) {
  Put("mono.wav", wav(1, tones(22050, {440}, false)));
  struct Case {
    const char* name;
    int16_t nchnls;
    int track;
    int channels;
  } cases[] = {
      {"channels not set", 0, 3, 2},
      {"mono", 1, 3, 1},
      {"track 100", 2, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh = Fresh();
    fresh.project.settings.nchnls = c.nchnls;
    fresh.project.trackTable.Of(c.track).sound = "mono.wav";
    fresh.project.trackTable.Of(c.track).panning = 0.5;
    fresh.project.trackTable.Of(c.track).instrument = 7;
    fresh.project.trackTable.Of(2).panning = 0.5;  // declared in stereo, and no note of its own
    WriteOrchestra(fresh.orchestra, c.track);
    WavAudio wav = RenderWith(fresh, "i7 0 0.5 30000\n");
    ASSERT_EQ(wav.channels, c.channels);
    for (int channel = 0; channel < c.channels; ++channel) EXPECT_GT(Level(wav, {channel}, 440), 1000);
  }
}

// Header rates that Csound takes: sr = kr * ksmps, whichever of kr and ksmps is set.
TEST_F(Render, HeaderRatesCsoundAccepts) {
  struct Case {
    const char* name;
    int32_t sr, kr, ksmps;
    int rate;
  } cases[] = {
      {"no sample rate", 0, 0, 0, 44100},
      {"ksmps 32 alone", 44100, 0, 32, 44100},
      {"ksmps 11 alone, kr without last decimal", 44100, 0, 11, 44100},
      {"kr 1000 alone", 48000, 1000, 0, 48000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh = Fresh();
    fresh.project.settings.sr = c.sr, fresh.project.settings.kr = c.kr, fresh.project.settings.ksmps = c.ksmps;
    WriteOrchestra(fresh.orchestra, 1);
    WavAudio wav = RenderWith(fresh, "i1 0 0.5 440 10000\n");
    EXPECT_EQ(wav.sampleRate, c.rate);
    EXPECT_NEAR(Level(wav, {0}, 440), 3000, 300);  // givol 0.3 times 10000
  }
}

// Every kind of instrument, in mono and in stereo, with and without panning.
// Stereo samples and the fragment carry 440 Hz in their first channel and
// 660 Hz in their second, mono samples and the sine 440 Hz.
struct KindCase {
  const char* name;
  const char* sound;  // empty: the sine, or the file the GM table names for `program`
  int program;
  int16_t nchnls;
  double panning;
  const char* note;
  std::vector<std::vector<double>> heard;  // per output channel
};

const char* const SINE_NOTE = "i1 0 0.5 440 10000\n";
const char* const WAV_NOTE = "i1 0 0.5 30000\n";
const char* const AIFF_NOTE = "i1 0 0.5 5.09 10000\n";  // the sample's own pitch
const char* const FRAGMENT_NOTE = "i1 0 0.5\n";
const char* const KIT_NOTE = "i1 0 0.5 93 127\n";  // key 69, which plays mono.wav
// Key 69, velocity 100, channel 1; the engine's output instrument comes after
// instrument 100, the highest a track may have, and its message instrument.
const char* const SOUNDFONT_NOTE = "i1 0 0.5 93 100 1\ni102 0 0.6\n";
const std::vector<std::vector<double>> MONO_OUT = {{440}}, MIXED_OUT = {{440, 660}}, BOTH_440 = {{440}, {440}},
                                       SPLIT = {{440}, {660}};

const KindCase KIND_CASES[] = {
    {"Sine", "", -1, 2, 0.0, SINE_NOTE, BOTH_440},
    {"SinePanned", "", -1, 2, 0.1, SINE_NOTE, BOTH_440},
    {"SineMono", "", -1, 1, 0.0, SINE_NOTE, MONO_OUT},
    {"SineMonoPanned", "", -1, 1, 0.1, SINE_NOTE, MONO_OUT},
    {"MonoWav", "mono.wav", -1, 2, 0.0, WAV_NOTE, BOTH_440},
    {"MonoWavPanned", "mono.wav", -1, 2, 0.1, WAV_NOTE, BOTH_440},
    {"MonoWavMono", "mono.wav", -1, 1, 0.0, WAV_NOTE, MONO_OUT},
    {"MonoWavMonoPanned", "mono.wav", -1, 1, 0.1, WAV_NOTE, MONO_OUT},
    {"StereoWav", "stereo.wav", -1, 2, 0.0, WAV_NOTE, SPLIT},
    {"StereoWavPanned", "stereo.wav", -1, 2, 0.1, WAV_NOTE, SPLIT},
    {"StereoWavMono", "stereo.wav", -1, 1, 0.0, WAV_NOTE, MIXED_OUT},
    {"StereoWavMonoPanned", "stereo.wav", -1, 1, 0.1, WAV_NOTE, MIXED_OUT},
    {"MonoAiff", "mono_a4.aif", -1, 2, 0.0, AIFF_NOTE, BOTH_440},
    {"MonoAiffPanned", "mono_a4.aif", -1, 2, 0.1, AIFF_NOTE, BOTH_440},
    {"MonoAiffMono", "mono_a4.aif", -1, 1, 0.0, AIFF_NOTE, MONO_OUT},
    {"MonoAiffMonoPanned", "mono_a4.aif", -1, 1, 0.1, AIFF_NOTE, MONO_OUT},
    {"StereoAiff", "stereo_a4.aif", -1, 2, 0.0, AIFF_NOTE, SPLIT},
    {"StereoAiffPanned", "stereo_a4.aif", -1, 2, 0.1, AIFF_NOTE, SPLIT},
    {"StereoAiffMono", "stereo_a4.aif", -1, 1, 0.0, AIFF_NOTE, MIXED_OUT},
    {"StereoAiffMonoPanned", "stereo_a4.aif", -1, 1, 0.1, AIFF_NOTE, MIXED_OUT},
    {"Fragment", "duo.orc", -1, 2, 0.0, FRAGMENT_NOTE, SPLIT},
    {"FragmentPanned", "duo.orc", -1, 2, 0.1, FRAGMENT_NOTE, SPLIT},
    {"FragmentMono", "duo.orc", -1, 1, 0.0, FRAGMENT_NOTE, MONO_OUT},
    {"Kit", "mono.kit", -1, 2, 0.0, KIT_NOTE, BOTH_440},
    {"KitMono", "mono.kit", -1, 1, 0.0, KIT_NOTE, MONO_OUT},
    {"SoundFont", "tiny.sf2", -1, 2, 0.0, SOUNDFONT_NOTE, BOTH_440},
    {"SoundFontMono", "tiny.sf2", -1, 1, 0.0, SOUNDFONT_NOTE, MONO_OUT},
    {"GmStereoWav", "", 25, 2, 0.0, WAV_NOTE, SPLIT},
    {"GmMonoAiffMono", "", 33, 1, 0.0, AIFF_NOTE, MONO_OUT},
    {"GmFragmentPanned", "", 89, 2, 0.1, FRAGMENT_NOTE, SPLIT},
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class RenderKind : public Render, public ::testing::WithParamInterface<KindCase> {
 protected:
  void PutSounds() {
    Put("mono.wav", wav(1, tones(22050, {440}, false)));
    Put("stereo.wav", wav(2, tones(22050, {440, 660}, false)));
    Put("mono_a4.aif", aiff(1, tones(22050, {440}, true)));
    Put("stereo_a4.aif", aiff(2, tones(22050, {440, 660}, true)));
    Put("duo.orc", std::string(";ORC\naright\toscils\t8000, 440, 0\naleft\toscils\t8000, 660, 0\n"));
    Put("mono.kit", std::string(";KIT\n69 mono.wav\n"));
    Put("tiny.sf2", soundfonts::TinySoundFont().Build());  // a sine of 441 Hz at key 69
    Put("tarveno.gmi", std::string("  025\t\"stereo.wav\"\n  033\t\"mono_a4.aif\"\n  089\t\"duo.orc\"\n"));
  }
};

// A kind added to the kinds' table has no render until a case above plays it.
TEST_F(RenderKind, EveryKindOfTheTableHasACase) {
  PutSounds();
  for (std::size_t k = 0; k < std::size(INSTRUMENT_KINDS); ++k) {
    const InstrumentKind* kind = INSTRUMENT_KINDS[k];
    const auto plays = [&](const KindCase& c) {
      SoundProbe probe;
      ProbeSound(console.get(), c.sound, probe);
      return probe.kind == kind && !probe.fallback;
    };
    EXPECT_TRUE(std::any_of(std::begin(KIND_CASES), std::end(KIND_CASES), plays))
        << "entry " << k << " of the kinds' table";
  }
}

TEST_P(RenderKind, SoundsInEachChannelItWrites) {
  const KindCase& c = GetParam();
  PutSounds();
  run.project.settings.nchnls = c.nchnls;
  Track(1).sound = c.sound;
  Track(1).program = c.program;
  Track(1).panning = c.panning;
  WriteOrchestra(run.orchestra, 1);
  WavAudio wav = RenderWith(c.note);
  ASSERT_EQ(wav.channels, int(c.heard.size()));
  for (int channel = 0; channel < wav.channels; ++channel) {
    for (double hz : {440.0, 660.0}) {
      SCOPED_TRACE(std::to_string(channel) + " at " + std::to_string(hz));
      const std::vector<double>& heard = c.heard[std::size_t(channel)];
      double level = Level(wav, {channel}, hz);
      if (std::find(heard.begin(), heard.end(), hz) != heard.end()) EXPECT_GT(level, 400);
      else EXPECT_LT(level, 40);
    }
  }
}

// With stems the track's one stem holds what the mix holds, sample for
// sample: each kind adds to its stem what it sends to the mix.
TEST_P(RenderKind, WithStemsTheTracksStemIsTheMix) {
  const KindCase& c = GetParam();
  PutSounds();
  run.project.settings.stems = true;
  run.project.settings.nameOfScore = "test.sco";
  run.project.settings.nchnls = c.nchnls;
  Track(1).sound = c.sound;
  Track(1).program = c.program;
  Track(1).panning = c.panning;
  WriteOrchestra(run.orchestra, 1);
  FinishStems(run.orchestra.state, run.project.soundFonts, run.project.trackTable, run.project.settings,
              run.project.inputs, console.get());
  const WavAudio mix = RenderWith(c.note);
  const WavAudio stem = endtoend::ReadWav(dir / "test-01.wav");
  ASSERT_EQ(stem.channels, mix.channels);
  ASSERT_EQ(stem.samples.size(), mix.samples.size());
  EXPECT_GT(Level(stem, {0}, 440), 400);
  EXPECT_TRUE(stem.samples == mix.samples);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RenderKind, ::testing::ValuesIn(KIND_CASES),
                         [](const ::testing::TestParamInfo<KindCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tarveno
