// Pitch tables: the equal-tempered frequency table, the note names and the
// loader of cps files, which retune the run's table.
#pragma once

#include <array>

#include "project/run.h"

namespace tarveno {

constexpr int CPS_NOTES = 128;

// 440 * 2^((i - 45) / 12), rounded to 9 decimals; the run's cpsTable starts as it.
extern const std::array<double, CPS_NOTES> EqualTemperedCps;
// Labels of the cps file lines: note value j is NoteNames[j % 12] and j / 12 + 1.
extern const std::array<const char*, 12> NoteNames;
// Note names of the project file's lowest and highest: "c3" is note value 36.
extern const std::array<const char*, 12> NoteNamesLower;

// Loads the cps file of the track's record into `cpsTable`, once for every slot
// of its succession that holds KIND_CPS, at most 128 data lines a call, and
// names the file (or the internal values) in a comment of the score. Returns
// the reason an existing file could not be opened, or 0.
int LoadCpsFile(const TrackRecord& record, ScoreSink& score, CpsTable& cpsTable);

}  // namespace tarveno
