// The orchestra file: header, panning and one instrument per converted track.
#pragma once

#include <cstdio>

#include "project/run.h"

namespace tarveno {

// Writes the instruments of MIDI track `track` (1 to 100), creating the file
// and its header at the first call of the run. Returns 1 when written or when
// the orchestra is off, 0 when the file cannot be opened.
int WriteOrchestra(RunState& run, int track);
void WriteOrchestraHeader(RunState& run, std::FILE* orc);
int WriteTrackInstrument(RunState& run, std::FILE* orc, int track);

// A track pans when its panning frequency is not zero.
inline bool Pans(const TrackRecord& record) { return record.panning != 0.0; }

}  // namespace tarveno
