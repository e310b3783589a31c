// Fitting a tempo map into the points of one Csound tempo statement.
//
// Csound changes the length of a beat linearly between two points of a t
// statement: from a point at beat b0 with tempo A to one at b1 with tempo B,
// the time passes as (b1 - b0) * (60 / A + 60 / B) / 2 seconds. A MIDI tempo
// change is a step, written as two points at one beat: the old tempo up to it
// and the new one from there. Where the statement has no room for a step at
// every change, some changes get one point (a glide) and, past the room for
// one point each, the least moving are merged into their neighbours. The
// points next to a glide get the tempi that keep every step at its time.
#include "midi/tempo_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarveno {
namespace {

// The most changes that fit as steps, two points each.
constexpr std::size_t CHANGES_AS_STEPS = TEMPO_POINTS_AFTER_OPENING / 2;

double BeatSeconds(double bpm) { return 60.0 / bpm; }

// Seconds by which a merge of change i into the point before it moves the
// time at its beat: the two segments then share one average tempo.
double MergeCost(const std::vector<TempoChange>& changes, std::size_t i) {
  double before = changes[i].beats - changes[i - 1].beats;
  double after = changes[i + 1].beats - changes[i].beats;
  if (!(before + after > 0)) return 0.0;
  double cost = before * after * std::fabs(BeatSeconds(changes[i - 1].bpm) - BeatSeconds(changes[i].bpm)) /
                (before + after);
  return std::isfinite(cost) ? cost : HUGE_VAL;
}

// The tempo that takes as long over both segments as the two tempi do.
void MergeInto(TempoChange& before, const TempoChange& change, double nextBeats) {
  double first = change.beats - before.beats;
  double second = nextBeats - change.beats;
  before.bpm = first + second > 0 ? (first + second) / (first / before.bpm + second / change.bpm) : change.bpm;
}

// One pass: the cheapest changes are merged, never two neighbours at once,
// since a merge changes the cost of the change after it.
void MergePass(std::vector<TempoChange>& changes, std::size_t keep, std::vector<double>& costs,
               std::vector<double>& sorted) {
  const std::size_t n = changes.size();
  costs.assign(n, HUGE_VAL);
  for (std::size_t i = 1; i + 1 < n; ++i) costs[i] = MergeCost(changes, i);
  const std::size_t excess = std::min(n - keep, n - 2);
  sorted.assign(costs.begin() + 1, costs.end() - 1);
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(excess - 1), sorted.end());
  const double threshold = sorted[excess - 1];
  std::size_t kept = 1;
  std::size_t merged = 0;
  bool mergedLast = false;
  for (std::size_t i = 1; i < n; ++i) {
    if (i + 1 < n && !mergedLast && merged < excess && costs[i] <= threshold) {
      MergeInto(changes[kept - 1], changes[i], changes[i + 1].beats);
      ++merged;
      mergedLast = true;
      continue;
    }
    changes[kept++] = changes[i];
    mergedLast = false;
  }
  changes.resize(kept);
}

enum class PointKind : uint8_t { Step, Glide };

// The glide tempo at point k: the beat length that both segments around it
// share, weighted by their lengths, and short enough that a step's free end
// can still make up the time of either segment. The last point keeps its
// tempo, which holds to the end.
double GlideBpm(const std::vector<TempoChange>& c, std::size_t k) {
  if (k + 1 >= c.size()) return c[k].bpm;
  double before = c[k].beats - c[k - 1].beats;
  double after = c[k + 1].beats - c[k].beats;
  if (!(before + after > 0)) return c[k].bpm;
  double shared = (before * BeatSeconds(c[k - 1].bpm) + after * BeatSeconds(c[k].bpm)) / (before + after);
  double longest = 1.75 * std::min(BeatSeconds(c[k - 1].bpm), BeatSeconds(c[k].bpm));
  return 60.0 / std::min(shared, longest);
}

// Which changes become glides: those whose glide moves the timing least,
// first among changes between two steps, whose free tempi then keep the time
// that the glide cannot.
std::vector<PointKind> PlanKinds(const std::vector<TempoChange>& c) {
  std::vector<PointKind> kinds(c.size(), PointKind::Step);
  const std::size_t count = c.size() - 1;
  if (2 * count <= TEMPO_POINTS_AFTER_OPENING) return kinds;
  std::size_t glides = 2 * count - TEMPO_POINTS_AFTER_OPENING;
  std::vector<double> costs(c.size(), HUGE_VAL);
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t i = 1; i < c.size(); ++i) {
    // The last change cannot be compensated: it goes last among equals.
    if (i + 1 < c.size()) costs[i] = MergeCost(c, i);
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return costs[a] < costs[b]; });
  // The opening point has a fixed tempo, as a glide has: a glide next to it
  // cannot keep its time.
  auto alone = [&](std::size_t i) {
    return i > 1 && kinds[i - 1] != PointKind::Glide && (i + 1 == c.size() || kinds[i + 1] != PointKind::Glide);
  };
  for (bool apart : {true, false}) {
    for (std::size_t i : order) {
      if (glides == 0) return kinds;
      if (kinds[i] == PointKind::Glide || (apart && !alone(i))) continue;
      kinds[i] = PointKind::Glide;
      --glides;
    }
  }
  return kinds;
}

// The tempo at the free end of a segment that makes it last `seconds`, the
// other end being fixed; never slower than four times the average beat.
double FreeEndBpm(double seconds, double span, double fixedBpm) {
  double length = 2.0 * seconds / span - BeatSeconds(fixedBpm);
  double shortest = 0.25 * seconds / span;
  return 60.0 / std::max(length, shortest);
}

// The tempi at the start and the end of each segment. Time that a segment
// between two glides cannot keep is carried to the next free end.
struct SegmentTempi {
  std::vector<double> start, end;
};

SegmentTempi PlanTempi(const std::vector<TempoChange>& c, const std::vector<PointKind>& kinds) {
  const std::size_t n = c.size();
  SegmentTempi tempi{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
  double carry = 0.0;  // seconds the written points are behind the MIDI file
  for (std::size_t k = 0; k + 1 < n; ++k) {
    bool startFixed = k == 0 || kinds[k] == PointKind::Glide;
    bool endFixed = kinds[k + 1] == PointKind::Glide;
    double start = k == 0 ? c[0].bpm : startFixed ? GlideBpm(c, k) : c[k].bpm;
    double end = endFixed ? GlideBpm(c, k + 1) : c[k].bpm;
    double span = c[k + 1].beats - c[k].beats;
    if (span > 0) {
      double seconds = span * BeatSeconds(c[k].bpm) + carry;
      if (!startFixed && !endFixed && carry != 0.0) start = end = 60.0 * span / seconds;
      if (!startFixed && endFixed) start = FreeEndBpm(seconds, span, end);
      if (startFixed && !endFixed) end = FreeEndBpm(seconds, span, start);
      carry = seconds - span * 0.5 * (BeatSeconds(start) + BeatSeconds(end));
    }
    tempi.start[k] = start;
    tempi.end[k] = end;
  }
  return tempi;
}

// The decimals of a point's position: two on the grid of hundredths of a
// beat, else as many as it needs, up to six.
int PositionDecimals(double beats) {
  constexpr double SCALES[] = {1e2, 1e3, 1e4, 1e5};
  int decimals = 2;
  for (double scale : SCALES) {
    double scaled = beats * scale;
    if (std::fabs(scaled - std::nearbyint(scaled)) < 1e-6) return decimals;
    ++decimals;
  }
  return decimals;
}

void WritePoint(ScoreSink& score, double beats, double bpm) {
  ScorePrintf(score, "%4.*f %.4f ", PositionDecimals(beats), beats, bpm);
}

}  // namespace

void MergeTempoChanges(std::vector<TempoChange>& changes, std::size_t keep) {
  keep = std::max<std::size_t>(keep, 2);
  std::vector<double> costs;
  std::vector<double> sorted;
  while (changes.size() > keep) MergePass(changes, keep, costs, sorted);
}

std::size_t WriteTempoPoints(ScoreSink& score, std::vector<TempoChange> changes) {
  if (changes.size() < 2) {
    ScorePrintf(score, "%.4f ", changes[0].bpm);
    return 0;
  }
  // A map too long for a point each is merged until every change is a step,
  // each point then at its time and the tempo between two points their average.
  if (changes.size() - 1 > TEMPO_POINTS_AFTER_OPENING) MergeTempoChanges(changes, CHANGES_AS_STEPS + 1);
  const std::vector<PointKind> kinds = PlanKinds(changes);
  const SegmentTempi tempi = PlanTempi(changes, kinds);
  const std::size_t n = changes.size();
  ScorePrintf(score, "%.4f ", changes[0].bpm);
  for (std::size_t k = 1; k < n; ++k) {
    WritePoint(score, changes[k].beats, tempi.end[k - 1]);
    if (kinds[k] == PointKind::Step) WritePoint(score, changes[k].beats, k + 1 < n ? tempi.start[k] : changes[k].bpm);
  }
  return n - 1;
}

}  // namespace tarveno
