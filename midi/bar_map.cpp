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
  std::vector<BarMark>& map = run.cursor.barMap;
  // The first chunk with time signatures governs the bars of every later one.
  if (!map.empty() && run.cursor.barMapChunk != run.cursor.chunksRead) return;
  if (run.cursor.qticks == 0) return;  // SMPTE timing has no bars
  if (map.empty()) {
    run.cursor.barMapChunk = run.cursor.chunksRead;
    map.reserve(BAR_MARKS_KEPT);
    map.push_back({0.0, 0.0, run.cursor.beatsPerBar});
  }
  // A signature counts from the bar it falls in; rounding must not lose a bar.
  double bar = std::floor(BarPosition(run, run.cursor.trackTime) + 1e-9);
  if (map.back().tick == run.cursor.trackTime) {
    map.back().beatsPerBar = nn;
    return;
  }
  if (map.size() == BAR_MARKS_KEPT) {
    std::fprintf(run.streams.console, "WARNING - time signatures after the first %zu leave the bars as they are\n",
                 BAR_MARKS_KEPT);
    run.cursor.barMapChunk = -1;  // no chunk adds to the map any more
    return;
  }
  map.push_back({run.cursor.trackTime, bar, nn});
}

double BarPosition(const RunState& run, double ticks) {
  const std::vector<BarMark>& map = run.cursor.barMap;
  if (map.empty()) return ticks / (double(run.cursor.qticks) * run.cursor.beatsPerBar);
  auto after = std::upper_bound(map.begin(), map.end(), ticks,
                                [](double t, const BarMark& mark) { return t < mark.tick; });
  const BarMark& mark = after == map.begin() ? map.front() : *(after - 1);
  return mark.bar + (ticks - mark.tick) / (double(run.cursor.qticks) * mark.beatsPerBar);
}

double BeatOfBar(const RunState& run, double bar) {
  const std::vector<BarMark>& map = run.cursor.barMap;
  if (map.empty()) return bar * run.cursor.beatsPerBar;
  auto after = std::upper_bound(map.begin(), map.end(), bar,
                                [](double b, const BarMark& mark) { return b < mark.bar; });
  const BarMark& mark = after == map.begin() ? map.front() : *(after - 1);
  return mark.tick / run.cursor.qticks + (bar - mark.bar) * mark.beatsPerBar;
}

}  // namespace tarveno
