// Bars along the time line, as the time signatures divide it.
#include "midi/bar_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarveno {
namespace {

// The time signatures kept; a file with more leaves its later bars as the last kept one makes them.
constexpr std::size_t BAR_MARKS_KEPT = 1024;

}  // namespace

void TimeSignatureAt(RunState& run, int32_t nn) {
  std::vector<RunState::BarMark>& map = run.barMap;
  // The first chunk with time signatures governs the bars of every later one.
  if (!map.empty() && run.barMapChunk != run.chunksRead) return;
  if (run.qticks == 0) return;  // SMPTE timing has no bars
  if (map.empty()) {
    run.barMapChunk = run.chunksRead;
    map.reserve(BAR_MARKS_KEPT);
    map.push_back({0.0, 0.0, run.beatsPerBar});
  }
  // A signature counts from the bar it falls in; rounding must not lose a bar.
  double bar = std::floor(BarPosition(run, run.trackTime) + 1e-9);
  if (map.back().tick == run.trackTime) {
    map.back().beatsPerBar = nn;
    return;
  }
  if (map.size() == BAR_MARKS_KEPT) {
    std::fprintf(run.console, "WARNING - time signatures after the first %zu leave the bars as they are\n",
                 BAR_MARKS_KEPT);
    run.barMapChunk = -1;  // no chunk adds to the map any more
    return;
  }
  map.push_back({run.trackTime, bar, nn});
}

double BarPosition(const RunState& run, double ticks) {
  const std::vector<RunState::BarMark>& map = run.barMap;
  if (map.empty()) return ticks / (double(run.qticks) * run.beatsPerBar);
  auto after = std::upper_bound(map.begin(), map.end(), ticks,
                                [](double t, const RunState::BarMark& mark) { return t < mark.tick; });
  const RunState::BarMark& mark = after == map.begin() ? map.front() : *(after - 1);
  return mark.bar + (ticks - mark.tick) / (double(run.qticks) * mark.beatsPerBar);
}

double BeatOfBar(const RunState& run, double bar) {
  const std::vector<RunState::BarMark>& map = run.barMap;
  if (map.empty()) return bar * run.beatsPerBar;
  auto after = std::upper_bound(map.begin(), map.end(), bar,
                                [](double b, const RunState::BarMark& mark) { return b < mark.bar; });
  const RunState::BarMark& mark = after == map.begin() ? map.front() : *(after - 1);
  return mark.tick / run.qticks + (bar - mark.bar) * mark.beatsPerBar;
}

}  // namespace tarveno
