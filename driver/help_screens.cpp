// Placeholder until the help screens land.
#include "driver/help_screens.h"

namespace tarveno {

void ShowHelp(std::FILE*, std::FILE*) {}
void ShowReleaseNotes(std::FILE*, std::FILE*) {}

}  // namespace tarveno
