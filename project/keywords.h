// The keywords of a project file, one table: the sections whose lines may
// hold each keyword and the form of value it takes there. The reader checks
// each line against it, and the syntax error suggests the keyword a line
// most likely meant from it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/run.h"
#include "project/value_forms.h"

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

// The form of value that the keyword takes in the section, or none when the
// section has no such keyword.
std::optional<ValueForm> FormIn(int section, std::string_view keyword);

// The sections whose lines may hold the keyword, as bits 1 << SECTION_;
// 0 for a word that is no keyword.
unsigned SectionsOf(std::string_view keyword);

// Where the sections of SectionsOf are, such as "a track section (miditrack N
// ... endtrack)", joined by " or ".
std::string WhereSectionsAre(unsigned sections);

// A keyword of the section one edit away from `word`, the first in the
// section's list, or nullptr when there is none.
const char* NearKeyword(int section, std::string_view word);

// "tarveno.pro:3: " while a project file is read, empty otherwise: the start
// of a syntax error line, the file name as the console shows it.
std::string LineOfProject(const ProjectCursor& project);

}  // namespace tarveno
