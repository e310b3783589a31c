// The unified Csound file (.csd): orchestra and score of the run in one file
// that `csound NAME.csd` renders.
#pragma once

#include <cstdio>
#include <ctime>

#include "project/run.h"

namespace tarveno {

// Before anything is written: fixes the name of the .csd file the run asks
// for in `nameOfCsd` (today's date for "date.csd"; the score's name with the
// extension .csd for an empty name). False, after saying so, when that file
// is the score, the orchestra, the MIDI file or the header file.
bool NameCsdFile(ProjectSettings& settings, std::FILE* console, std::time_t now);

// After the score and the orchestra are complete: writes the .csd file the
// run asks for, or says why none is written. False when the file could not be
// written (reported).
bool WriteCsdFile(RunState& run);

}  // namespace tarveno
