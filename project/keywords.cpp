/*
 * Finds the keyword that a mistyped project line probably meant and the file position that starts
 * its error message. NearKeyword gathers a section's words through KeywordsOf and returns the
 * first that OneEditApart accepts. The lists serve only this hint: the global parser compares its
 * words itself, so a new keyword there needs an entry here as well to be suggested.
 */
#include "project/keywords.h"

#include "bytes/text.h"
#include "project/parameter_kinds.h"
#include "project/sections.h"

namespace tarveno {

namespace {

// clang-format off
constexpr const char* GLOBAL_KEYWORDS[] = {
    "midifile", "nameofscore", "nameoforc", "nameofcsd", "scoreheader", "sr", "kr", "ksmps", "nchnls", "givol",
    "tempo", "firstbar", "lastbar", "duration", "transpose", "drumchannel", "channelsplitting", "pedal", "soundfont",
    "concertpitch", "separators", "lesscomments", "notrackpreselected", "miditrack", "endofproject"};
constexpr const char* TRACK_KEYWORDS[] = {
    "name", "instrument", "sound", "relvolume", "separator", "pedal", "channelsound", "off", "score", "orchestra",
    "endtrack"};
constexpr const char* SCORE_KEYWORDS[] = {
    "firstbar", "lastbar", "transpose", "duration", "lowest", "highest", "delay", "panning", "channelsplitting",
    "quantize", "parameters", "endscore"};
// clang-format on

template <std::size_t N>
void Append(std::vector<std::string_view>& words, const char* const (&keywords)[N]) {
  words.insert(words.end(), keywords, keywords + N);
}

}  // namespace

bool OneEditApart(std::string_view a, std::string_view b) {
  // With `a` as the shorter word, one test covers both an added and a missing character.
  if (a.size() > b.size()) std::swap(a, b);
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() + 1 == b.size()) return a.substr(i) == b.substr(i + 1);
  // Equal words stop here, since no edit separates them.
  if (a.size() != b.size() || i == a.size()) return false;
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  // Two neighbours swapped: "tepmo" and "tempo" first differ at index 2, where "pm" faces "mp",
  // and the rest "o" agrees.
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

std::vector<std::string_view> KeywordsOf(int section) {
  std::vector<std::string_view> words;
  switch (section) {
    case SECTION_GLOBAL: Append(words, GLOBAL_KEYWORDS); break;
    case SECTION_TRACK: Append(words, TRACK_KEYWORDS); break;
    case SECTION_SCORE: Append(words, SCORE_KEYWORDS); break;
    case SECTION_ORCHESTRA:
      words.push_back("endorchestra");
      words.insert(words.end(), RESERVED_EFFECTS.begin(), RESERVED_EFFECTS.end());
      return words;
    default: return words;
  }
  // Track sections get no `p_` words, so none is suggested there.
  if (section != SECTION_TRACK)
    for (const ParameterKindInfo& info : PARAMETER_KINDS) words.push_back(info.keyword);
  return words;
}

const char* NearKeyword(int section, std::string_view word) {
  // The views come from string literals, so data() ends in a null character and stays valid after
  // the temporary vector is gone.
  for (std::string_view keyword : KeywordsOf(section))
    if (OneEditApart(word, keyword)) return keyword.data();
  return nullptr;
}

std::string LineOfProject(const ProjectCursor& project) {
  if (project.file.empty()) return "";
  return ConsoleText(project.file) + ":" + std::to_string(project.line) + ": ";
}

}  // namespace tarveno
