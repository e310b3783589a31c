// SoundFont tracks judged against fluidsynth's own render of the same MIDI
// file with the same SoundFont: the score's Csound render must sound alike
// band by band, follow the same loudness envelope and play at the same level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/band_compare.h"
#include "tests/support/csound_timing.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/soundfont_judge.h"

namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::noteOff;
using fixtures::noteOn;

using soundfontjudge::SOUNDFONT;

Bytes cc(int ch, int controller, int value) { return {uint8_t(0xB0 | ch), uint8_t(controller), uint8_t(value)}; }
Bytes program(int ch, int number) { return {uint8_t(0xC0 | ch), uint8_t(number)}; }
Bytes bend(int ch, int value) { return {uint8_t(0xE0 | ch), uint8_t(value & 0x7F), uint8_t(value >> 7)}; }
Bytes end() { return ev(0, fixtures::endOfTrack()); }

Bytes Format0(std::initializer_list<Bytes> events) {
  return cat({fixtures::header(0, 1, 480), fixtures::trk({ev(0, fixtures::tempo(500000)), cat(events), end()})});
}

// A format-1 file: a conductor of two tempi, then the tracks.
Bytes Format1(std::initializer_list<Bytes> tracks) {
  Bytes out = cat({fixtures::header(1, int(tracks.size()) + 1, 480),
                   fixtures::trk({ev(0, fixtures::tempo(600000)), ev(1920, fixtures::tempo(400000)), end()})});
  for (const Bytes& t : tracks) out = cat({out, t});
  return out;
}

// Notes and their messages, each fixture a few seconds long.
Bytes SustainPedal() {
  return Format0({ev(0, cc(0, 64, 127)), ev(0, noteOn(0, 60, 100)), ev(240, noteOff(0, 60, 0)),
                  ev(240, noteOn(0, 64, 90)), ev(120, noteOff(0, 64, 0)), ev(1440, cc(0, 64, 0)),
                  ev(0, noteOn(0, 67, 100)), ev(240, noteOff(0, 67, 0)), ev(480, cc(0, 64, 0))});
}

Bytes BendRange() {
  Bytes bends;
  for (int step = 1; step <= 64; ++step) bends = cat({bends, ev(15, bend(0, 8192 + step * 127))});
  return Format0({ev(0, program(0, 80)), ev(0, cc(0, 101, 0)), ev(0, cc(0, 100, 0)), ev(0, cc(0, 6, 12)),
                  ev(0, cc(0, 38, 0)), ev(0, noteOn(0, 69, 100)), bends, ev(480, noteOff(0, 69, 0)),
                  ev(0, bend(0, 8192)), ev(0, noteOn(0, 72, 100)), ev(480, noteOff(0, 72, 0))});
}

Bytes VolumeExpressionPan() {
  Bytes ramps;
  for (int step = 0; step < 8; ++step)
    ramps = cat({ramps, ev(120, cc(0, 7, 127 - step * 12)), ev(120, cc(0, 11, 40 + step * 10)),
                 ev(0, cc(1, 10, step * 16))});
  return Format0({ev(0, program(0, 48)), ev(0, program(1, 11)), ev(0, noteOn(0, 60, 100)), ev(0, noteOn(1, 76, 90)),
                  ramps, ev(240, noteOff(0, 60, 0)), ev(0, noteOff(1, 76, 0)), ev(480, cc(0, 7, 100))});
}

// Program changes at the times of notes, mid-track, and a bank select.
Bytes ProgramsAndBanks() {
  return Format1({fixtures::trk({ev(0, program(0, 0)), ev(0, noteOn(0, 60, 100)), ev(480, noteOff(0, 60, 0)),
                                 ev(0, program(0, 40)), ev(0, noteOn(0, 62, 100)), ev(480, noteOff(0, 62, 0)),
                                 ev(0, cc(0, 0, 8)), ev(0, program(0, 4)), ev(0, noteOn(0, 64, 100)),
                                 ev(480, noteOff(0, 64, 0)), ev(0, cc(0, 0, 0)), ev(0, program(0, 73)),
                                 ev(0, noteOn(0, 65, 100)), ev(480, noteOff(0, 65, 0)), end()})});
}

Bytes Drums() {
  Bytes beats;
  for (int beat = 0; beat < 8; ++beat)
    beats = cat({beats, ev(0, noteOn(9, beat % 2 ? 38 : 36, 110)), ev(0, noteOn(9, 42, 80)),
                 ev(240, noteOff(9, beat % 2 ? 38 : 36, 0)), ev(0, noteOff(9, 42, 0))});
  return Format1({fixtures::trk({beats, end()})});
}

// One track of three channels: piano, bass and drums.
Bytes SeveralChannels() {
  Bytes bars;
  for (int beat = 0; beat < 8; ++beat)
    bars = cat({bars, ev(0, noteOn(0, 60 + beat, 90)), ev(0, noteOn(1, 36 + beat % 2 * 7, 100)),
                ev(0, noteOn(9, 36 + beat % 2 * 2, 100)), ev(240, noteOff(0, 60 + beat, 0)),
                ev(0, noteOff(1, 36 + beat % 2 * 7, 0)), ev(0, noteOff(9, 36 + beat % 2 * 2, 0))});
  return Format0({ev(0, program(1, 33)), ev(0, cc(1, 10, 20)), ev(0, cc(0, 10, 100)), bars});
}

// One key struck again as its note ends, at a tempo whose note ends fall
// between control periods: the note that ends must not end the new one.
Bytes RepeatedKeys() {
  Bytes notes;
  for (int n = 0; n < 48; ++n) notes = cat({notes, ev(0, noteOn(0, 40, 100)), ev(97, noteOff(0, 40, 0))});
  return cat({fixtures::header(0, 1, 480),
              fixtures::trk({ev(0, fixtures::tempo(437000)), ev(0, program(0, 33)), notes, end()})});
}

// 70 keys struck at once on each of the 16 channels: more notes than the
// engine's 256 voices, so that later notes take the voices of earlier ones
// as they do in fluidsynth.
Bytes ManyVoices() {
  Bytes ons, offs;
  for (int ch = 0; ch < 16; ++ch)
    for (int key = 30; key < 100; ++key) {
      ons = cat({ons, ev(0, noteOn(ch, key, 60))});
      offs = cat({offs, ev(offs.empty() ? 960 : 0, noteOff(ch, key, 0))});
    }
  return Format0({ons, offs});
}

// Every General MIDI program on the melodic channels, and beside it every
// percussion key of the drum channel.
Bytes EveryProgramAndDrum() {
  Bytes programs, drums;
  for (int p = 0; p < 128; ++p) {
    int ch = p % 15 < 9 ? p % 15 : p % 15 + 1;
    programs = cat({programs, ev(0, program(ch, p)), ev(0, noteOn(ch, 60, 100)), ev(240, noteOff(ch, 60, 0))});
  }
  for (int key = 35; key <= 81; ++key) drums = cat({drums, ev(0, noteOn(9, key, 100)), ev(240, noteOff(9, key, 0))});
  return Format1({fixtures::trk({programs, end()}), fixtures::trk({drums, end()})});
}

// Events at absolute ticks, in the order written where ticks are equal, as
// one track chunk.
Bytes Chunk(std::vector<std::pair<uint32_t, Bytes>> events) {
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Bytes body;
  uint32_t at = 0;
  for (const auto& [tick, message] : events) {
    body = cat({body, ev(tick - at, message)});
    at = tick;
  }
  return fixtures::trk({body, end()});
}

// A song of five tracks from a fixed random sequence: a piano under the
// pedal, strings swelling by expression, a lead bent within five half tones,
// a panned bass and drums, over a tempo change.
Bytes Song() {
  uint32_t seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % uint32_t(n));
  };
  auto notes = [&](int ch, int low, int high, uint32_t step, std::vector<std::pair<uint32_t, Bytes>> events) {
    for (uint32_t tick = 0; tick < 480 * 40; tick += next(2) ? step : step / 2) {
      int key = low + next(high - low + 1);
      uint32_t length = step / 2 + uint32_t(next(3)) * step / 2;
      events.push_back({tick, noteOn(ch, key, 60 + next(60))});
      events.push_back({tick + length, noteOff(ch, key, 0)});
    }
    return Chunk(events);
  };
  std::vector<std::pair<uint32_t, Bytes>> pedal = {{0, program(0, 0)}}, swell = {{0, program(1, 48)}},
                                          bends = {{0, program(2, 81)},
                                                   {0, cc(2, 101, 0)},
                                                   {0, cc(2, 100, 0)},
                                                   {0, cc(2, 6, 5)}},
                                          bass = {{0, program(3, 33)}, {0, cc(3, 10, 30)}};
  for (uint32_t bar = 0; bar < 10; ++bar) {
    pedal.push_back({bar * 1920, cc(0, 64, 127)});
    pedal.push_back({bar * 1920 + 1440, cc(0, 64, 0)});
  }
  for (uint32_t i = 0; i < 320; ++i)
    swell.push_back({i * 60, cc(1, 11, 64 + int(i % 64 < 32 ? i % 32 : 31 - i % 32) * 2)});
  for (uint32_t i = 0; i < 640; ++i) bends.push_back({i * 30, bend(2, 8192 + int(i % 32) * 128 - 2048)});
  Bytes conductor = fixtures::trk({ev(0, fixtures::tempo(520000)), ev(480 * 16, fixtures::tempo(450000)), end()});
  return cat({fixtures::header(1, 6, 480), conductor, notes(0, 48, 72, 240, pedal), notes(1, 55, 79, 480, swell),
              notes(2, 60, 84, 240, bends), notes(3, 28, 40, 240, bass), notes(9, 35, 46, 120, {})});
}

struct Fixture {
  const char* name;
  Bytes midi;
};

void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.name; }

// Converts with the one-line SoundFont project and judges the render against
// fluidsynth's (Judge, ExpectAlike).
using SoundFontRender = soundfontjudge::SoundFontJudge;

class SoundFont : public SoundFontRender, public ::testing::WithParamInterface<Fixture> {};

TEST_P(SoundFont, SoundsAsFluidsynthRendersTheFile) { ExpectAlike(Judge(GetParam().midi, "", GetParam().midi)); }

// Every note starts where the MIDI file puts it, within one control period.
TEST_P(SoundFont, NotesStartAtTheirMidiTimes) {
  fixtures::WriteFile(dir / "song.mid", GetParam().midi);
  fixtures::WriteFile(dir / "tarveno.pro", std::string("soundfont ") + SOUNDFONT + "\n");
  ASSERT_EQ(endtoend::RunIn(dir.path(), endtoend::Quoted(TARVENO_BINARY) + " -osong.sco song.mid", "tarveno.log"), 0);
  std::string log;
  std::vector<timing::Onset> onsets = timing::CsoundOnsets(dir.path(), "song.sco", log);
  std::vector<double> played, expected;
  for (const timing::Onset& onset : onsets)
    if (onset.instrument <= 100) played.push_back(onset.seconds);
  timing::MidiTiming midi = timing::ReadMidi(GetParam().midi);
  for (const timing::MidiNote& note : midi.notes) expected.push_back(midi.Seconds(note.tick));
  std::sort(played.begin(), played.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(played.size(), expected.size()) << log;
  for (std::size_t i = 0; i < played.size(); ++i) EXPECT_NEAR(played[i], expected[i], 10.0 / 44100) << i;
}

// A bar window that starts while the pedal is down: the window's notes are
// held as the file holds them, as in a file that starts with the window.
TEST_F(SoundFontRender, StartsWithTheStateInForceThere) {
  Bytes song = Format0({ev(0, program(0, 0)), ev(1440, cc(0, 64, 127)), ev(480, noteOn(0, 60, 100)),
                        ev(240, noteOff(0, 60, 0)), ev(240, noteOn(0, 64, 100)), ev(120, noteOff(0, 64, 0)),
                        ev(1320, cc(0, 64, 0)), ev(0, noteOn(0, 67, 100)), ev(480, noteOff(0, 67, 0))});
  Bytes reference = Format0({ev(0, program(0, 0)), ev(0, cc(0, 64, 127)), ev(0, noteOn(0, 60, 100)),
                             ev(240, noteOff(0, 60, 0)), ev(240, noteOn(0, 64, 100)), ev(120, noteOff(0, 64, 0)),
                             ev(1320, cc(0, 64, 0)), ev(0, noteOn(0, 67, 100)), ev(480, noteOff(0, 67, 0))});
  ExpectAlike(Judge(song, "firstbar 1\n", reference));
  EXPECT_NE(fixtures::ReadFile(dir / "song.sco").find("i101    0.00000   0.0100 176  64 127\n"), std::string::npos);
}

// With separators each track is a section of its own, which starts when the
// engine's output of the one before ends: track 1 ends at beat 4 and its
// output 3 s (6 beats at 120 a minute) later, so track 2 sounds as in a
// file that starts it at beat 10. The engine keeps running between them, as
// fluidsynth's does through the silence.
TEST_F(SoundFontRender, SectionsPlayOneAfterAnother) {
  auto song = [](uint32_t secondStart) {
    return cat({fixtures::header(1, 3, 480), fixtures::trk({ev(0, fixtures::tempo(500000)), end()}),
                fixtures::trk({ev(0, program(0, 0)), ev(0, cc(0, 64, 127)), ev(0, noteOn(0, 60, 100)),
                               ev(0, noteOn(0, 64, 100)), ev(480, noteOff(0, 60, 0)), ev(0, noteOff(0, 64, 0)),
                               ev(960, cc(0, 64, 0)), ev(480, fixtures::endOfTrack())}),
                fixtures::trk({ev(secondStart, program(1, 40)), ev(0, cc(1, 11, 90)), ev(0, noteOn(1, 67, 100)),
                               ev(960, cc(1, 11, 50)), ev(960, noteOff(1, 67, 0)), end()})});
  };
  ExpectAlike(Judge(song(0), "separators\n", song(4800)));
  const std::string score = fixtures::ReadFile(dir / "song.sco");
  EXPECT_NE(score.find("i102    0.00000  10.0000\n\ns\n"), std::string::npos) << score;
}

// One output channel holds both sides mixed; givol 0.6 plays it twice as loud.
TEST_F(SoundFontRender, MonoAndGivolScaleTheEngine) {
  bands::Comparison c = Judge(SeveralChannels(), "nchnls 1\ngivol 0.6\n", SeveralChannels());
  EXPECT_NEAR(c.levelGap, 20 * std::log10(2.0), 0.5);
  for (double gap : c.bandGaps) EXPECT_NEAR(gap, 20 * std::log10(2.0), 1.0);
  EXPECT_GE(c.envelopeCorrelation, 0.99);
  EXPECT_NE(fixtures::ReadFile(dir / "song.orc").find("\n\tout\t(aleft+aright)*(igain/2)\n"), std::string::npos);
}

// The bundled example's second project renders as fluidsynth plays the file.
TEST_F(SoundFontRender, TheExampleSoundsAsItsMidiFile) {
  const std::filesystem::path examples = std::filesystem::path(TARVENO_SOURCE_DIR) / "examples";
  std::filesystem::copy(examples / "gm" / "tarveno.pro", dir / "tarveno.pro");
  std::filesystem::copy(examples / "example.mid", dir / "example.mid");
  ASSERT_EQ(endtoend::RunIn(dir.path(), endtoend::Quoted(TARVENO_BINARY) + " example.mid", "tarveno.log"), 0);
  ASSERT_EQ(endtoend::RunIn(dir.path(), "timeout 120 csound -d -m0 example-gm.csd", "csound.log"), 0);
  ASSERT_EQ(endtoend::RunIn(dir.path(),
                            std::string("timeout 120 fluidsynth -ni -r 44100 -F fluid.wav ") + SOUNDFONT +
                                " example.mid",
                            "fluidsynth.log"),
            0);
  ExpectAlike(bands::Compare(endtoend::ReadWav(dir / "fluid.wav"), endtoend::ReadWav(dir / "example-gm.wav")));
}

// --- the engine's note queue and Csound's console ---------------------------

// 10,000 notes released on one tick: eight tracks of 1,250 organ notes, each
// on its own channel and key within its track, struck 50 at a time every 4
// ticks (5 ms) over the first second and let go together at tick 1600 (2 s).
// Struck in groups, the notes take the engines' voices from one another
// alike in Csound and fluidsynth.
Bytes TenThousandReleasedAtOnce() {
  constexpr int TRACKS = 8, PER_TRACK = 1250, GROUP = 50;
  std::vector<Bytes> tracks;
  for (int t = 0; t < TRACKS; ++t) {
    std::vector<std::pair<uint32_t, Bytes>> events;
    for (int ch = 0; ch < 16 && t == 0; ++ch) events.push_back({0, program(ch, 19)});
    for (int i = 0; i < PER_TRACK; ++i) {
      int ch = i % 15 < 9 ? i % 15 : i % 15 + 1, key = 21 + i / 15;
      events.push_back({uint32_t((t * PER_TRACK + i) / GROUP * 4), noteOn(ch, key, 60)});
      events.push_back({1600, noteOff(ch, key, 0)});
    }
    tracks.push_back(Chunk(events));
  }
  Bytes out = cat({fixtures::header(1, TRACKS + 1, 480), fixtures::trk({ev(0, fixtures::tempo(600000)), end()})});
  for (const Bytes& t : tracks) out = cat({out, t});
  return out;
}

// The mean square of the channels' mean over [from, to) seconds.
double Power(const endtoend::WavAudio& wav, double from, double to) {
  std::vector<double> x = bands::Mono(wav);
  std::size_t first = std::size_t(from * wav.sampleRate), last = std::min(x.size(), std::size_t(to * wav.sampleRate));
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += x[i] * x[i];
  return last > first ? sum / double(last - first) : 0;
}

// Every note ends: a second after the release the render is as quiet as
// fluidsynth's, the whole sounds alike, and Csound prints nothing per note. Control periods of 64 samples,
// fluidsynth's own block, keep the render of 10,000 instances short.
TEST_F(SoundFontRender, TenThousandNotesReleasedOnOneTickAllEnd) {
  const Bytes midi = TenThousandReleasedAtOnce();
  ExpectAlike(Judge(midi, "ksmps 64\n", midi));
  const double csound = Power(endtoend::ReadWav(dir / "csound.wav"), 3.0, 4.8);
  const double fluid = Power(endtoend::ReadWav(dir / "fluid.wav"), 3.0, 4.8);
  EXPECT_LE(10 * std::log10((csound + 1e-12) / (fluid + 1e-12)), 3.0) << csound << " " << fluid;
  // Csound's console holds no line for a note or a message of the engine.
  const std::string log = fixtures::ReadFile(dir / "csound.log") + fixtures::ReadFile(dir / "csound.log.err");
  for (const char* line : {"Key pressure", "Note on", "Note off", "p-fields"})
    EXPECT_EQ(log.find(line), std::string::npos) << line;
  EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 40) << log;
}

INSTANTIATE_TEST_SUITE_P(Messages, SoundFont,
                         ::testing::Values(Fixture{"SustainPedal", SustainPedal()}, Fixture{"BendRange", BendRange()},
                                           Fixture{"VolumeExpressionPan", VolumeExpressionPan()},
                                           Fixture{"ProgramsAndBanks", ProgramsAndBanks()}, Fixture{"Drums", Drums()},
                                           Fixture{"SeveralChannels", SeveralChannels()},
                                           Fixture{"RepeatedKeys", RepeatedKeys()},
                                           Fixture{"EveryProgramAndDrum", EveryProgramAndDrum()},
                                           Fixture{"ManyVoices", ManyVoices()}, Fixture{"Song", Song()}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
