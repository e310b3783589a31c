// With `controllers`, the built-in sine follows its channel's bend, volume,
// expression and pan during each note. Csound's render is measured per 20 ms
// window: the pitch against the file's bend, the level and the pan against
// fluidsynth's render of the same file through a steady organ preset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"
#include "tests/support/soundfont_judge.h"

namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::noteOff;
using fixtures::noteOn;

using soundfontjudge::SOUNDFONT;
constexpr double TICK = 1.0 / 960;  // seconds, at 480 ticks a quarter and 120 beats a minute
constexpr double WINDOW = 0.02;

constexpr auto cc = fixtures::control;
constexpr auto bend = fixtures::pitchBend;
// The drawbar organ, whose level holds steady while the key is down.
Bytes Organ() { return {0xC0, 16}; }

Bytes Format0(const Bytes& events) {
  return cat({fixtures::header(0, 1, 480),
              fixtures::trk({ev(0, fixtures::tempo(500000)), events, ev(0, fixtures::endOfTrack())})});
}

// The bend range set by registered parameter 0.
Bytes Range(int halfTones) { return cat({ev(0, cc(0, 101, 0)), ev(0, cc(0, 100, 0)), ev(0, cc(0, 6, halfTones))}); }

// A change of the state, `ticks` after the note's start.
struct Change {
  int ticks;
  Bytes message;
};

// Key 69 held for `ticks`, with the changes at their times.
Bytes HeldNote(const Bytes& start, const std::vector<Change>& changes, int ticks) {
  Bytes events = cat({ev(0, Organ()), start, ev(0, noteOn(0, 69, 100))});
  int at = 0;
  for (const Change& change : changes) {
    events = cat({events, ev(uint32_t(change.ticks - at), change.message)});
    at = change.ticks;
  }
  return Format0(cat({events, ev(uint32_t(ticks - at), noteOff(0, 69, 0))}));
}

double Db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9)); }

double RmsDb(const endtoend::WavAudio& wav, int channel, double from, double to) {
  std::size_t first = std::size_t(from * wav.sampleRate),
              last = std::min(wav.Frames(), std::size_t(to * wav.sampleRate));
  double sum = 0;
  for (std::size_t f = first; f < last; ++f) {
    double x = wav.samples[f * std::size_t(wav.channels) + std::size_t(channel)];
    sum += x * x;
  }
  return Db(std::sqrt(sum / double(std::max<std::size_t>(last - first, 1))));
}

// The frequency of a sine over a window, from its first and last upward zero
// crossings, each placed between its two samples.
double Frequency(const endtoend::WavAudio& wav, double from, double to) {
  std::size_t first = std::size_t(from * wav.sampleRate), last = std::size_t(to * wav.sampleRate);
  double start = -1, end = -1;
  int periods = -1;
  for (std::size_t f = first + 1; f < last && f < wav.Frames(); ++f) {
    double a = wav.samples[(f - 1) * std::size_t(wav.channels)], b = wav.samples[f * std::size_t(wav.channels)];
    if (a >= 0 || b < 0) continue;
    double at = double(f - 1) + a / (a - b);
    if (start < 0) start = at;
    end = at;
    ++periods;
  }
  return periods > 0 ? periods * wav.sampleRate / (end - start) : 0.0;
}

// Skips without Csound, fluidsynth or the SoundFont; `dir` is the run's directory.
class Controllers : public soundfontjudge::SoundFontJudge {
 protected:
  // Converts the file with the project and returns the score's lines.
  std::string Convert(const Bytes& midi, const std::string& project, const std::string& name = "song") {
    fixtures::WriteFile(dir / (name + ".mid"), midi);
    fixtures::WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(endtoend::RunIn(dir.path(), endtoend::Quoted(TARVENO_BINARY) + " " + name + ".mid", "tarveno.log"), 0);
    return fixtures::ReadFile(dir / (name + ".sco"));
  }

  endtoend::WavAudio Csound(const Bytes& midi, const std::string& project, const std::string& name = "song") {
    Convert(midi, project, name);
    EXPECT_EQ(endtoend::RunIn(dir.path(),
                              "timeout 120 csound -d -m0 -W -o " + name + ".wav " + name + ".orc " + name + ".sco",
                              "csound.log"),
              0)
        << fixtures::ReadFile(dir / "csound.log.err");
    return endtoend::ReadWav(dir / (name + ".wav"));
  }

  endtoend::WavAudio Fluidsynth(const Bytes& midi, const std::string& name) {
    fixtures::WriteFile(dir / (name + ".mid"), midi);
    EXPECT_EQ(endtoend::RunIn(dir.path(),
                              std::string("timeout 120 fluidsynth -ni -R 0 -C 0 -r 44100 -F ") + name + ".wav " +
                                  SOUNDFONT + " " + name + ".mid",
                              "fluidsynth.log"),
              0);
    return endtoend::ReadWav(dir / (name + ".wav"));
  }
};

constexpr char MONO[] = "concertpitch\nnchnls 1\ncontrollers\n";
constexpr char STEREO[] = "concertpitch\nnchnls 2\ncontrollers\n";

// The built-in kinds, each playing key 69 at 440 Hz: the sine, a 440 Hz
// sample named for A4 (AIFF, WAV) and a kit whose key 69 plays such a sample.
struct Kind {
  const char* name;
  const char* track;  // the track section that gives the sound
  bool bends;  // soundin plays a WAV file at its own rate
};
constexpr Kind KINDS[] = {
    {"sine", "", true},
    {"AIFF", "miditrack 1\nsound a4.aif\nendtrack\n", true},
    {"kit", "miditrack 1\nsound drums.kit\nendtrack\n", true},
    {"WAV", "miditrack 1\nsound a4.wav\nendtrack\n", false},
};

void WriteSounds(const fixtures::TempDir& dir) {
  constexpr uint32_t FRAMES = 3 * 44100;
  fixtures::WriteFile(dir / "a4.aif", soundfiles::aiff(1, soundfiles::tone(FRAMES, 1, true)));
  fixtures::WriteFile(dir / "a4.wav", soundfiles::wav(1, soundfiles::tone(FRAMES, 1, false)));
  fixtures::WriteFile(dir / "drums.kit", ";KIT\n69 a4.wav\n");
}

// The bend in force from a time on, in half tones.
struct BendFrom {
  double seconds, halfTones;
};

TEST_F(Controllers, SinePitchFollowsTheBendWithinFiveCents) {
  std::vector<Change> ramp;  // up by 1024 every tenth of a second
  for (int step = 1; step <= 7; ++step) ramp.push_back({96 * step, bend(0, 8192 + 1024 * step)});
  // Bent fully down at the note's start and let go 0.22 s later.
  const std::vector<Change> release = {{211, bend(0, 8192)}};
  const Bytes down = ev(0, bend(0, 0));
  struct Case {
    const char* name;
    Bytes start;
    std::vector<Change> changes;
    std::vector<BendFrom> expected;
  };
  std::vector<BendFrom> ramp2, ramp12;
  for (int step = 0; step <= 7; ++step) {
    ramp2.push_back({0.1 * step, 2.0 * step / 8});
    ramp12.push_back({0.1 * step, 12.0 * step / 8});
  }
  const Case cases[] = {
      {"ramp, range 2", Range(2), ramp, ramp2},
      {"ramp, range 12", Range(12), ramp, ramp12},
      {"released, range 2", cat({Range(2), down}), release, {{0, -2}, {211 * TICK, 0}}},
      {"released, range 12", cat({Range(12), down}), release, {{0, -12}, {211 * TICK, 0}}},
  };
  WriteSounds(dir);
  for (const Kind& kind : KINDS) {
    if (!kind.bends) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
      endtoend::WavAudio wav = Csound(HeldNote(c.start, c.changes, 768), std::string(MONO) + kind.track);
      ASSERT_GT(wav.Frames(), 0u);
      for (std::size_t i = 0; i < c.expected.size(); ++i) {
        double end = i + 1 < c.expected.size() ? c.expected[i + 1].seconds : 0.75;
        // From 30 ms after the change, past the smoothing.
        for (double t = c.expected[i].seconds + 0.03; t + WINDOW <= end; t += WINDOW) {
          double cents = 1200 * std::log2(Frequency(wav, t, t + WINDOW) / 440.0);
          EXPECT_NEAR(cents, 100 * c.expected[i].halfTones, 5.0) << "at " << t << " s";
        }
      }
    }
  }
}

// The level change that the messages make in each window: the render of the
// file with them over the render of the same note without them, which takes
// the preset's own movement out of fluidsynth's.
std::vector<double> LevelChanges(const endtoend::WavAudio& with, const endtoend::WavAudio& without, int channel,
                                 const std::vector<double>& times) {
  std::vector<double> changes;
  for (double t : times)
    changes.push_back(RmsDb(with, channel, t, t + WINDOW) - RmsDb(without, channel, t, t + WINDOW));
  return changes;
}

TEST_F(Controllers, VolumeAndExpressionChangeTheLevelAsFluidsynthDoes) {
  // A volume swell, then an expression fade, every 0.2 s.
  const std::vector<Change> changes = {{192, cc(0, 7, 64)},  {384, cc(0, 7, 40)},   {576, cc(0, 7, 127)},
                                       {768, cc(0, 7, 90)},  {960, cc(0, 11, 100)}, {1152, cc(0, 11, 60)},
                                       {1344, cc(0, 11, 30)}};
  // Held on past the windows measured: the WAV instrument's gate closes over
  // the last fifth of the note.
  const Bytes with = HeldNote({}, changes, 2400), without = HeldNote({}, {}, 2400);
  std::vector<double> times;
  for (int segment = 0; segment < 8; ++segment)
    for (double t = 0.2 * segment + 0.05; t + WINDOW <= 0.2 * segment + 0.19; t += WINDOW) times.push_back(t);
  std::vector<double> fluid = LevelChanges(Fluidsynth(with, "fluidwith"), Fluidsynth(without, "fluidwithout"), 0,
                                           times);
  WriteSounds(dir);
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    std::string project = std::string(MONO) + kind.track;
    std::vector<double> ours = LevelChanges(Csound(with, project, "with"), Csound(without, project, "without"), 0,
                                            times);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(ours[i], fluid[i], 1.0) << "at " << times[i] << " s";
    // The hand-worked curve: expression 30 under volume 90 is 40 log10(90/100 * 30/127) dB.
    EXPECT_NEAR(ours.back(), 40 * std::log10(0.9 * 30 / 127), 0.2);
  }
}

TEST_F(Controllers, PanSweepBalancesAsFluidsynthDoes) {
  const std::vector<Change> sweep = {
      {192, cc(0, 10, 16)}, {384, cc(0, 10, 40)}, {576, cc(0, 10, 88)}, {768, cc(0, 10, 112)}, {960, cc(0, 10, 127)}};
  const Bytes midi = HeldNote({}, sweep, 1800);  // held past the windows, as above
  endtoend::WavAudio fluid = Fluidsynth(midi, "fluid");
  WriteSounds(dir);
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    endtoend::WavAudio ours = Csound(midi, std::string(STEREO) + kind.track);
    for (double t = 0.05; t + WINDOW < 1.2; t += 0.1) {
      double balance = RmsDb(ours, 0, t, t + WINDOW) - RmsDb(ours, 1, t, t + WINDOW);
      double judged = RmsDb(fluid, 0, t, t + WINDOW) - RmsDb(fluid, 1, t, t + WINDOW);
      EXPECT_NEAR(balance, judged, 1.0) << "at " << t << " s";
    }
    // At the centre each side plays as both did without the keyword.
    EXPECT_NEAR(RmsDb(ours, 0, 0.05, 0.15), RmsDb(ours, 1, 0.05, 0.15), 0.01);
  }
}

// The largest third difference of the samples over [from, to): a sine of
// 440 Hz gives 2.5e-4 of its amplitude, the table lookup's own roughness a
// little more, a step of level or slope far more.
double Roughness(const endtoend::WavAudio& wav, double from, double to) {
  double most = 0;
  auto x = [&](std::size_t n) { return double(wav.samples[n]); };
  for (std::size_t f = std::size_t(from * wav.sampleRate); f < std::size_t(to * wav.sampleRate); ++f)
    most = std::max(most, std::abs(x(f) - 3 * x(f - 1) + 3 * x(f - 2) - x(f - 3)));
  return most;
}

// Around each change the samples are no rougher than on either side of it,
// within -60 dB of full scale.
TEST_F(Controllers, ChangesMakeNoStepAboveMinus60Db) {
  const std::vector<Change> changes = {{192, cc(0, 7, 30)},   {384, cc(0, 7, 127)},  {576, cc(0, 11, 20)},
                                       {768, cc(0, 11, 127)}, {960, bend(0, 16383)}, {1152, bend(0, 0)}};
  WriteSounds(dir);
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    endtoend::WavAudio wav = Csound(HeldNote(Range(12), changes, 1800), std::string(MONO) + kind.track);
    ASSERT_GT(wav.Frames(), 0u);
    for (const Change& change : changes) {
      double at = change.ticks * TICK;
      double steady = std::max(Roughness(wav, at - 0.1, at - 0.03), Roughness(wav, at + 0.05, at + 0.12));
      double step = Roughness(wav, at - 0.01, at + 0.03) - steady;
      EXPECT_LT(step, 32768 * std::pow(10, -60 / 20.0)) << "at tick " << change.ticks;
    }
  }
}

TEST_F(Controllers, FragmentReadsTheStateByItsNames) {
  fixtures::WriteFile(dir / "follow.orc",
                      ";ORC a sine that follows its channel's bend and volume\n"
                      "par\np_cps tarveno.cps\np_maxamplitude 20000\np_channel\nendpar\n"
                      "ichn    = p6-1\n"
                      "kbend   TarvenoFollow   gkbend[ichn]\n"
                      "klevel  TarvenoFollow   (gkcc[ichn][7]*gkcc[ichn][11]/12700)^2\n"
                      "aenv    linen   p5, 0.01, p3, 0.05\n"
                      "aright  oscili  aenv*interp(klevel), p4*semitone(kbend)\n"
                      "aleft   = aright\n");
  const std::vector<Change> changes = {{192, bend(0, 8192 + 4096)}, {384, cc(0, 7, 50)}};
  std::string project = std::string(MONO) + "miditrack 1\nsound follow.orc\nendtrack\n";
  endtoend::WavAudio wav = Csound(HeldNote(ev(0, bend(0, 0)), changes, 576), project);
  ASSERT_GT(wav.Frames(), 0u);
  EXPECT_NEAR(1200 * std::log2(Frequency(wav, 0.05, 0.15) / 440.0), -200, 5.0);
  EXPECT_NEAR(1200 * std::log2(Frequency(wav, 0.25, 0.35) / 440.0), 100, 5.0);
  // Volume 50 under 100: 40 log10(0.5) dB.
  EXPECT_NEAR(RmsDb(wav, 0, 0.45, 0.55) - RmsDb(wav, 0, 0.25, 0.35), 40 * std::log10(0.5), 0.2);
}

// The statements that keep the state, worked out by hand. The window's start
// sends the channel's reset and the state in force there; the drum channel
// sends nothing; a data entry of the bend range sends the bend again; an
// unselected track sends nothing.
TEST_F(Controllers, StatementsCarryTheStateAtTheWindowsStartAndTheMessages) {
  const Bytes midi = Format0(cat({ev(0, cc(0, 7, 20)), Range(12), ev(0, bend(0, 8192 + 4096)), ev(0, cc(9, 7, 50)),
                                  ev(1920, noteOn(0, 60, 100)), ev(480, cc(0, 6, 2)), ev(0, {0xD0, 33}),
                                  ev(0, cc(9, 7, 60)), ev(480, noteOff(0, 60, 0))}));
  struct Case {
    const char* name;
    const char* project;
    const char* statements;
  };
  const Case cases[] = {
      // Bar 1 starts at tick 1920, as bars count from 0: volume 20, the range
      // 12 and the bend of half its range, 6 half tones, are in force there.
      {"bar window", "firstbar 1\ndrumchannel 10\ncontrollers\n",
       "i103    0.00000   0.0100  1 130 0\n"
       "i103    0.00000   0.0100  1   6 12\n"
       "i103    0.00000   0.0100  1   7 20\n"
       "i103    0.00000   0.0100  1 128 6\n"
       "i103    1.00000   0.0100  1   6 2\n"
       "i103    1.00000   0.0100  1 128 1\n"
       "i103    1.00000   0.0100  1 129 33\n"},
      // From the file's start, half a beat later: every message in its place.
      {"delay", "drumchannel 10\ncontrollers\nmiditrack 1\nscore\ndelay 0.5\nendscore\nendtrack\n",
       "i103    0.50000   0.0100  1 130 0\n"
       "i103    0.50000   0.0100  1   7 20\n"
       "i103    0.50000   0.0100  1 101 0\n"
       "i103    0.50000   0.0100  1 100 0\n"
       "i103    0.50000   0.0100  1   6 12\n"
       "i103    0.50000   0.0100  1 128 0\n"
       "i103    0.50000   0.0100  1 128 6\n"
       "i103    5.50000   0.0100  1   6 2\n"
       "i103    5.50000   0.0100  1 128 1\n"
       "i103    5.50000   0.0100  1 129 33\n"},
      {"track not selected", "controllers\nmiditrack 1 off\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string score = Convert(midi, c.project);
    std::string statements;
    for (std::size_t at = 0; (at = score.find("\ni103 ", at)) != std::string::npos; ++at)
      statements += score.substr(at + 1, score.find('\n', at + 1) - at);
    EXPECT_EQ(statements, c.statements);
  }
}

// Without the keyword, or with `controllers off` in the track, the same
// fixture gives the same bytes.
TEST_F(Controllers, OffWritesTheBytesOfNoKeyword) {
  const Bytes midi = HeldNote(Range(12), {{192, bend(0, 0)}, {384, cc(0, 7, 30)}, {576, cc(0, 10, 0)}}, 768);
  Convert(midi, "concertpitch\n");
  std::string score = fixtures::ReadFile(dir / "song.sco"), orc = fixtures::ReadFile(dir / "song.orc");
  Convert(midi, "concertpitch\ncontrollers\nmiditrack 1\ncontrollers off\nendtrack\n");
  // The third line is the run's date.
  auto WithoutDate = [](const std::string& text) {
    std::size_t second = text.find('\n', text.find('\n') + 1);
    return text.substr(0, second) + text.substr(text.find('\n', second + 1));
  };
  EXPECT_EQ(WithoutDate(fixtures::ReadFile(dir / "song.sco")), WithoutDate(score));
  EXPECT_EQ(fixtures::ReadFile(dir / "song.orc"), orc);
}

}  // namespace
