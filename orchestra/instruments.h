// Instrument bodies: WAV and AIFF samples, sine oscillator, included fragments.
#pragma once

#include <cstdio>
#include <string>

#include "project/run.h"

namespace tarveno {

int WriteWavInstrument(RunState& run, std::FILE* orc, const std::string& path, int track);
int WriteAiffInstrument(RunState& run, std::FILE* orc, const std::string& path, int track);
int BaseNoteFromName(RunState& run, const std::string& path);
int WriteSineInstrument(RunState& run, std::FILE* orc, int track);
int IncludeOrchestraFragment(RunState& run, std::FILE* orc, const std::string& path, int track);

}  // namespace tarveno
