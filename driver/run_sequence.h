// The run sequence: one MIDI file in, one score and one orchestra out.
#pragma once

#include <cstdio>

namespace tarveno {

// Runs the whole program for the given arguments (argv[0] is the program
// name) and returns the exit status. Console lines go to `console`; the help
// screens read their pauses from `input`.
int RunTarveno(int argc, const char* const argv[], std::FILE* console = stdout,
               std::FILE* input = stdin);

}  // namespace tarveno
