// Command-line options.
#pragma once

#include "project/run.h"

namespace tarveno {

// Applies one argument that begins with "-". `next` is the argument after
// it, if any, which a line names when the option stands without its value.
void ParseOption(ProjectContext& run, const char* argument, const char* next = nullptr);

}  // namespace tarveno
