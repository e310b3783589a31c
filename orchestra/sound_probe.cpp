// Placeholder until sound-file probing lands.
#include "orchestra/sound_probe.h"

namespace tarveno {

double LocateSoundFile(RunState&, int) { return -1.0; }
double GrooveTempo(RunState&, const std::string&, double) { return 0.0; }
int WavChannels(RunState&, const std::string&) { return 0; }
int AiffChannels(RunState&, const std::string&) { return 0; }

}  // namespace tarveno
