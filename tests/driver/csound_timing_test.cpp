// Timing judged in Csound: the built program converts a MIDI file, Csound
// renders the score with a probe orchestra that prints each note's start
// time, and the times are compared with the MIDI file's own, worked out here
// from its tempo map.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/csound_timing.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;

constexpr int Q = 96;  // ticks per quarter note of the fixtures

// A track of quarter notes of key 60 on the given beats, each a half beat long.
Bytes NotesOn(const std::vector<double>& beats, int ticksPerQuarter = Q) {
  Bytes events;
  double now = 0;
  for (double beat : beats) {
    double tick = beat * ticksPerQuarter;
    events = cat({events, ev(uint32_t(tick - now), noteOn(0, 60, 100)),
                  ev(uint32_t(ticksPerQuarter / 2), noteOff(0, 60, 0))});
    now = tick + ticksPerQuarter / 2;
  }
  return trk({events, ev(0, endOfTrack())});
}

std::vector<double> Beats(double from, double to, double step) {
  std::vector<double> beats;
  for (double beat = from; beat < to; beat += step) beats.push_back(beat);
  return beats;
}

// A conductor track with one tempo event on every quarter note.
Bytes TempoMap(const std::vector<uint32_t>& micros, int ticksPerQuarter) {
  Bytes events;
  for (std::size_t i = 0; i < micros.size(); ++i)
    events = cat({events, ev(i == 0 ? 0 : uint32_t(ticksPerQuarter), tempo(micros[i]))});
  return trk({events, ev(0, endOfTrack())});
}

// Tempi from 60 to 240 quarter notes a minute in an order without pattern.
std::vector<uint32_t> RandomTempi(int count) {
  std::vector<uint32_t> micros;
  for (int i = 0; i < count; ++i) micros.push_back(250000 + uint32_t(i) * 7919 % 750000);
  return micros;
}

// 120 and 60 quarter notes a minute by turns: every change moves as much.
std::vector<uint32_t> AlternatingTempi(int count) {
  std::vector<uint32_t> micros;
  for (int i = 0; i < count; ++i) micros.push_back(i % 2 ? 1000000 : 500000);
  return micros;
}

// A slow swell between 80 and 120 quarter notes a minute.
std::vector<uint32_t> GentleTempi(int count) {
  std::vector<uint32_t> micros;
  for (int i = 0; i < count; ++i) micros.push_back(uint32_t(60e6 / (100 + 20 * std::sin(i / 40.0))));
  return micros;
}

Bytes LongMapFile(const std::vector<uint32_t>& micros, const std::vector<double>& beats) {
  return cat({header(1, 2, 480), TempoMap(micros, 480), NotesOn(beats, 480)});
}

struct TimingCase {
  const char* name;
  Bytes midi;
  std::string project;  // tarveno.pro; empty: the default project the program writes
  std::string header;  // tarveno.hdr; none when empty
  double tolerance;  // seconds
  bool cps = true;  // p4 of every note is its frequency, as the sine instrument reads it
  int lastBar = 10000;  // notes from bar lastBar + 1 on are not written
};

std::vector<TimingCase> Cases() {
  const Bytes fourNotes = NotesOn({0, 1, 2, 3});
  return {
      {"marker holding a zero byte ahead of the tempo statement",
       cat({header(1, 2, Q), trk({ev(0, meta(0x06, {'A', 0, 'B'})), ev(0, tempo(600000)), ev(0, endOfTrack())}),
            fourNotes}),
       "", "", 5e-4},
      {"no tempo event", cat({header(0, 1, Q), fourNotes}), "", "", 5e-4},
      {"first tempo event at beat 4",
       cat({header(1, 2, Q), trk({ev(4 * Q, tempo(1000000)), ev(0, endOfTrack())}), NotesOn(Beats(0, 8, 1))}), "", "",
       5e-4},
      {"no tempo event, a header file with a tempo statement of its own", cat({header(0, 1, Q), fourNotes}), "",
       "t 0 90\n", -1},
      // The opening tempo, then the changes.
      // Notes on the beats: within the two beats around the one glide no
      // linear beat length follows a jump from 120 to 60.
      {"499 tempo changes", LongMapFile(AlternatingTempi(500), Beats(0, 520, 1)), "", "", 5e-3},
      {"600 tempo changes", LongMapFile(RandomTempi(601), Beats(0, 620, 0.5)), "", "", 5e-3},
      {"997 gentle tempo changes", LongMapFile(GentleTempi(998), Beats(0, 1010, 0.5)), "", "", 5e-3},
      {"two tracks with separators",
       cat({header(1, 3, Q), trk({ev(0, tempo(600000)), ev(2 * Q, tempo(400000)), ev(0, endOfTrack())}), fourNotes,
            NotesOn({0.5, 2.5, 4})}),
       "separators\n", "", 5e-4},
      {"a header file's tempo statement over the tempo events, in every section",
       cat({header(1, 3, Q), trk({ev(0, tempo(600000)), ev(2 * Q, tempo(400000)), ev(0, endOfTrack())}), fourNotes,
            NotesOn({0.5, 2.5, 4})}),
       "separators\n", "t 0 90\n", 5e-4},
      {"a note in the conductor track",
       cat({header(1, 2, Q),
            trk({ev(0, tempo(600000)), ev(0, noteOn(0, 69, 100)), ev(Q, noteOff(0, 69, 0)), ev(0, endOfTrack())}),
            NotesOn({1, 2, 3})}),
       "p_pch\np_maxamplitude 25600\n", "", 5e-4},
      {"4/4, then 3/4 from bar 4, up to the end of bar 5",
       cat({header(1, 2, Q),
            trk({ev(0, meta(0x58, {4, 2, 24, 8})), ev(0, tempo(600000)), ev(16 * Q, meta(0x58, {3, 2, 24, 8})),
                 ev(0, endOfTrack())}),
            NotesOn(Beats(0, 30, 1))}),
       "lastbar 5\n", "", 5e-4, true, 5},
  };
}

// Where each section begins: a track with separators is a section of its
// own, which starts when the notes of the one before have ended.
struct Expected {
  std::map<int, std::vector<std::pair<double, int>>> starts;  // seconds and key, by instrument
};

Expected ExpectedOnsets(const timing::MidiTiming& midi, bool sections, double headerBpm, int lastBar = 10000) {
  Expected expected;
  // A header file's own tempo statement stands alone, in every section.
  auto seconds = [&](double tick) {
    return headerBpm > 0 ? tick / midi.qticks * 60.0 / headerBpm : midi.Seconds(tick);
  };
  std::map<int, double> sectionEnd;
  for (const timing::MidiNote& note : midi.notes) {
    int track = std::max(note.track, 1);  // the conductor's notes play with track 1's instrument
    sectionEnd[track] = std::max(sectionEnd[track], seconds(note.endTick));
  }
  double offset = 0;
  std::map<int, double> offsets;
  for (const auto& [track, end] : sectionEnd) {
    offsets[track] = sections ? offset : 0.0;
    offset += end;
  }
  for (const timing::MidiNote& note : midi.notes) {
    if (midi.Bar(note.tick) >= lastBar + 1) continue;
    int track = std::max(note.track, 1);
    expected.starts[track].push_back({offsets[track] + seconds(note.tick), note.key});
  }
  for (auto& [track, starts] : expected.starts) std::sort(starts.begin(), starts.end());
  return expected;
}

// The equal-tempered frequency of the default frequency table: key 45 is
// 440 Hz, or with concert pitch (which the default project sets) key 69.
double KeyCps(int key, bool concertPitch) { return 440.0 * std::pow(2.0, (key - (concertPitch ? 69 : 45)) / 12.0); }

void CompareOnsets(const Expected& expected, const std::vector<timing::Onset>& onsets, double tolerance, bool cps,
                   bool concertPitch) {
  std::map<int, std::vector<std::pair<double, double>>> got;  // seconds and p4, by instrument
  for (const timing::Onset& onset : onsets) got[onset.instrument].push_back({onset.seconds, onset.p4});
  for (const auto& [instrument, starts] : expected.starts) {
    SCOPED_TRACE("instrument " + std::to_string(instrument));
    std::vector<std::pair<double, double>> times = got[instrument];
    std::sort(times.begin(), times.end());
    ASSERT_EQ(times.size(), starts.size());
    double worst = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      worst = std::max(worst, std::fabs(times[i].first - starts[i].first));
      if (cps) {
        EXPECT_NEAR(times[i].second, KeyCps(starts[i].second, concertPitch), 1e-3) << "note " << i;
      }
    }
    EXPECT_LE(worst, tolerance);
  }
}

class CsoundTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  }
  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
};

TEST_F(CsoundTiming, NotesStartWhereTheMidiFilePutsThem) {
  for (const TimingCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", c.midi);
    if (!c.project.empty()) WriteFile(dir / "tarveno.pro", c.project);
    if (!c.header.empty()) WriteFile(dir / "tarveno.hdr", c.header);
    ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
    std::string log;
    std::vector<timing::Onset> onsets = timing::CsoundOnsets(dir.path(), "song.sco", log);
    SCOPED_TRACE(log.substr(0, 4000));
    EXPECT_EQ(log.find("illegal"), std::string::npos);
    EXPECT_EQ(log.find("too many"), std::string::npos);
    // A header file's own tempo statement stands: 90 quarter notes a minute.
    double headerBpm = c.header.empty() ? 0.0 : 90.0;
    CompareOnsets(ExpectedOnsets(timing::ReadMidi(c.midi), c.project.find("separators") != std::string::npos, headerBpm,
                                 c.lastBar),
                  onsets, c.tolerance < 0 ? 5e-4 : c.tolerance, c.cps,
                  c.project.empty() || c.project.find("concertpitch") != std::string::npos);
  }
}

TEST_F(CsoundTiming, TheExamplePlaysAsItsMidiFile) {
  TempDir dir;
  endtoend::CopyTree(std::filesystem::path(TARVENO_SOURCE_DIR) / "examples", dir.path(),
                     {"example.sco", "example.orc", "example.wav", "tarveno.cps", "tarveno.gmi"});
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " example.mid", "console.txt"), 0);
  std::string log;
  std::vector<timing::Onset> onsets = timing::CsoundOnsets(dir.path(), "example.sco", log);
  SCOPED_TRACE(log.substr(0, 4000));
  const std::string midi = ReadFile(dir / "example.mid");
  // The melody plays the sine (p4 its frequency); the bass, drums and pad read p4 otherwise.
  CompareOnsets(ExpectedOnsets(timing::ReadMidi(Bytes(midi.begin(), midi.end())), false, 0.0), onsets, 5e-4, false,
                true);
}

}  // namespace
