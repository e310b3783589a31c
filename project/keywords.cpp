#include "project/keywords.h"

#include "project/parameter_kinds.h"
#include "project/sections.h"

namespace tarveno {

namespace {

// clang-format off
constexpr std::array<const char*, 22> GLOBAL_KEYWORDS = {
    "midifile", "nameofscore", "nameoforc", "nameofcsd", "scoreheader", "sr", "kr", "ksmps", "nchnls", "givol",
    "tempo", "firstbar", "lastbar", "duration", "transpose", "drumchannel", "channelsplitting", "separators",
    "lesscomments", "notrackpreselected", "miditrack", "endofproject"};
constexpr std::array<const char*, 9> TRACK_KEYWORDS = {
    "name", "instrument", "sound", "relvolume", "separator", "off", "score", "orchestra", "endtrack"};
constexpr std::array<const char*, 12> SCORE_KEYWORDS = {
    "firstbar", "lastbar", "transpose", "duration", "lowest", "highest", "delay", "panning", "channelsplitting",
    "quantize", "parameters", "endscore"};
// clang-format on

template <std::size_t N>
const char* NearestOf(const std::array<const char*, N>& keywords, std::string_view word) {
  for (const char* keyword : keywords)
    if (OneEditApart(word, keyword)) return keyword;
  return nullptr;
}

const char* NearParameterKeyword(std::string_view word) {
  for (const ParameterKindInfo& info : PARAMETER_KINDS)
    if (OneEditApart(word, info.keyword)) return info.keyword;
  return nullptr;
}

}  // namespace

bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() + 1 == b.size()) return a.substr(i) == b.substr(i + 1);
  if (a.size() != b.size() || i == a.size()) return false;
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

const char* NearKeyword(int section, std::string_view word) {
  const char* near = nullptr;
  switch (section) {
    case SECTION_GLOBAL: near = NearestOf(GLOBAL_KEYWORDS, word); break;
    case SECTION_TRACK: return NearestOf(TRACK_KEYWORDS, word);
    case SECTION_SCORE: near = NearestOf(SCORE_KEYWORDS, word); break;
    case SECTION_ORCHESTRA:
      return OneEditApart(word, "endorchestra") ? "endorchestra" : NearestOf(RESERVED_EFFECTS, word);
    default: return nullptr;
  }
  return near ? near : NearParameterKeyword(word);
}

std::string LineOfProject(const ProjectCursor& project) {
  if (project.file.empty()) return "";
  return project.file + ":" + std::to_string(project.line) + ": ";
}

}  // namespace tarveno
