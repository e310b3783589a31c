// tarveno --list: the summary of a MIDI file, on the console, in place of a
// conversion.
#pragma once

#include <cstdio>

namespace tarveno {

// Finds and reads the MIDI file of the arguments as a conversion would (the
// file argument, with the MIDI extensions tried after it; "-" standard input;
// without one "tarveno.mid") and prints its summary to `out`, where the
// reader's lines about a file it cannot read go too. No project file is
// read, no other option applied and no file written. Returns the exit
// status: 0 once the whole file is summarised, 1 when it cannot be found or
// read whole or `out` cannot be written.
int ListMidiFile(int argc, const char* const argv[], std::FILE* out, std::FILE* input);

}  // namespace tarveno
