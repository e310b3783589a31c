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

void TimeSignatureAt(MidiCursor& cursor, std::FILE* console, int32_t nn) {
  std::vector<BarMark>& map = cursor.barMap;
  // The first chunk with time signatures governs the bars of every later one.
  if (!map.empty() && cursor.barMapChunk != cursor.chunksRead) return;
  if (cursor.qticks == 0) return;  // SMPTE timing has no bars
  if (map.empty()) {
    cursor.barMapChunk = cursor.chunksRead;
    map.reserve(BAR_MARKS_KEPT);
    map.push_back({0.0, 0.0, cursor.beatsPerBar});
  }
  // A signature counts from the bar it falls in; rounding must not lose a bar.
  double bar = std::floor(BarPosition(cursor, cursor.trackTime) + 1e-9);
  if (map.back().tick == cursor.trackTime) {
    map.back().beatsPerBar = nn;
    return;
  }
  if (map.size() == BAR_MARKS_KEPT) {
    if (console != nullptr)
      std::fprintf(console, "WARNING - time signatures after the first %zu leave the bars as they are\n",
                   BAR_MARKS_KEPT);
    cursor.barMapChunk = -1;  // no chunk adds to the map any more
    return;
  }
  map.push_back({cursor.trackTime, bar, nn});
}

void StartPatternBars(MidiCursor& cursor) {
  cursor.barMap.clear();
  cursor.barMapChunk = 0;
  cursor.beatsPerBar = 4;
}

double BarPosition(const MidiCursor& cursor, double ticks) {
  const std::vector<BarMark>& map = cursor.barMap;
  if (map.empty()) return ticks / (double(cursor.qticks) * cursor.beatsPerBar);
  auto after = std::upper_bound(map.begin(), map.end(), ticks,
                                [](double t, const BarMark& mark) { return t < mark.tick; });
  const BarMark& mark = after == map.begin() ? map.front() : *(after - 1);
  return mark.bar + (ticks - mark.tick) / (double(cursor.qticks) * mark.beatsPerBar);
}

double BeatOfBar(const MidiCursor& cursor, double bar) {
  const std::vector<BarMark>& map = cursor.barMap;
  if (map.empty()) return bar * cursor.beatsPerBar;
  // A mark inside the bar (its signature counts from the bar it falls in)
  // lies after the bar's start: the bar starts where the marks before it
  // put it.
  auto from = std::lower_bound(map.begin(), map.end(), bar, [](const BarMark& mark, double b) { return mark.bar < b; });
  const BarMark& mark = from == map.begin() ? map.front() : *(from - 1);
  return mark.tick / cursor.qticks + (bar - mark.bar) * mark.beatsPerBar;
}

}  // namespace tarveno
