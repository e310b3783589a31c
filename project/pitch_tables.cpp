// Placeholder until the pitch tables land.
#include "project/pitch_tables.h"

#include <cmath>

namespace tarveno {

static std::array<double, 128> ComputeCps() {
  std::array<double, 128> t{};
  for (int i = 0; i < 128; ++i) t[i] = std::round(440.0 * std::pow(2.0, (i - 45) / 12.0) * 1e9) / 1e9;
  return t;
}
const std::array<double, 128> EqualTemperedCps = ComputeCps();
const std::array<const char*, 12> NoteNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const std::array<const char*, 12> NoteNamesLower = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};

void LoadCpsFile(RunState&, int) {}

}  // namespace tarveno
