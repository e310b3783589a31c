// Pitch tables: the equal-tempered frequency table and the note names.
#pragma once

#include <array>

#include "project/run.h"

namespace tarveno {

// 440 * 2^((i - 45) / 12), rounded to 9 decimals.
extern const std::array<double, 128> EqualTemperedCps;
extern const std::array<const char*, 12> NoteNames;
extern const std::array<const char*, 12> NoteNamesLower;

// Loads the cps file of MIDI track n into run.cpsTable, once for every slot of
// the track's succession that holds KIND_CPS, at most 128 data lines a call.
void LoadCpsFile(RunState& run, int n);

}  // namespace tarveno
