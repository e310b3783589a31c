// The SoundFont engine's reverb, chorus and tail as the project sets them,
// judged against fluidsynth's render with the same settings: its sound
// through the band, envelope and level measures, and the render's length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/band_compare.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/soundfont_judge.h"

namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::control;
using fixtures::ev;
using fixtures::noteOff;
using fixtures::noteOn;

Bytes program(int ch, int number) { return {uint8_t(0xC0 | ch), uint8_t(number)}; }

// A format-0 file at 120 quarter notes a minute (480 ticks each) whose
// track ends `tail` ticks after its events.
Bytes Song(const Bytes& events, uint32_t tail = 0) {
  return cat({fixtures::header(0, 1, 480),
              fixtures::trk({ev(0, fixtures::tempo(500000)), events, ev(tail, fixtures::endOfTrack())})});
}

// Piano arpeggios at full reverb and chorus sends (controllers 91 and 93).
Bytes PianoWithSends() {
  Bytes notes = cat({ev(0, program(0, 0)), ev(0, control(0, 91, 127)), ev(0, control(0, 93, 127))});
  for (int key : {60, 67, 72, 79, 64, 71})
    notes = cat({notes, ev(0, noteOn(0, key, 110)), ev(120, noteOff(0, key, 0))});
  return Song(notes, 960);
}

// Strings and a piano at full sends: the strings' own presets send to both
// effects as well.
Bytes StringsAndPiano() {
  Bytes notes = cat({ev(0, program(0, 48)), ev(0, program(1, 0))});
  for (int ch : {0, 1}) notes = cat({notes, ev(0, control(ch, 91, 127)), ev(0, control(ch, 93, 127))});
  for (int key : {60, 64, 67, 72})
    notes = cat({notes, ev(0, noteOn(0, key, 100)), ev(0, noteOn(1, key + 12, 100)), ev(240, noteOff(0, key, 0)),
                 ev(0, noteOff(1, key + 12, 0))});
  return Song(notes);
}

struct Setting {
  const char* project;
  const char* fluidsynth;
};

using SoundFontEffects = soundfontjudge::SoundFontJudge;

// Off is the engine's own switch: the render is fluidsynth's without the
// effect, and the fixture is one where the effects are heard.
TEST_F(SoundFontEffects, OffPlaysAsFluidsynthWithoutTheEffect) {
  for (const Setting& setting : {Setting{"reverb off\n", "-R 0"}, Setting{"chorus off\n", "-C 0"},
                                 Setting{"reverb off\nchorus off\n", "-R 0 -C 0"}}) {
    SCOPED_TRACE(setting.project);
    ExpectAlike(Judge(StringsAndPiano(), setting.project, StringsAndPiano(), setting.fluidsynth));
  }
  bands::Comparison withEffects = Judge(StringsAndPiano(), "", StringsAndPiano(), "-R 0 -C 0");
  EXPECT_GT(withEffects.levelGap, 2.0);
}

// The measures of ExpectAlike below the top octave band (16 kHz), where
// the orchestra's chorus sounds up to 2 dB weaker than fluidsynth's.
void ExpectAlikeBelow16k(const bands::Comparison& c) {
  EXPECT_LE(c.meanGap, 0.5);
  for (std::size_t band = 0; band + 1 < c.bandGaps.size(); ++band) EXPECT_LE(std::abs(c.bandGaps[band]), 1.0) << band;
  EXPECT_GE(c.envelopeCorrelation, 0.99);
  EXPECT_LE(std::abs(c.levelGap), 0.5);
}

// The orchestra's chorus, at fluidsynth's settings and at others, on a
// preset that sends nothing of its own: alike, while fluidsynth's render
// without chorus is not.
TEST_F(SoundFontEffects, ChorusSettingsPlayAsFluidsynthsChorus) {
  for (const Setting& setting :
       {Setting{"reverb off\nchorus 3 2 0.3 8\n", "-R 0"},
        Setting{"reverb off\nchorus 2 1 2 4\n",
                "-R 0 -o synth.chorus.nr=2 -o synth.chorus.level=1 -o synth.chorus.speed=2 -o synth.chorus.depth=4"},
        Setting{"reverb off\nchorus 6 2 0.3 8\n", "-R 0 -o synth.chorus.nr=6"}}) {
    SCOPED_TRACE(setting.project);
    ExpectAlikeBelow16k(Judge(PianoWithSends(), setting.project, PianoWithSends(), setting.fluidsynth));
  }
  bands::Comparison without = Judge(PianoWithSends(), "reverb off\nchorus 3 2 0.3 8\n", PianoWithSends(), "-R 0 -C 0");
  EXPECT_TRUE(without.meanGap > 0.5 || without.maxGap > 1.0);
}

// The loudness of the channels' mean over the seconds [from, to).
double Level(const endtoend::WavAudio& wav, double from, double to) {
  const std::vector<double> mono = bands::Mono(wav);
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = std::size_t(from * wav.sampleRate); i < mono.size() && i < std::size_t(to * wav.sampleRate);
       ++i, ++n)
    sum += mono[i] * mono[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The orchestra's reverb plays at fluidsynth's level, the whole render's
// and its tail's after the notes, where the reverb alone sounds, at a small
// room and at a larger, damped one.
TEST_F(SoundFontEffects, ReverbSettingsPlayAtFluidsynthsLevel) {
  for (const Setting& setting :
       {Setting{"chorus off\nreverb 0.5 0.5 0 0.5\n",
                "-C 0 -o synth.reverb.room-size=0.5 -o synth.reverb.damp=0.5 -o synth.reverb.width=0 "
                "-o synth.reverb.level=0.5"},
        Setting{"chorus off\nreverb 0.2 0 0.5 0.9\n", "-C 0"}}) {
    SCOPED_TRACE(setting.project);
    bands::Comparison c = Judge(PianoWithSends(), setting.project, PianoWithSends(), setting.fluidsynth);
    EXPECT_LE(std::abs(c.levelGap), 0.5);
    // From a quarter of a second after the last note's end to 1.5 s after it.
    const double tail = 20 * std::log10(Level(endtoend::ReadWav(dir / "csound.wav"), 1.0, 2.25) /
                                        Level(endtoend::ReadWav(dir / "fluid.wav"), 1.0, 2.25));
    EXPECT_LE(std::abs(tail), 3.0) << tail << " dB";
  }
}

// On presets that send to the effects of their own, as TimGM6mb's strings
// do much more than its piano, the orchestra's effects follow fluidsynth's
// own at their settings: alike with the reverb of a mid-sized room beside
// the engine's chorus; the level and the mean band within 1 dB with the
// reverb or the chorus alone, whose loudest bands differ by up to 1.6 dB.
TEST_F(SoundFontEffects, EffectsFollowThePresetsOwnSends) {
  ExpectAlike(Judge(StringsAndPiano(), "reverb 0.5 0.5 0.5 0.5\n", StringsAndPiano(),
                    "-o synth.reverb.room-size=0.5 -o synth.reverb.damp=0.5 -o synth.reverb.level=0.5"));
  for (const Setting& setting :
       {Setting{"reverb 0.2 0 0.5 0.9\nchorus off\n", "-C 0"},
        Setting{"reverb off\nchorus 2 1 2 4\n",
                "-R 0 -o synth.chorus.nr=2 -o synth.chorus.level=1 -o synth.chorus.speed=2 -o synth.chorus.depth=4"}}) {
    SCOPED_TRACE(setting.project);
    bands::Comparison c = Judge(StringsAndPiano(), setting.project, StringsAndPiano(), setting.fluidsynth);
    EXPECT_LE(std::abs(c.levelGap), 1.0);
    EXPECT_LE(c.meanGap, 1.0);
  }
}

struct TailCase {
  const char* name;
  Bytes midi;
  const char* project;
};

// 2 s after the last note's end or the end of the track, whichever is
// later, and after the last voice: a piano note whose sample ends, a
// track that ends 5 s after its note, a sustain pedal that the file leaves
// down, the engine's effects on, off or the orchestra's, and with stems.
TEST_F(SoundFontEffects, TailAutoEndsTheRenderAsFluidsynthDoes) {
  const Bytes note = cat({ev(0, noteOn(0, 60, 100)), ev(480, noteOff(0, 60, 0))});
  const Bytes pedal = cat({ev(0, program(0, 48)), ev(0, control(0, 64, 127)), note});
  const TailCase cases[] = {
      {"piano", Song(note), "tail auto\n"},
      {"late end of track", Song(note, 4800), "tail auto\n"},
      {"pedal down at the end", Song(pedal, 960), "tail auto\n"},
      {"effects off", Song(note), "tail auto\nreverb off\nchorus off\n"},
      {"the orchestra's effects", Song(note), "tail auto\nreverb 0.5 0.5 0.5 0.5\nchorus 3 2 0.3 8\n"},
      {"stems, an engine for each track", Song(note), "tail auto\nstems\n"},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    Judge(c.midi, c.project, c.midi);
    const long csound = long(endtoend::ReadWav(dir / "csound.wav").Frames());
    const long fluid = long(endtoend::ReadWav(dir / "fluid.wav").Frames());
    EXPECT_LE(std::labs(csound - fluid), 10) << csound << " frames against fluidsynth's " << fluid;
  }
}

// With `separators`, the first track's section runs 3 s past its
// half-second note, 3.5 s, and the last one ends as fluidsynth's render of
// that track alone ends.
TEST_F(SoundFontEffects, TailAutoEndsTheLastSectionThatSounds) {
  const Bytes note = cat({ev(0, noteOn(0, 67, 100)), ev(480, noteOff(0, 67, 0)), ev(0, fixtures::endOfTrack())});
  const Bytes conductor = fixtures::trk({ev(0, fixtures::tempo(500000)), ev(0, fixtures::endOfTrack())});
  const Bytes song = cat({fixtures::header(1, 3, 480), conductor, fixtures::trk({note}), fixtures::trk({note})});
  const Bytes alone = cat({fixtures::header(1, 2, 480), conductor, fixtures::trk({note})});
  Judge(song, "separators\ntail auto\n", alone);
  const long csound = long(endtoend::ReadWav(dir / "csound.wav").Frames());
  const long fluid = long(endtoend::ReadWav(dir / "fluid.wav").Frames());
  EXPECT_LE(std::labs(csound - (fluid + long(3.5 * 44100))), 10) << csound << " frames against " << fluid;
}

// A run appended to a score whose output instrument does not end the
// render plays that instrument's 3 s tail under `tail auto`: its statement
// has no p4 and the render sounds to its end, not ten minutes on.
TEST_F(SoundFontEffects, AnAppendedTailAutoKeepsTheEarlierOutputsTail) {
  const Bytes song = Song(cat({ev(0, noteOn(0, 60, 100)), ev(480, noteOff(0, 60, 0))}));
  fixtures::WriteFile(dir / "song.mid", song);
  const std::string soundfont = std::string("soundfont ") + soundfontjudge::SOUNDFONT + "\n";
  const std::string tarveno = endtoend::Quoted(TARVENO_BINARY);
  fixtures::WriteFile(dir / "tarveno.pro", soundfont);
  ASSERT_EQ(endtoend::RunIn(dir.path(), tarveno + " -osong.sco song.mid", "first.log"), 0);
  fixtures::WriteFile(dir / "tarveno.pro", soundfont + "tail auto\n");
  ASSERT_EQ(endtoend::RunIn(dir.path(), tarveno + " -a -osong.sco song.mid", "second.log"), 0);
  const std::string score = fixtures::ReadFile(dir / "song.sco");
  const std::string statement = "    0.00000   7.0000\n";  // 4 beats: the note, 3 s at 120 beats a minute
  const std::size_t first = score.find(statement);
  ASSERT_NE(first, std::string::npos) << score;
  EXPECT_NE(score.find(statement, first + 1), std::string::npos) << score;
  ASSERT_EQ(endtoend::RunIn(dir.path(), "timeout 60 csound -d -m0 -W -o both.wav song.orc song.sco", "csound.log"), 0);
  EXPECT_EQ(endtoend::ReadWav(dir / "both.wav").Frames(), std::size_t(2 * 3.5 * 44100));
}

// Two songs under `tail auto`, the second appended with -a: the first
// section keeps the default tail, 3 s past its half-second note, and the
// second plays after it (its note, a G, sounds) and ends the render as
// fluidsynth's render of that song alone ends.
TEST_F(SoundFontEffects, AnAppendedSongFollowsAnEarlierTailAutoSong) {
  const Bytes first = Song(cat({ev(0, noteOn(0, 60, 100)), ev(480, noteOff(0, 60, 0))}));
  const Bytes second = Song(cat({ev(0, noteOn(0, 67, 100)), ev(480, noteOff(0, 67, 0))}));
  Judge(second, "tail auto\n", second);
  const long alone = long(endtoend::ReadWav(dir / "fluid.wav").Frames());
  const std::string project = std::string("soundfont ") + soundfontjudge::SOUNDFONT + "\ntail auto\n";
  const std::string tarveno = endtoend::Quoted(TARVENO_BINARY);
  fixtures::WriteFile(dir / "tarveno.pro", project);
  fixtures::WriteFile(dir / "one.mid", first);
  fixtures::WriteFile(dir / "two.mid", second);
  ASSERT_EQ(endtoend::RunIn(dir.path(), tarveno + " -oboth.sco one.mid", "first.log"), 0);
  ASSERT_EQ(endtoend::RunIn(dir.path(), tarveno + " -a -oboth.sco two.mid", "second.log"), 0);
  ASSERT_EQ(endtoend::RunIn(dir.path(), "timeout 60 csound -d -m0 -W -o both.wav both.orc both.sco", "csound.log"), 0)
      << fixtures::ReadFile(dir / "csound.log.err");
  const endtoend::WavAudio both = endtoend::ReadWav(dir / "both.wav");
  const long firstSection = long(3.5 * 44100);
  EXPECT_LE(std::labs(long(both.Frames()) - (firstSection + alone)), 10)
      << both.Frames() << " frames against " << firstSection << " + " << alone;
  const std::size_t start = std::size_t(firstSection), end = start + 44100 / 4;
  const double g = both.Amplitude({0, 1}, 392.0, start, end), c = both.Amplitude({0, 1}, 261.6, start, end);
  EXPECT_GT(g, 4 * c) << "the second song's G " << g << " against the first's C " << c;
}

// `tail 5`: the output runs 5 s past the note's end, to the control period.
TEST_F(SoundFontEffects, TailSecondsSetTheOutputsLength) {
  const Bytes song = Song(cat({ev(0, noteOn(0, 60, 100)), ev(480, noteOff(0, 60, 0))}));
  Judge(song, "tail 5\n", song);
  EXPECT_EQ(endtoend::ReadWav(dir / "csound.wav").Frames(), std::size_t(5.5 * 44100));
}

}  // namespace
