// The options spelt as words: --help, --version and --list, answered before
// anything else of a run; the first of them among the options counts.
#pragma once

#include <cstdio>

namespace tarveno {

// When the first long option before the file argument is "--help" or
// "--version", prints its text to `out` and returns true: the run ends there,
// having read and written no file. Otherwise prints nothing and returns false.
bool ShowLongOption(int argc, const char* const argv[], std::FILE* out);
// True when "--list" is the first of the long options before the file
// argument: the run prints the file's summary instead (driver/list_file.h).
bool AsksForList(int argc, const char* const argv[]);

}  // namespace tarveno
