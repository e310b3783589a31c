// Format-2 files: every track is a pattern that plays after the one before
// it, a score section of its own with its own tempo map, time signatures and
// bars, which lasts up to the pattern's end of track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/csound_timing.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"
#include "tests/support/soundfont_judge.h"

namespace {

using namespace fixtures;
using endtoend::WithoutClockLines;
using soundfontjudge::SoundFontJudge;

constexpr int Q = 96;  // ticks per quarter note of the fixtures

// A pattern: its opening events (tempo, time signature) at tick 0, a note of
// `key` on each of `beats`, half a beat long, and its end of track at
// `endBeat`.
Bytes Pattern(const Bytes& opening, const std::vector<double>& beats, double endBeat, int key = 60) {
  Bytes events = opening;
  double now = 0;
  for (double beat : beats) {
    events = cat({events, ev(uint32_t(beat * Q - now), noteOn(0, key, 100)), ev(Q / 2, noteOff(0, key, 0))});
    now = beat * Q + Q / 2;
  }
  return trk({events, ev(uint32_t(endBeat * Q - now), endOfTrack())});
}

Bytes Tempo(uint32_t micros) { return ev(0, tempo(micros)); }
Bytes Signature(int beats) { return ev(0, meta(0x58, {uint8_t(beats), 2, 24, 8})); }

// --- the score, byte for byte ----------------------------------------------

// Pattern 1: 3/4 at 60 quarter notes a minute; A1 (key 45, 440 Hz) from tick
// 0 for a beat at velocity 80, A2 (key 57, 880 Hz) at tick 288 (bar 1) for
// half a beat at velocity 100; its end of track at tick 384, beat 4.
// Pattern 2: no tempo event and no time signature; A1 at tick 288 for a beat,
// in bar 0 of its own 4/4 (bar 1 of pattern 1's 3/4); end of track at tick
// 480, beat 5.
// clang-format off
const Bytes kTwoPatterns = cat({
    header(2, 2, Q),
    trk({ev(0, meta(0x58, {3, 2, 24, 8})), ev(0, tempo(1000000)),
         ev(0, noteOn(0, 45, 80)), ev(96, noteOff(0, 45, 0)),
         ev(192, noteOn(0, 57, 100)), ev(48, noteOff(0, 57, 0)),
         ev(48, endOfTrack())}),
    trk({ev(288, noteOn(0, 45, 100)), ev(96, noteOff(0, 45, 0)), ev(96, endOfTrack())}),
});
// clang-format on

const char* const kProject = "p_pch\np_maxamplitude 32000\n";

// Worked out by hand:
// - the head line of format 2 before the division's;
// - pattern 1's tempo statement from its own tempo event, before its notes;
//   the sine instrument of track 1 with table 100; amplitudes 80 and 100
//   times 32000/128; its three system events (signature, tempo, end of
//   track); the section statement at its end of track, beat 4;
// - pattern 2 has no tempo event: 120 quarter notes a minute; its note at
//   beat 3 lies in its own bar 0, so no bar comment; table 99; its section
//   ends at beat 5.
const char* const kExpectedScore =
    "; SONG.MID - Csound score\n"
    "; created by Tarveno 0.95\n"
    "; <date>\n"
    "\n"
    "; midifile format 2: every track is a pattern, a section of its own after the one before it\n"
    "; qticks: 96\n"
    "; tempo\n"
    "t 0 60.0000 \n"
    "\n"
    ";--------------------------------------------\n"
    ";      miditrack 1     instrument 1\n"
    ";--------------------------------------------\n"
    "; p1 = instr\n"
    "; p2 = start\n"
    "; p3 = duration\n"
    "; p4 = cps\n"
    "; p5 = amplitude\n"
    "\n"
    "; simple sine function\n"
    "f100 0 2048 10 1\n"
    "\n"
    "; time: 03/04 beat\n"
    "; time: 24 clocks per quarter note\n"
    "; time: 08 notated 32-nd notes in a MIDI quarter-note\n"
    "i01    0.00000   1.0000   440.00000  20000 ;  A1 ch01 \n"
    "; bar 1\n"
    "i01    3.00000   0.5000   880.00000  25000 ;  A2 ch01 \n"
    "\n"
    "; noteoff =     2   noteon  =     2   polyaft =     0\n"
    "; control =     0   program =     0   chnpres =     0\n"
    "; pchbend =     0   systems =     3   defs    =     0\n"
    "\n"
    "; end of track\n"
    "\n"
    "\n"
    "s 4.000000\n"
    "\n"
    "; tempo\n"
    "t 0 120.0000\n"
    "\n"
    ";--------------------------------------------\n"
    ";      miditrack 2     instrument 2\n"
    ";--------------------------------------------\n"
    "; p1 = instr\n"
    "; p2 = start\n"
    "; p3 = duration\n"
    "; p4 = cps\n"
    "; p5 = amplitude\n"
    "\n"
    "; simple sine function\n"
    "f99 0 2048 10 1\n"
    "\n"
    "i02    3.00000   1.0000   440.00000  25000 ;  A1 ch01 \n"
    "\n"
    "; noteoff =     1   noteon  =     1   polyaft =     0\n"
    "; control =     0   program =     0   chnpres =     0\n"
    "; pchbend =     0   systems =     1   defs    =     0\n"
    "\n"
    "; end of track\n"
    "\n"
    "\n"
    "s 5.000000\n"
    "\n"
    "; conversion took <n> seconds\n"
    "\n"
    "; end of score\n"
    "e\n";

class Patterns : public ProgramTest {};

TEST_F(Patterns, ScoreHoldsOneSectionForEachPattern) {
  TempDir dir;
  WriteFile(dir / "song.mid", kTwoPatterns);
  WriteFile(dir / "tarveno.pro", kProject);
  Outcome run = Run(dir, "song.mid");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_NE(run.console.find("\tformat\t\t:     2\n\ttracks \t\t:     2\n\n"), std::string::npos) << run.console;
  EXPECT_EQ(WithoutClockLines(ReadFile(dir / "song.sco")), kExpectedScore);
}

// Every pattern is a section already: `separators` adds none. With fewer
// comments the section statements and the tempo statements stay.
TEST_F(Patterns, SeparatorsAddNothingAndFewerCommentsKeepTheSections) {
  TempDir plain, separated, fewer;
  for (const TempDir* dir : {&plain, &separated, &fewer}) WriteFile(*dir / "song.mid", kTwoPatterns);
  WriteFile(plain / "tarveno.pro", kProject);
  WriteFile(separated / "tarveno.pro", std::string(kProject) + "separators\n");
  WriteFile(fewer / "tarveno.pro", std::string(kProject) + "lesscomments\n");
  ASSERT_EQ(Run(plain, "song.mid").status, 0);
  ASSERT_EQ(Run(separated, "song.mid").status, 0);
  ASSERT_EQ(Run(fewer, "song.mid").status, 0);
  EXPECT_EQ(WithoutClockLines(ReadFile(separated / "song.sco")), WithoutClockLines(ReadFile(plain / "song.sco")));
  const std::string brief = ReadFile(fewer / "song.sco");
  EXPECT_EQ(brief.find("; end of track"), std::string::npos);
  const std::size_t first = brief.find("\ns 4.000000\n"), second = brief.find("\nt 0 120.0000\n");
  ASSERT_NE(first, std::string::npos) << brief;
  EXPECT_GT(second, first);
  EXPECT_NE(brief.find("\ns 5.000000\n", second), std::string::npos) << brief;
}

// A header file's t statement stands for the first section's tempo; a later
// pattern without tempo events plays at the MIDI file's 120.
TEST_F(Patterns, HeaderTempoStandsInTheFirstSectionAlone) {
  TempDir dir;
  WriteFile(dir / "song.mid", cat({header(2, 2, Q), Pattern({}, {0}, 2), Pattern({}, {0}, 2)}));
  WriteFile(dir / "tarveno.pro", kProject);
  WriteFile(dir / "tarveno.hdr", "t 0 90\n");
  ASSERT_EQ(Run(dir, "song.mid").status, 0);
  const std::string score = ReadFile(dir / "song.sco");
  EXPECT_EQ(score.rfind("t 0 90\n", 0), 0u) << score;
  const std::size_t section = score.find("\ns 2.000000\n\n");
  ASSERT_NE(section, std::string::npos) << score;
  EXPECT_EQ(score.find("\nt 0 "), score.find("\nt 0 120.0000\n", section)) << score;
}

// A file that ends inside its second pattern keeps the first one's section;
// the run says so and fails.
TEST_F(Patterns, FileCutOffInsideAPatternKeepsTheSectionsBeforeIt) {
  TempDir dir;
  Bytes cut(kTwoPatterns.begin(), kTwoPatterns.end() - 6);
  WriteFile(dir / "song.mid", cut);
  WriteFile(dir / "tarveno.pro", kProject);
  Outcome run = Run(dir, "song.mid");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.find("\nERROR - unexpected end of midifile\n"), std::string::npos) << run.console;
  const std::string score = ReadFile(dir / "song.sco");
  EXPECT_NE(score.find("; end of track\n\n\ns 4.000000\n\n; tempo\nt 0 120.0000\n"), std::string::npos) << score;
  EXPECT_NE(score.find("\n; unexpected end of midifile\n"), std::string::npos) << score;
}

// --- the patterns' times, in Csound ----------------------------------------

struct TimingCase {
  const char* name;
  Bytes midi;
  std::string options;
  // The start of every note in seconds, by instrument, worked out by hand
  // from each pattern's tempo map: a pattern starts when the one before it
  // reaches its end of track.
  std::vector<std::pair<int, std::vector<double>>> starts;
};

std::vector<TimingCase> TimingCases() {
  return {
      // Pattern 1: 60 a minute, 120 from beat 2; notes on beats 0, 1, 3; end
      // of track at beat 4 = 2 s + 1 s. Pattern 2: no tempo event, 120; notes
      // on beats 0 and 1, end of track at beat 3, 1.5 s after its rest.
      // Pattern 3: 240; notes on beats 0 and 2.
      {"three patterns, three tempo maps",
       cat({header(2, 3, Q),
            trk({Tempo(1000000), ev(0, noteOn(0, 60, 100)), ev(Q / 2, noteOff(0, 60, 0)), ev(Q / 2, noteOn(0, 60, 100)),
                 ev(Q / 2, noteOff(0, 60, 0)), ev(Q / 2, tempo(500000)), ev(Q, noteOn(0, 60, 100)),
                 ev(Q / 2, noteOff(0, 60, 0)), ev(Q / 2, endOfTrack())}),
            Pattern({}, {0, 1}, 3), Pattern(Tempo(250000), {0, 2}, 2.5)}),
       "",
       {{1, {0.0, 1.0, 2.5}}, {2, {3.0, 3.5}}, {3, {4.5, 5.0}}}},
      // Bar 1 of each pattern: pattern 1 in 3/4 at 60, beats 3 to 6, notes
      // on beats 3, 4, 5 at 0, 1, 2 s, its section 3 beats = 3 s; pattern 2
      // in 4/4 at 240, beats 4 to 8, notes 0.25 s apart from 3 s, its section
      // ending at bar 2's start, 4 beats = 1 s, before its end of track at
      // beat 12; pattern 3 at 120 starts at 4 s, its note on beat 5 at 4.5 s.
      {"the bar window of each pattern's own bars",
       cat({header(2, 3, Q), Pattern(cat({Signature(3), Tempo(1000000)}), {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9),
            Pattern(Tempo(250000), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12), Pattern({}, {5}, 6)}),
       "-b1 -e1",
       {{1, {0.0, 1.0, 2.0}}, {2, {3.0, 3.25, 3.5, 3.75}}, {3, {4.5}}}},
      // A pattern left out plays no section: pattern 3 follows pattern 1's
      // end of track at beat 3 (1.5 s).
      {"a pattern left out",
       cat({header(2, 3, Q), Pattern({}, {0}, 3), Pattern(Tempo(1000000), {0}, 8), Pattern(Tempo(1000000), {1}, 2)}),
       "-s1,3",
       {{1, {0.0}}, {3, {2.5}}}},
  };
}

class PatternTiming : public ProgramTest {
 protected:
  void SetUp() override {
    if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  }
};

TEST_F(PatternTiming, PatternsPlayOneAfterTheOtherAtTheirOwnTempi) {
  for (const TimingCase& c : TimingCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", c.midi);
    ASSERT_EQ(Run(dir, c.options + " song.mid").status, 0);
    std::string log;
    std::vector<timing::Onset> onsets = timing::CsoundOnsets(dir.path(), "song.sco", log);
    SCOPED_TRACE(log.substr(0, 3000));
    for (const auto& [instrument, expected] : c.starts) {
      SCOPED_TRACE("instrument " + std::to_string(instrument));
      std::vector<double> got;
      for (const timing::Onset& onset : onsets)
        if (onset.instrument == instrument) got.push_back(onset.seconds);
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-3) << "note " << i;
    }
  }
}

// --- patterns through the SoundFont engine ---------------------------------

// Pattern 1 at 60 quarter notes a minute: C4 and E4 on beats 0 and 2, its end
// of track on beat 5 (5 s). Pattern 2 at 240: G4 and C5 on beats 0 and 2, its
// end of track on beat 4. The reference plays the same notes in one track of
// a format-1 file whose conductor changes to 240 at pattern 2's start, tick
// 5 * Q: the engine sounds on from one section into the next, with no gap.
TEST_F(SoundFontJudge, PatternsSoundAsOneFileThatPlaysThemInTurn) {
  // Two notes a beat long, on the beat `rest` beats ahead and two beats later.
  auto notes = [](int first, int second, uint32_t rest = 0) {
    return cat({ev(rest * Q, noteOn(0, first, 100)), ev(Q, noteOff(0, first, 0)), ev(Q, noteOn(0, second, 100)),
                ev(Q, noteOff(0, second, 0))});
  };
  const Bytes patterns = cat({header(2, 2, Q), trk({Tempo(1000000), notes(72, 76), ev(2 * Q, endOfTrack())}),
                              trk({Tempo(250000), notes(79, 84), ev(Q, endOfTrack())})});
  const Bytes reference = cat({header(1, 2, Q), trk({Tempo(1000000), ev(5 * Q, tempo(250000)), ev(0, endOfTrack())}),
                               trk({notes(72, 76), notes(79, 84, 2), ev(Q, endOfTrack())})});
  const bands::Comparison c = Judge(patterns, "", reference);
  // The loudness over time and the level judge the patterns' times; the top
  // octave bands of these few notes hold next to nothing, which the renders'
  // alignment by a few milliseconds moves by decibels.
  EXPECT_GE(c.envelopeCorrelation, 0.99);
  EXPECT_LE(std::abs(c.levelGap), 0.5);
  EXPECT_LE(std::abs(c.lag), 441);  // 10 ms
  // 5 s and 1 s of patterns, and the engine's 3 s after the last.
  EXPECT_NEAR(endtoend::ReadWav(dir / "csound.wav").Seconds(), 9.0, 0.01);
}

}  // namespace
