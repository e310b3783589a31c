// The orchestra file: header, panning and one instrument per converted track.
#pragma once

#include <cstdio>

#include "project/run.h"

namespace tarveno {

int WriteOrchestra(RunState& run, int track);
int WriteOrchestraHeader(RunState& run, std::FILE* orc);
int WriteTrackInstrument(RunState& run, std::FILE* orc, int track);

}  // namespace tarveno
