// Fitting a tempo map into the points of one Csound tempo statement.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "midi/midi_context.h"

namespace tarveno {

// Csound 6 reads at most 1997 numbers after the "t" of a tempo statement: the
// opening point and 997 more beat/tempo points.
constexpr std::size_t TEMPO_POINTS_AFTER_OPENING = 997;

// Merges the changes that move the timing least into the point before them,
// keeping the first and the last point, until at most `keep` points remain.
// A merged point holds the tempo that takes as long as the changes it stands
// for, so every kept point stays at its time.
void MergeTempoChanges(std::vector<TempoChange>& changes, std::size_t keep);

// Writes the opening tempo as "%.4f " and the points after it as "%4.2f %.4f "
// pairs, and returns the number of changes they hold, after the merges that
// make them fit. `changes` holds the opening point at least.
std::size_t WriteTempoPoints(ScoreSink& score, std::vector<TempoChange> changes);

}  // namespace tarveno
