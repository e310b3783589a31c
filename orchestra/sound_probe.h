// Locating sound files and reading their channel counts.
#pragma once

#include <string>

#include "project/run.h"

namespace tarveno {

double LocateSoundFile(RunState& run, int track);
double GrooveTempo(RunState& run, const std::string& path, double beats);
int WavChannels(RunState& run, const std::string& path);
int AiffChannels(RunState& run, const std::string& path);

}  // namespace tarveno
