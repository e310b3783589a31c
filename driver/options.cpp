// Placeholder until the options land.
#include "driver/options.h"

namespace tarveno {

void ParseOption(RunState&, const char*) {}

}  // namespace tarveno
