// The options spelt as words: --help and --version, answered before anything
// else of a run.
#pragma once

#include <cstdio>

namespace tarveno {

// When an argument before the file argument is exactly "--help" or
// "--version", prints its text to `out` and returns true: the run ends there,
// having read and written no file. Otherwise prints nothing and returns false.
bool ShowLongOption(int argc, const char* const argv[], std::FILE* out);

}  // namespace tarveno
