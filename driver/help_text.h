// The lines of the usage and release-notes screens.
#pragma once

#include <array>

namespace tarveno {

extern const std::array<const char*, 27> HelpLines;
extern const std::array<const char*, 63> ReleaseNoteLines;

}  // namespace tarveno
