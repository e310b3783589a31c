// The usage and release-notes screens.
#pragma once

#include <cstdio>

namespace tarveno {

void ShowHelp(std::FILE* out, std::FILE* in);
void ShowReleaseNotes(std::FILE* out, std::FILE* in);

}  // namespace tarveno
