// The tempo statement, collected in memory while tracks are converted and
// copied into the score once per run.
#include "midi/tempo.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "midi/event_comments.h"
#include "midi/track_bytes.h"

namespace tarveno {
namespace {

using TempoChange = RunState::TempoChange;

// The text holds the opening of the statement; the changes have room for a
// few hundred before they grow.
constexpr size_t TEMPO_TEXT_RESERVE = 64;
constexpr size_t TEMPO_CHANGES_RESERVE = 512;
// Csound 6 reads at most 1997 numbers after the "t" of a tempo statement: the
// opening point and 997 more beat/tempo points.
constexpr size_t TEMPO_POINTS_AFTER_OPENING = 997;

// How a change enters the statement: a step holds the old tempo up to it, a
// glide (half the points) lets Csound glide to it, a dropped change is left out.
enum class PointKind : uint8_t { Step, Glide, Dropped };

// Tempo events count from the start of bar firstBar to the start of bar
// lastBar, both included: a change later inside bar lastBar is left out.
bool InsideTempoWindow(const RunState& run, const TrackRecord& record) {
  if (run.qticks == 0) return false;  // SMPTE timing has no bars
  double position = run.trackTime / (double(run.qticks) * run.beatsPerBar);
  return record.firstBar <= position && position <= record.lastBar;
}

// The constant tempo that takes as long as Csound's linear glide from a to b.
double GlideTempo(double a, double b) { return a == b ? a : (b - a) / std::log(b / a); }

// Seconds by which a glide to change i, in place of a step, moves what follows.
double GlideError(const std::vector<TempoChange>& changes, size_t i) {
  const TempoChange& from = changes[i - 1];
  double span = changes[i].beats - from.beats;
  double error = std::fabs(60.0 * span * (1.0 / GlideTempo(from.bpm, changes[i].bpm) - 1.0 / from.bpm));
  return std::isfinite(error) ? error : HUGE_VAL;
}

// Seconds that Csound takes from one point to the next, quarter notes apart.
double SegmentSeconds(double span, double fromBpm, double toBpm) { return 60.0 * span / GlideTempo(fromBpm, toBpm); }

// The tempo of a glide point at change i that puts change i + 1, a step, at
// its exact time: Csound then glides from the tempo before change i to it and
// on to the tempo of change i, taking as long as the two constant tempi do.
double CompensatedTempo(const std::vector<TempoChange>& changes, size_t i) {
  double before = changes[i - 1].bpm;
  double after = changes[i].bpm;
  double first = changes[i].beats - changes[i - 1].beats;
  double second = changes[i + 1].beats - changes[i].beats;
  double exact = SegmentSeconds(first, before, before) + SegmentSeconds(second, after, after);
  double low = std::min(before, after);
  double high = std::max(before, after);
  for (int round = 0; round < 100 && low < high; ++round) {
    double middle = 0.5 * (low + high);
    // A faster glide point takes less time.
    if (SegmentSeconds(first, before, middle) + SegmentSeconds(second, middle, after) > exact) {
      low = middle;
    } else {
      high = middle;
    }
  }
  double tempo = 0.5 * (low + high);
  return std::isfinite(tempo) && tempo > 0 ? tempo : after;
}

struct TempoPlan {
  std::vector<PointKind> kinds;
  std::vector<double> glideBpm;  // the tempo written at each glide point
};

// Steps for every change while Csound can read them. Beyond that, the changes
// whose glide moves the timing least become glides, and past the room for one
// point each the least moving ones are dropped. A glide followed by a step
// gets the tempo that keeps the later changes at their times.
TempoPlan PlanTempoPoints(const std::vector<TempoChange>& changes) {
  TempoPlan plan{std::vector<PointKind>(changes.size(), PointKind::Step), {}};
  size_t count = changes.size() - 1;
  if (2 * count <= TEMPO_POINTS_AFTER_OPENING) return plan;
  size_t dropped = count > TEMPO_POINTS_AFTER_OPENING ? count - TEMPO_POINTS_AFTER_OPENING : 0;
  size_t glides = std::min(count - dropped, 2 * count - TEMPO_POINTS_AFTER_OPENING);
  std::vector<double> errors(changes.size(), 0.0);
  std::vector<size_t> order;
  order.reserve(count);
  for (size_t i = 1; i < changes.size(); ++i) {
    // The last change cannot be compensated: it goes last among equals.
    errors[i] = i + 1 < changes.size() ? GlideError(changes, i) : HUGE_VAL;
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return errors[a] < errors[b]; });
  for (size_t rank = 0; rank < dropped + glides; ++rank)
    plan.kinds[order[rank]] = rank < dropped ? PointKind::Dropped : PointKind::Glide;
  plan.glideBpm.resize(changes.size());
  for (size_t i = 1; i < changes.size(); ++i) {
    bool compensate = i + 1 < changes.size() && plan.kinds[i + 1] == PointKind::Step &&
                      plan.kinds[i - 1] != PointKind::Dropped;
    plan.glideBpm[i] = compensate ? CompensatedTempo(changes, i) : changes[i].bpm;
  }
  return plan;
}

void WriteTempoPoint(RunState& run, double beats, double bpm) {
  std::fprintf(run.score, "%4.2f %.4f ", beats, bpm);
}

// The points after the opening tempo, which the text already holds. Csound
// glides between the points of a t statement while a MIDI tempo change is a
// step, so a change is written as the old tempo up to its beat and the new
// one from there.
void WriteTempoChanges(RunState& run) {
  const std::vector<TempoChange>& changes = run.tempoChanges;
  if (changes.size() < 2) return;
  TempoPlan plan = PlanTempoPoints(changes);
  double held = changes[0].bpm;
  size_t dropped = 0;
  for (size_t i = 1; i < changes.size(); ++i) {
    switch (plan.kinds[i]) {
      case PointKind::Dropped:
        ++dropped;
        continue;
      case PointKind::Step:
        WriteTempoPoint(run, changes[i].beats, held);
        WriteTempoPoint(run, changes[i].beats, changes[i].bpm);
        break;
      case PointKind::Glide:
        WriteTempoPoint(run, changes[i].beats, plan.glideBpm[i]);
        break;
    }
    held = changes[i].bpm;
  }
  if (dropped > 0)
    std::fprintf(run.console, "WARNING - %zu tempo changes left out: a Csound tempo statement holds %zu points\n",
                 dropped, TEMPO_POINTS_AFTER_OPENING + 1);
}

}  // namespace

void TempoEvent(RunState& run, int32_t& bytesLeft) {
  double length = ReadEventLength(run, bytesLeft);
  if (length != 3) {
    std::fputs("shit 0x03\n", run.console);
    SkipEventData(run, bytesLeft, length);
    return;
  }
  uint32_t micros = uint32_t(ReadTrackByte(run, bytesLeft)) << 16;
  micros |= uint32_t(ReadTrackByte(run, bytesLeft)) << 8;
  micros |= ReadTrackByte(run, bytesLeft);
  if (micros == 0) {
    std::fputs("WARNING - tempo event of 0 microseconds per quarter note ignored\n", run.console);
    return;
  }
  double bpm = 60000000.0 / micros;
  const TrackRecord& record = CurrentRecord(run);
  if (!InsideTempoWindow(run, record) && !run.firstTempo) return;
  // Without ticks per quarter note there is no beat position; 0 stands in for it.
  double beats = run.qticks == 0 ? 0.0 : run.trackTime / run.qticks - double(record.firstBar) * run.beatsPerBar;
  if (run.settings.tempo != 0.0) {
    std::fprintf(run.score, "; t %4.2f %.4f  ; tempo\n", beats, bpm);
    return;
  }
  if (run.tempoFlushed) return;  // changes met after the one copy never reach the score
  if (run.firstTempo) {
    TempoNote(run, "; tempo\nt 0 %.4f ", bpm);
    run.firstTempo = false;
    run.tempoChanges.reserve(TEMPO_CHANGES_RESERVE);
    beats = 0.0;  // the first tempo opens the statement at beat 0, wherever it lies
  }
  run.tempoChanges.push_back({beats, bpm});
}

void TempoNote(RunState& run, const char* format, ...) {
  if (run.tempoFlushed) return;  // text met after the one copy never reaches the score
  std::string& text = run.tempoText;
  if (text.capacity() < TEMPO_TEXT_RESERVE) text.reserve(TEMPO_TEXT_RESERVE);
  va_list args;
  va_list again;
  va_start(args, format);
  va_copy(again, args);
  char piece[64];
  int length = std::vsnprintf(piece, sizeof piece, format, args);
  if (length >= 0 && size_t(length) < sizeof piece) {
    text.append(piece, size_t(length));
  } else if (length > 0) {
    size_t at = text.size();
    text.resize(at + size_t(length) + 1);
    std::vsnprintf(&text[at], size_t(length) + 1, format, again);
    text.resize(at + size_t(length));
  }
  va_end(again);
  va_end(args);
}

void FlushTempoNotes(RunState& run) {
  if (run.tempoFlushed || run.tempoText.empty()) return;
  std::fprintf(run.score, run.settings.tempo == 0.0 ? "%s" : "; %s", run.tempoText.c_str());
  WriteTempoChanges(run);
  run.tempoFlushed = true;
  std::string().swap(run.tempoText);
  std::vector<TempoChange>().swap(run.tempoChanges);
}

}  // namespace tarveno
