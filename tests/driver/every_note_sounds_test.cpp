// Every note of a MIDI file sounds in Csound's render: notes whose note-off
// comes on their note-on's tick, two strikes of one key on one tick, and the
// notes of a conductor chunk, whose tempo statement must stand before them.
// SoundFont renders are judged against fluidsynth's; kits and the sine are
// measured note by note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"
#include "tests/support/sound_files.h"
#include "tests/support/soundfont_judge.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;

using Events = std::vector<std::pair<uint32_t, Bytes>>;

// A track chunk of events at absolute ticks, in the order given where ticks
// are equal.
Bytes Track(Events events) {
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Bytes out;
  uint32_t tick = 0;
  for (const auto& [at, message] : events) {
    out = cat({out, ev(at - tick, message)});
    tick = at;
  }
  return trk({out, ev(0, endOfTrack())});
}

// Hits of no length: each note-off on its note-on's tick.
Events Hits(int channel, const std::vector<int>& keys, uint32_t step, int count) {
  Events events;
  for (int i = 0; i < count; ++i) {
    const int key = keys[std::size_t(i) % keys.size()];
    events.push_back({uint32_t(i) * step, noteOn(channel, key, 100)});
    events.push_back({uint32_t(i) * step, noteOff(channel, key, 0)});
  }
  return events;
}

double Rms(const endtoend::WavAudio& wav, double from, double to) {
  const std::size_t first = std::size_t(from * wav.sampleRate) * std::size_t(wav.channels),
                    last = std::min(std::size_t(to * wav.sampleRate) * std::size_t(wav.channels), wav.samples.size());
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += double(wav.samples[i]) * wav.samples[i];
  return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
}

using SoundFontNotes = soundfontjudge::SoundFontJudge;

// Drum hits of no length on channel 10, a hit every quarter note at 120 a
// minute: the engine gets each note-on and then its note-off, as fluidsynth
// does, and every hit is heard.
TEST_F(SoundFontNotes, DrumHitsOfNoLengthSoundAsFluidsynthPlaysThem) {
  const Bytes song = cat({header(0, 1, 480), Track(Hits(9, {36, 38, 42, 46}, 480, 16))});
  ExpectAlike(Judge(song, "", song));
  // Each hit at fluidsynth's level, within 2 dB.
  const endtoend::WavAudio render = endtoend::ReadWav(dir / "csound.wav"), fluid = endtoend::ReadWav(dir / "fluid.wav");
  for (int hit = 0; hit < 16; ++hit) {
    const double ours = Rms(render, hit * 0.5 + 0.01, hit * 0.5 + 0.1),
                 theirs = Rms(fluid, hit * 0.5 + 0.01, hit * 0.5 + 0.1);
    EXPECT_GT(ours, 30.0) << hit;
    EXPECT_NEAR(20 * std::log10(ours / theirs), 0.0, 2.0) << hit;
  }
}

// Two strikes of one key on one tick, ended by one note-off: the engine
// gets both note-ons, as fluidsynth does, and plays two voices.
TEST_F(SoundFontNotes, TwoStrikesOnOneTickBothSound) {
  Events events = {{0, {0xC0, 0}}};
  for (int i = 0; i < 6; ++i) {
    const uint32_t at = uint32_t(i) * 960;
    const int key = 60 + 2 * i;
    events.push_back({at, noteOn(0, key, 90)});
    events.push_back({at, noteOn(0, key, 90)});
    events.push_back({at + 720, noteOff(0, key, 0)});
    events.push_back({at + 720, noteOff(0, key, 0)});
  }
  const Bytes song = cat({header(0, 1, 480), Track(events)});
  ExpectAlike(Judge(song, "", song));
}

// A conductor chunk that holds notes as well as a slow tempo (40 quarter
// notes a minute, then 90): its tempo statement stands before its notes and
// the other track's, so every note plays at its time.
TEST_F(SoundFontNotes, ConductorNotesPlayAtTheConductorsSlowTempo) {
  Events conductor = {{0, tempo(1500000)}, {0, {0xC0, 0}}, {1920, tempo(666667)}};
  Events melody = {{0, {0xC1, 73}}};
  for (int i = 0; i < 8; ++i) {
    conductor.push_back({uint32_t(i) * 480, noteOn(0, 48 + i, 80)});
    conductor.push_back({uint32_t(i) * 480 + 400, noteOff(0, 48 + i, 0)});
    melody.push_back({uint32_t(i) * 480 + 240, noteOn(1, 72 + i, 90)});
    melody.push_back({uint32_t(i) * 480 + 460, noteOff(1, 72 + i, 0)});
  }
  const Bytes song = cat({header(1, 2, 480), Track(conductor), Track(melody)});
  ExpectAlike(Judge(song, "", song));
  const std::string score = ReadFile(dir / "song.sco");
  EXPECT_LT(score.find("\nt 0 40.0000 "), score.find("\ni")) << score;
}

// Kit and sine tracks converted by the built program and rendered by Csound.
class ShortNotes : public ProgramTest {
 protected:
  void SetUp() override {
    if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  }
  // Converts song.mid with the project and renders it into out.wav.
  endtoend::WavAudio Render(const Bytes& midi, const std::string& project) {
    WriteFile(dir / "song.mid", midi);
    WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(Run(dir, "song.mid").status, 0);
    const int status = RunIn(dir.path(), "timeout 60 csound -d -m0 -W -o out.wav song.orc song.sco", "csound.log");
    const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    return endtoend::ReadWav(dir / "out.wav");
  }
  TempDir dir;
};

// A kit key plays its sample whole, whatever the note's length: hits of no
// length sound at the sample's level, each of them.
TEST_F(ShortNotes, KitHitsOfNoLengthPlayTheirSampleWhole) {
  constexpr double kHz = 330;
  Bytes samples;  // 0.3 s at amplitude 16000
  for (int i = 0; i < 13230; ++i) {
    Bytes b = soundfiles::le16(uint16_t(int16_t(16000 * std::sin(2 * M_PI * kHz * i / 44100.0))));
    samples.insert(samples.end(), b.begin(), b.end());
  }
  WriteFile(dir / "kick.wav", soundfiles::wav(1, samples));
  WriteFile(dir / "drums.kit", std::string(";KIT\n36 kick.wav\n"));
  // One hit a second (60 quarter notes a minute), velocity 100.
  Events hits = Hits(9, {36}, 96, 4);
  hits.insert(hits.begin(), {0, tempo(1000000)});
  const Bytes song = cat({header(0, 1, 96), Track(hits)});
  const endtoend::WavAudio out = Render(song, "nchnls 1\ngivol 0.5\nmiditrack 1\nsound drums.kit\nendtrack\n");
  ASSERT_EQ(out.channels, 1);
  for (int hit = 0; hit < 4; ++hit) {
    SCOPED_TRACE(hit);
    // givol 0.5 times velocity 100/127 times the sample's 16000, up to the sample's end.
    const double level = 0.5 * 100 / 127.0 * 16000;
    const auto from = std::size_t((hit + 0.02) * 44100), to = std::size_t((hit + 0.28) * 44100);
    EXPECT_NEAR(endtoend::ToneAmplitude(out, 0, kHz, from, to), level, 0.03 * level);
  }
}

// A sine note of no length plays a thirty-second note: an eighth of a beat,
// 0.0625 s at 120 quarter notes a minute, at the note's pitch.
TEST_F(ShortNotes, SineNoteOfNoLengthPlaysAThirtySecond) {
  const Bytes song = cat({header(0, 1, 96), Track(Hits(0, {69}, 96, 3))});
  const endtoend::WavAudio out = Render(song, "nchnls 1\nconcertpitch\np_cps\np_maxamplitude 20000\n");
  EXPECT_NE(ReadFile(dir / "song.sco").find("i01    1.00000   0.1250   440.00000"), std::string::npos);
  for (int note = 0; note < 3; ++note) {
    SCOPED_TRACE(note);
    const auto from = std::size_t((note * 0.5 + 0.01) * 44100), to = std::size_t((note * 0.5 + 0.05) * 44100);
    EXPECT_GT(endtoend::ToneAmplitude(out, 0, 440, from, to), 1000.0);
    EXPECT_EQ(out.Peak(std::size_t((note * 0.5 + 0.07) * 44100), std::size_t((note * 0.5 + 0.49) * 44100)), 0);
  }
}

// A new user's first run writes a default project that sets concert pitch:
// key 69 sounds at 440 Hz.
TEST_F(ShortNotes, AFreshDefaultProjectPlaysKey69At440Hz) {
  WriteFile(dir / "song.mid", cat({header(0, 1, 96), Track({{0, noteOn(0, 69, 100)}, {192, noteOff(0, 69, 0)}})}));
  ASSERT_EQ(Run(dir, "song.mid").status, 0);
  EXPECT_NE(ReadFile(dir / "tarveno.pro").find("\nconcertpitch\n"), std::string::npos);
  ASSERT_EQ(RunIn(dir.path(), "timeout 60 csound -d -m0 -W -o out.wav song.orc song.sco", "csound.log"), 0);
  const endtoend::WavAudio out = endtoend::ReadWav(dir / "out.wav");
  const auto from = std::size_t(0.1 * out.sampleRate), to = std::size_t(0.9 * out.sampleRate);
  const double at440 = endtoend::ToneAmplitude(out, 0, 440, from, to);
  EXPECT_GT(at440, 1000.0);
  for (double other : {1760.0, 880.0, 220.0}) EXPECT_LT(endtoend::ToneAmplitude(out, 0, other, from, to), 0.05 * at440);
}

// A project that gives the sine more parameters than it reads: the
// instrument reads the last p-field its notes carry, so Csound warns at no
// note.
TEST_F(ShortNotes, ExtraParametersDrawNoWarningAtEachNote) {
  WriteFile(dir / "song.mid", cat({header(0, 1, 96), Track(Hits(0, {60, 62, 64}, 96, 6))}));
  WriteFile(dir / "tarveno.pro",
            std::string("nchnls 1\np_pch\np_midivelocity\np_cps\np_maxamplitude 20000\np_eff1 0.5\n"));
  ASSERT_EQ(Run(dir, "song.mid").status, 0);
  EXPECT_NE(ReadFile(dir / "song.orc").find("icarried\t= p8\t; the notes carry p6 to p8\n"), std::string::npos);
  ASSERT_EQ(RunIn(dir.path(), "timeout 60 csound -d -W -o out.wav song.orc song.sco", "csound.log"), 0);
  const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
  EXPECT_EQ(log.find("p-fields"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

// The lines of a score that are statements: the tempo's t, notes' i and
// tables' f, with s for a section's end.
std::vector<std::string> Statements(const std::string& score) {
  std::vector<std::string> out;
  std::istringstream lines(score);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && (line[0] == 't' || line[0] == 'i' || line[0] == 'f' || line[0] == 's')) out.push_back(line);
  return out;
}

// In every section the tempo statement comes first: before every note and
// table, wherever the file holds its tempo events.
TEST_F(ShortNotes, TheTempoStatementLeadsEverySection) {
  const Events notes = {
      {0, noteOn(0, 60, 90)}, {96, noteOff(0, 60, 0)}, {96, noteOn(0, 62, 90)}, {192, noteOff(0, 62, 0)}};
  Events withTempo = notes;
  withTempo.push_back({150, tempo(400000)});
  withTempo.push_back({150, tempo(450000)});
  struct Case {
    const char* name;
    Bytes midi;
    std::string project;
    int sections;
  };
  const Case cases[] = {
      {"format 0, tempo events after notes", cat({header(0, 1, 96), Track(withTempo)}), "", 1},
      {"conductor with notes", cat({header(1, 2, 96), Track(withTempo), Track(notes)}), "", 1},
      {"tempo only in the second track", cat({header(1, 3, 96), Track(notes), Track(notes), Track(withTempo)}), "", 1},
      {"sections, tempo in a later track",
       cat({header(1, 4, 96), Track({}), Track(notes), Track(withTempo), Track(notes)}), "separators\n", 4},
      {"a kit's tables", cat({header(0, 1, 96), Track(withTempo)}), "miditrack 1\nsound drums.kit\nendtrack\n", 1},
      {"the project's tempo", cat({header(1, 2, 96), Track(withTempo), Track(notes)}), "tempo 90\nseparators\n", 2},
      {"no tempo event", cat({header(0, 2, 96), Track(notes), Track(notes)}), "separators\n", 2},
  };
  WriteFile(dir / "kick.wav", soundfiles::wav(1, soundfiles::tone(4410, 1, false)));
  WriteFile(dir / "drums.kit", std::string(";KIT\n60 kick.wav\n62 kick.wav\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Render(c.midi, c.project);
    const std::vector<std::string> statements = Statements(ReadFile(dir / "song.sco"));
    int sections = 0;
    bool sectionStart = true;
    for (const std::string& line : statements) {
      if (line[0] == 's') {
        sectionStart = true;
        continue;
      }
      if (sectionStart) {
        ++sections;
        EXPECT_EQ(line[0], 't') << line;
      }
      sectionStart = false;
    }
    EXPECT_EQ(sections, c.sections);
  }
}

// A header that promises no track: the console says so, and Csound ends the
// score at once.
TEST_F(ShortNotes, AHeaderOfNoTrackGivesAScoreCsoundEnds) {
  WriteFile(dir / "song.mid", header(0, 0, 96));
  WriteFile(dir / "tarveno.pro", std::string("; none\n"));
  Outcome out = Run(dir, "song.mid");
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(out.console.find("\ttracks \t\t:     0\nthe midifile holds no track: the score holds no note\n"),
            std::string::npos)
      << out.console;
  // No track, no instrument: an orchestra of none.
  WriteFile(dir / "none.orc", std::string("sr = 44100\nksmps = 10\nnchnls = 1\n"));
  EXPECT_EQ(RunIn(dir.path(), "timeout 20 csound -d -m0 -n none.orc song.sco", "csound.log"), 0)
      << ReadFile(dir / "csound.log.err");
}

}  // namespace
