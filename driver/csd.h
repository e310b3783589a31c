// The unified Csound file (.csd): orchestra and score of the run in one file
// that `csound NAME.csd` renders.
#pragma once

#include <ctime>
#include <string>

#include "driver/run.h"

namespace tarveno {

// `name` with its file name's extension replaced by `extension` (".csd").
std::string WithExtension(const std::string& name, const char* extension);

// Before anything is written: fixes in `nameOfCsd` the name of the .csd file
// the run asks for: today's date for "date.csd", the score's name with the
// extension .csd for an empty name.
void NameCsdFile(ProjectSettings& settings, std::time_t now);

// After the score and the orchestra are complete: writes the .csd file the
// run asks for, or says why none is written. False when the file could not be
// written (reported).
bool WriteCsdFile(const ProjectSettings& settings, RunStreams& streams, const OrchestraState& orchestra);

}  // namespace tarveno
