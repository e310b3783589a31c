// The keywords of each section of a project file, for the syntax error that
// names the keyword a line most likely meant.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "project/run.h"

namespace tarveno {

// The orchestra section's effect keywords, accepted with no effect yet.
// clang-format off
inline constexpr std::array<const char*, 15> RESERVED_EFFECTS = {
    "effects", "delay",   "panning", "reverb",  "flanger", "chorus",  "effect1", "effect2",
    "effect3", "effect4", "effect5", "effect6", "effect7", "effect8", "effect9"};
// clang-format on

// True when one edit turns `a` into `b`: a character added, left out or
// changed, or two neighbouring characters swapped.
bool OneEditApart(std::string_view a, std::string_view b);

// The keywords of a section (a SECTION_ value), the `p_` keywords of the
// parameter kinds included where they are read.
std::vector<std::string_view> KeywordsOf(int section);

// A keyword of the section one edit away from `word`, the first in the
// section's list, or nullptr when there is none.
const char* NearKeyword(int section, std::string_view word);

// "tarveno.pro:3: " while a project file is read, empty otherwise: the start
// of a syntax error line, the file name as the console shows it.
std::string LineOfProject(const ProjectCursor& project);

}  // namespace tarveno
