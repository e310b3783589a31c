// The tarveno program: one MIDI file to a Csound score and orchestra.
#include "driver/run_sequence.h"

int main(int argc, char* argv[]) { return tarveno::RunTarveno(argc, argv); }
