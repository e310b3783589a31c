#include "midi/tempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "midi/event_comments.h"
#include "tests/support/event_run.h"

namespace tarveno {
namespace {

using fixtures::AfterStatus;
using fixtures::EventRun;
using fixtures::meta;

constexpr double BAR = 480.0 * 4;  // ticks of a 4/4 bar at 480 ticks per quarter note
constexpr uint32_t BPM120 = 500000;
constexpr uint32_t BPM100 = 600000;
constexpr uint32_t BPM80 = 750000;

struct TempoAt {
  double tick;
  uint32_t micros;
};

// Each tempo event reaches the handler as the event loop hands it over: after
// its status byte, at its tick.
void FeedTempo(EventRun& e, const TempoAt& event) {
  e.Feed(AfterStatus(fixtures::tempo(event.micros)));
  e.run.midi.cursor.trackTime = event.tick;
  SystemEvent(e.run.midi, 0xFF);
  EXPECT_EQ(e.Left(), 0);
}

std::string ScoreAfter(EventRun& e, const std::vector<TempoAt>& events) {
  for (const TempoAt& event : events) FeedTempo(e, event);
  FlushTempoNotes(e.run.midi.tempo, e.run.project.streams);
  return e.score.text();
}

TEST(TempoStatement, ChangesAreStepsFromTheOpeningTempo) {
  EventRun e;
  EXPECT_EQ(ScoreAfter(e, {{0, BPM120}, {4 * BAR, BPM100}, {8 * BAR, BPM80}}),
            "; tempo\nt 0 120.0000 16.00 120.0000 16.00 100.0000 32.00 100.0000 32.00 80.0000 ");
  EXPECT_EQ(e.console.text(), "");
}

TEST(TempoStatement, TheMidiFilePlaysAt120UpToItsFirstTempoEvent) {
  struct Case {
    const char* name;
    std::vector<TempoAt> events;
    const char* score;
  };
  // clang-format off
  const Case cases[] = {
      {"first event at the start opens the statement", {{0, BPM100}}, "; tempo\nt 0 100.0000 "},
      {"first event at beat 2 follows 120 as a step", {{960, BPM120}},
       "; tempo\nt 0 120.0000 2.00 120.0000 2.00 120.0000 "},
      {"first event at beat 4, then another", {{4 * 480, BPM100}, {8 * 480, BPM80}},
       "; tempo\nt 0 120.0000 4.00 120.0000 4.00 100.0000 8.00 100.0000 8.00 80.0000 "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRun e;
    EXPECT_EQ(ScoreAfter(e, c.events), c.score);
  }
}

TEST(TempoStatement, WindowIsClosedAtBothEnds) {
  struct Case {
    const char* name;
    int firstBar;
    int lastBar;
    std::vector<TempoAt> events;
    const char* score;
  };
  // clang-format off
  const Case cases[] = {
      {"change before firstBar opens the statement, later one counted from firstBar", 2, 10000,
       {{0, BPM120}, {1 * BAR, BPM100}, {3 * BAR, BPM80}},
       "; tempo\nt 0 100.0000 4.00 100.0000 4.00 80.0000 "},
      {"change at firstBar itself", 2, 10000, {{0, BPM120}, {2 * BAR, BPM100}},
       "; tempo\nt 0 120.0000 0.00 120.0000 0.00 100.0000 "},
      {"change at the start of lastBar kept, inside and after it dropped", 0, 5,
       {{0, BPM120}, {5 * BAR, BPM100}, {5.5 * BAR, BPM80}, {6 * BAR, BPM120}},
       "; tempo\nt 0 120.0000 20.00 120.0000 20.00 100.0000 "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRun e;
    CurrentRecord(e.run.midi).firstBar = c.firstBar;
    CurrentRecord(e.run.midi).lastBar = c.lastBar;
    EXPECT_EQ(ScoreAfter(e, c.events), c.score);
  }
}

TEST(TempoStatement, TimeSignatureSetsTheBarOfLaterChanges) {
  EventRun e;
  CurrentRecord(e.run.midi).firstBar = 1;
  FeedTempo(e, {0, BPM120});
  e.Feed(AfterStatus(meta(0x58, {6, 3, 24, 8})));
  SystemEvent(e.run.midi, 0xFF);
  FeedTempo(e, {2 * 6 * 480, BPM100});  // bar 2 of six quarter notes: beat 12, 6 after bar 1
  FlushTempoNotes(e.run.midi.tempo, e.run.project.streams);
  EXPECT_EQ(e.score.text().substr(e.score.text().find("; tempo")),
            "; tempo\nt 0 120.0000 6.00 120.0000 6.00 100.0000 ");
}

TEST(TempoStatement, ProjectTempoTurnsEveryEventIntoAComment) {
  EventRun e;
  e.run.project.settings.tempo = 96;
  CurrentRecord(e.run.midi).firstBar = 1;
  CurrentRecord(e.run.midi).lastBar = 2;
  EXPECT_EQ(ScoreAfter(e, {{0, BPM120}, {3 * BAR, BPM100}}),
            "; t -4.00 120.0000  ; tempo\n"
            "; t 8.00 100.0000  ; tempo\n");
}

TEST(TempoStatement, PositionsOffTheGridOfHundredthsGetTheDecimalsTheyNeed) {
  struct Case {
    const char* name;
    double qticks, tick;
    const char* position;
  };
  const Case cases[] = {
      {"half a beat keeps two decimals", 480, 240, "0.50"},
      {"tick 482 of 480", 480, 482, "1.004167"},
      {"a quarter of a hundredth", 400, 1, "0.0025"},
      {"an eighth of a beat", 480, 60, "0.125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRun e;
    e.run.midi.cursor.qticks = c.qticks;
    const std::string p = c.position;
    EXPECT_EQ(ScoreAfter(e, {{c.tick, BPM100}}), "; tempo\nt 0 120.0000 " + p + " 120.0000 " + p + " 100.0000 ");
  }
}

TEST(TempoStatement, SmpteTimingKeepsOnlyTheFirstTempo) {
  EventRun e;
  e.run.midi.cursor.qticks = 0;
  EXPECT_EQ(ScoreAfter(e, {{0, BPM120}, {960, BPM100}}), "; tempo\nt 0 120.0000 ");

  EventRun project;  // with a project tempo the comment shows beat 0
  project.run.midi.cursor.qticks = 0;
  project.run.project.settings.tempo = 96;
  EXPECT_EQ(ScoreAfter(project, {{960, BPM100}}), "; t 0.00 100.0000  ; tempo\n");
}

TEST(TempoStatement, CopiedOnceAndLaterChangesDropped) {
  EventRun e;
  FlushTempoNotes(e.run.midi.tempo, e.run.project.streams);  // a track without tempo events leaves nothing
  EXPECT_EQ(e.score.text(), "");
  EXPECT_FALSE(e.run.midi.tempo.flushed);
  FeedTempo(e, {0, BPM120});
  FeedTempo(e, {4 * BAR, BPM100});
  FlushTempoNotes(e.run.midi.tempo, e.run.project.streams);
  const std::string copied = "; tempo\nt 0 120.0000 16.00 120.0000 16.00 100.0000 ";
  EXPECT_EQ(e.score.text(), copied);
  e.run.midi.cursor.currentTrack = 2;  // the next track has tempo events of its own
  FeedTempo(e, {0, BPM80});
  FeedTempo(e, {BAR, BPM120});
  FlushTempoNotes(e.run.midi.tempo, e.run.project.streams);
  EXPECT_EQ(e.score.text(), copied);
}

TEST(TempoStatement, MalformedEventsAreReportedAndPassedOver) {
  EventRun zero;
  FeedTempo(zero, {0, 0});  // 0 microseconds per quarter note
  FeedTempo(zero, {BAR, BPM100});
  FlushTempoNotes(zero.run.midi.tempo, zero.run.project.streams);
  EXPECT_EQ(zero.score.text(), "; tempo\nt 0 120.0000 4.00 120.0000 4.00 100.0000 ");
  EXPECT_EQ(zero.console.text(), "WARNING - tempo event of 0 microseconds per quarter note ignored\n");

  EventRun shortEvent;
  shortEvent.Feed({0x51, 0x02, 0x07, 0xA1, 0x60});  // a length of 2, then the next event's delta
  SystemEvent(shortEvent.run.midi, 0xFF);
  FlushTempoNotes(shortEvent.run.midi.tempo, shortEvent.run.project.streams);
  EXPECT_EQ(shortEvent.score.text(), "");
  EXPECT_EQ(shortEvent.console.text(), "shit 0x03\n");
  EXPECT_EQ(shortEvent.NextByte(), 0x60);
}

TEST(TempoStatement, UserFileNamedTmpfileStaysUntouched) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "tmpfile", std::string("my own notes\n"));
  {
    fixtures::InDirectory here(dir.path());
    EventRun e;
    ScoreAfter(e, {{0, BPM120}, {4 * BAR, BPM100}});
    EXPECT_EQ(e.score.text().rfind("; tempo\nt 0 120.0000 ", 0), 0u);
  }
  EXPECT_EQ(fixtures::ReadFile(dir / "tmpfile"), "my own notes\n");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.exists();
  EXPECT_EQ(entries, 1);
}

// 500 tempo events, one on every quarter note, with tempi from 60 to 240.
std::vector<TempoAt> LongTempoMap() {
  std::vector<TempoAt> events;
  for (int i = 0; i < 500; ++i) events.push_back({480.0 * i, 250000 + uint32_t(i) * 7919 % 750000});
  return events;
}

// Seconds from the start to a beat under the MIDI tempo map of LongTempoMap.
double SecondsAt(const std::vector<TempoAt>& events, double beat) {
  double seconds = 0.0;
  for (size_t i = 0; i < events.size(); ++i) {
    double from = events[i].tick / 480.0;
    double to = i + 1 < events.size() ? events[i + 1].tick / 480.0 : HUGE_VAL;
    if (beat <= from) break;
    seconds += (std::min(beat, to) - from) * events[i].micros / 1e6;
  }
  return seconds;
}

// The numbers after the "t" of the statement that the score begins with.
std::vector<double> StatementNumbers(const std::string& score) {
  std::vector<double> numbers;
  const char* p = score.c_str() + score.find("\nt ") + 2;
  for (char* end = nullptr;; p = end) {
    double value = std::strtod(p, &end);
    if (end == p) return numbers;
    numbers.push_back(value);
  }
}

// Beats that appear at one point only: the changes written as glides.
std::vector<double> GlideBeats(const std::vector<double>& numbers) {
  std::vector<double> glides;
  for (size_t at = 2; at < numbers.size(); at += 2) {
    bool before = numbers[at - 2] == numbers[at];
    bool after = at + 2 < numbers.size() && numbers[at + 2] == numbers[at];
    if (!before && !after) glides.push_back(numbers[at]);
  }
  return glides;
}

TEST(TempoStatement, LongTempoMapStaysOneLineThatCsoundReads) {
  std::vector<TempoAt> events = LongTempoMap();
  EventRun e;
  std::string score = ScoreAfter(e, events);
  ASSERT_EQ(score.rfind("; tempo\nt 0 ", 0), 0u);
  std::string statement = score.substr(std::string("; tempo\n").size());
  EXPECT_EQ(statement.find('\n'), std::string::npos);
  EXPECT_GT(statement.size(), 2047u);
  // Csound reads 1997 numbers after the "t": 998 points. The opening and 499
  // steps would take 999, so one change becomes a single glide point.
  std::vector<double> numbers = StatementNumbers(score);
  ASSERT_EQ(numbers.size(), 1996u);
  EXPECT_EQ(GlideBeats(numbers).size(), 1u);
  int exact = 0;
  for (size_t i = 1; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    double beat = events[i].tick / 480.0;
    double bpm = 60e6 / events[i].micros;
    bool atBeat = false;
    bool withTempo = false;
    for (size_t at = 2; at + 1 < numbers.size(); at += 2) {
      if (numbers[at] != beat) continue;
      atBeat = true;
      withTempo = withTempo || std::fabs(numbers[at + 1] - bpm) < 5e-5;
    }
    EXPECT_TRUE(atBeat);
    exact += withTempo;
  }
  // The step before the glide leaves at the tempo that, with the glide, keeps
  // the next step at its time.
  EXPECT_EQ(exact, 497);
  EXPECT_EQ(e.console.text(), "");
}

TEST(TempoStatement, LeastMovingChangeBecomesTheGlide) {
  std::vector<TempoAt> events = LongTempoMap();
  events[300].micros = events[299].micros;  // a change to the tempo in force moves nothing
  EventRun e;
  EXPECT_EQ(GlideBeats(StatementNumbers(ScoreAfter(e, events))), std::vector<double>{300.0});
}

TEST(TempoStatement, ChangesBeyondWhatCsoundReadsAreLeftOutWithAWarning) {
  std::vector<TempoAt> events;
  for (int i = 0; i < 1000; ++i) events.push_back({480.0 * i, i % 2 ? BPM100 : BPM120});
  EventRun e;
  std::vector<double> numbers = StatementNumbers(ScoreAfter(e, events));
  // Merged until every change is a step: 498 changes, 996 points.
  EXPECT_EQ(numbers.size(), 2u + 2 * 996);
  EXPECT_EQ(e.console.text(), "WARNING - 501 tempo changes left out: a Csound tempo statement holds 998 points\n");
}

bool HaveCsound() { return std::system("csound --version >/dev/null 2>&1") == 0; }

TEST(TempoStatement, CsoundStartsNotesWhereTheMidiTempoMapPutsThem) {
  if (!HaveCsound()) GTEST_SKIP() << "csound is not installed";
  fixtures::TempDir dir;
  std::vector<TempoAt> events = LongTempoMap();
  std::vector<double> beats;
  for (double beat = 0.5; beat < 520; beat += 7.25) beats.push_back(beat);
  beats.push_back(499.0);
  beats.push_back(520.0);
  std::sort(beats.begin(), beats.end());
  std::string text;
  {
    EventRun e;
    std::FILE* score = std::fopen((dir / "tempo.sco").c_str(), "w");
    ASSERT_NE(score, nullptr);
    e.run.project.streams.score.file.stream = score;
    ScoreAfter(e, events);
    for (double beat : beats) std::fprintf(score, "\ni1 %.2f 0.1", beat);
    std::fprintf(score, "\ne\n");
    std::fclose(score);
    text = fixtures::ReadFile(dir / "tempo.sco");
  }
  // Around the one glide point Csound's tempo is a glide that still brings the
  // next change to its exact time: only notes in the two quarter notes around
  // it may be off, by less than the glide's own error.
  std::vector<double> glides = GlideBeats(StatementNumbers(text));
  ASSERT_EQ(glides.size(), 1u);
  fixtures::WriteFile(dir / "tempo.orc",
                      std::string("sr = 4000\nksmps = 1\nnchnls = 1\n0dbfs = 1\n"
                                  "instr 1\nistart times\nprints \"ONSET %.6f\\n\", istart\nendin\n"));
  std::string command = "cd '" + dir.path().string() + "' && csound -n -d tempo.orc tempo.sco > csound.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << fixtures::ReadFile(dir / "csound.log");
  std::string log = fixtures::ReadFile(dir / "csound.log");
  EXPECT_EQ(log.find("too many"), std::string::npos) << log;
  size_t at = 0;
  for (double beat : beats) {
    SCOPED_TRACE(beat);
    at = log.find("ONSET ", at);
    ASSERT_NE(at, std::string::npos) << log;
    at += 6;
    bool nearGlide = std::fabs(beat - glides[0]) < 1.0;
    EXPECT_NEAR(std::strtod(log.c_str() + at, nullptr), SecondsAt(events, beat), nearGlide ? 5e-3 : 5e-4);
  }
}

}  // namespace
}  // namespace tarveno

namespace tarveno {
namespace {

// Seconds that Csound 6 takes to a beat under the points of a t statement:
// the beat length changes linearly from one point to the next and stays at
// the last point's after it.
double CsoundSeconds(const std::vector<double>& numbers, double beat) {
  double seconds = 0.0;
  for (std::size_t at = 0; at + 3 < numbers.size(); at += 2) {
    double b0 = numbers[at], b1 = numbers[at + 2];
    if (beat <= b0 || b1 <= b0) continue;
    double d0 = 60.0 / numbers[at + 1], d1 = 60.0 / numbers[at + 3];
    double x = std::min(beat, b1) - b0;
    seconds += x * (d0 + (d1 - d0) * x / (2 * (b1 - b0)));
  }
  double last = numbers[numbers.size() - 2];
  if (beat > last) seconds += (beat - last) * 60.0 / numbers.back();
  return seconds;
}

TEST(TempoStatement, CsoundsRuleForAGlide) {
  // t 0 60 4 120: beat 2 at 1.75 s, beat 4 at 3 s, beat 6 at 4 s.
  const std::vector<double> numbers = {0, 60, 4, 120};
  EXPECT_DOUBLE_EQ(CsoundSeconds(numbers, 2), 1.75);
  EXPECT_DOUBLE_EQ(CsoundSeconds(numbers, 4), 3.0);
  EXPECT_DOUBLE_EQ(CsoundSeconds(numbers, 6), 4.0);
}

// Thirty thousand changes, one on every quarter note: memory keeps a fixed
// number of points, the statement 498 steps of merged changes, each at the
// MIDI file's time.
TEST(TempoStatement, ALongMapKeepsItsTimesInAFixedNumberOfPoints) {
  std::vector<TempoAt> events;
  for (int i = 0; i < 30000; ++i) events.push_back({480.0 * i, 250000 + uint32_t(i) * 7919 % 750000});
  EventRun e;
  for (const TempoAt& event : events) {
    FeedTempo(e, event);
    ASSERT_LE(e.run.midi.tempo.changes.capacity(), 2048u);
  }
  FlushTempoNotes(e.run.midi.tempo, e.run.project.streams);
  std::vector<double> numbers = StatementNumbers(e.score.text());
  ASSERT_EQ(numbers.size(), 2u + 2 * 996);
  EXPECT_EQ(e.console.text(), "WARNING - 29501 tempo changes left out: a Csound tempo statement holds 998 points\n");
  double worst = 0.0;
  for (std::size_t at = 2; at < numbers.size(); at += 2)
    worst = std::max(worst, std::fabs(CsoundSeconds(numbers, numbers[at]) - SecondsAt(events, numbers[at])));
  // Beats on quarter notes are exact with two decimals; tempi have four.
  EXPECT_LT(worst, 5e-4);
}

TEST(TempoStatement, HeaderLinesThatHoldATempoStatement) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool found;
  };
  const Case cases[] = {
      {"t and a blank", {"f1 0 8192 10 1\nt 0 90\n"}, true},
      {"after blanks and a tab, t and a digit", {" \tt0 90"}, true},
      {"t and a tab", {"t\t0 60\n"}, true},
      {"split between two pieces", {"f1 0 8192 10 1\n  t", " 0 60\n"}, true},
      {"a comment", {"; t 0 90\n"}, false},
      {"a word beginning with t", {"tempo 90\n"}, false},
      {"t at the end of a line", {"t\n0 90\n"}, false},
      {"t later in a line", {"i1 0 1 t 0\n"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempoLineFinder finder;
    for (const std::string& piece : c.pieces) finder.Feed(piece.data(), piece.size());
    EXPECT_EQ(finder.Found(), c.found);
  }
}

}  // namespace
}  // namespace tarveno
