// Command-line options.
#pragma once

#include "driver/run.h"

namespace tarveno {

// Applies one argument that begins with "-".
void ParseOption(RunState& run, const char* argument);

}  // namespace tarveno
