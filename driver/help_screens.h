// The usage and release-notes screens, shown instead of a conversion.
#pragma once

#include <cstdio>

namespace tarveno {

// Both print their lines to `out` and pause every 20 console lines for one
// character of `in`; at the end of `in` they go on at once.
void ShowHelp(std::FILE* out, std::FILE* in);
void ShowReleaseNotes(std::FILE* out, std::FILE* in);

}  // namespace tarveno
