/*
 * Answers questions about project keywords by walking one combined list: the fixed table, the
 * parameter kinds and the reserved effects. ForEachKeyword is the one place that joins the three,
 * so the lookups by section, by form and by word agree with each other. Callers pass a section as
 * its number, while a keyword's sections travel as a bit mask that In tests. NearKeyword builds on
 * KeywordsOf and OneEditApart, and WhereSectionsAre turns a mask from SectionsOf into words.
 */
#include "project/keywords.h"

#include <cstdint>

#include "bytes/text.h"
#include "project/parameter_kinds.h"
#include "project/sections.h"

namespace tarveno {

namespace {

constexpr unsigned GLOBAL = 1u << SECTION_GLOBAL;
constexpr unsigned TRACK = 1u << SECTION_TRACK;
constexpr unsigned SCORE = 1u << SECTION_SCORE;
constexpr unsigned ORCHESTRA = 1u << SECTION_ORCHESTRA;

// The form holds for every section in the mask, which is why "duration" needs two rows, one for
// GLOBAL and one for SCORE.
struct KeywordRow {
  const char* keyword;
  unsigned sections;
  ValueForm form;
};

// A keyword with a form of its own in one section has a row for each.
// clang-format off
constexpr KeywordRow KEYWORDS[] = {
    {"midifile", GLOBAL, ValueForm::Any},
    {"nameofscore", GLOBAL, ValueForm::Any},
    {"nameoforc", GLOBAL, ValueForm::Any},
    {"nameofcsd", GLOBAL, ValueForm::Any},
    {"scoreheader", GLOBAL, ValueForm::Any},
    {"sr", GLOBAL, ValueForm::AboveZero},
    {"kr", GLOBAL, ValueForm::AboveZero},
    {"ksmps", GLOBAL, ValueForm::AboveZero},
    {"nchnls", GLOBAL, ValueForm::AboveZero},
    {"givol", GLOBAL, ValueForm::FromZero},
    {"tempo", GLOBAL, ValueForm::Tempo},
    {"firstbar", GLOBAL | SCORE, ValueForm::Whole},
    {"lastbar", GLOBAL | SCORE, ValueForm::Whole},
    {"duration", GLOBAL, ValueForm::GlobalDuration},
    {"transpose", GLOBAL | SCORE, ValueForm::Whole},
    {"drumchannel", GLOBAL, ValueForm::MidiChannel},
    {"channelsplitting", GLOBAL | SCORE, ValueForm::Any},
    {"pedal", GLOBAL | TRACK, ValueForm::OnOff},
    {"controllers", GLOBAL | TRACK, ValueForm::OnOff},
    {"soundfont", GLOBAL, ValueForm::Any},
    {"concertpitch", GLOBAL, ValueForm::OnOff},
    {"reverb", GLOBAL, ValueForm::Reverb},
    {"chorus", GLOBAL, ValueForm::Chorus},
    {"tail", GLOBAL, ValueForm::Tail},
    {"stems", GLOBAL, ValueForm::OnOff},
    {"separators", GLOBAL, ValueForm::Any},
    {"lesscomments", GLOBAL, ValueForm::Any},
    {"notrackpreselected", GLOBAL, ValueForm::Any},
    {"miditrack", GLOBAL, ValueForm::Any},
    {"endofproject", GLOBAL, ValueForm::Any},
    {"name", TRACK, ValueForm::Name},
    {"instrument", TRACK, ValueForm::AboveZero},
    {"sound", TRACK, ValueForm::Any},
    {"relvolume", TRACK, ValueForm::FromZero},
    {"separator", TRACK, ValueForm::Any},
    {"channelsound", TRACK, ValueForm::ChannelSound},
    {"off", TRACK, ValueForm::Any},
    {"score", TRACK, ValueForm::Any},
    {"orchestra", TRACK, ValueForm::Any},
    {"endtrack", TRACK, ValueForm::Any},
    {"duration", SCORE, ValueForm::ScoreDuration},
    {"lowest", SCORE, ValueForm::NoteValue},
    {"highest", SCORE, ValueForm::NoteValue},
    {"delay", SCORE, ValueForm::Real},
    {"panning", SCORE, ValueForm::Real},
    {"quantize", SCORE, ValueForm::Any},
    {"parameters", SCORE, ValueForm::ParameterCount},
    {"endscore", SCORE, ValueForm::Any},
    {"endorchestra", ORCHESTRA, ValueForm::Any},
};

// Where each section is, by SECTION_ value.
constexpr const char* SECTION_PLACES[] = {
    "the global section (outside miditrack ... endtrack)",
    "a track section (miditrack N ... endtrack)",
    "a score section (score ... endscore)",
    "an orchestra section (orchestra ... endorchestra)",
};
// clang-format on

// Calls `visit` with every keyword, its sections and its form, in the order
// of the sections' lists: the table, the parameter kinds, the effects.
template <typename Visit>
void ForEachKeyword(Visit visit) {
  for (const KeywordRow& row : KEYWORDS) visit(row.keyword, row.sections, row.form);
  // A kind added to PARAMETER_KINDS becomes a keyword of both sections here, with no row of its
  // own in KEYWORDS.
  for (const ParameterKindInfo& info : PARAMETER_KINDS) visit(info.keyword, GLOBAL | SCORE, info.form);
  for (const char* effect : RESERVED_EFFECTS) visit(effect, ORCHESTRA, ValueForm::Any);
}

// Takes a section number, not a mask: the shift turns it into its bit.
bool In(unsigned sections, int section) { return (sections & (1u << unsigned(section))) != 0; }

}  // namespace

// Skips the common start, then compares what is left after each possible edit. Equal words give
// false, since no edit separates them.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  // With one character more in `b`, the rests must match once it is skipped: "temo" and "tempo"
  // part at index 3, leaving "o" and "o".
  if (a.size() + 1 == b.size()) return a.substr(i) == b.substr(i + 1);
  if (a.size() != b.size() || i == a.size()) return false;
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  // Two neighbours swapped: "tepmo" and "tempo" part at index 2, "pm" mirrors "mp", and both end
  // in "o".
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

std::vector<std::string_view> KeywordsOf(int section) {
  std::vector<std::string_view> words;
  ForEachKeyword([&](const char* keyword, unsigned sections, ValueForm) {
    if (In(sections, section)) words.push_back(keyword);
  });
  return words;
}

std::optional<ValueForm> FormIn(int section, std::string_view keyword) {
  std::optional<ValueForm> found;
  ForEachKeyword([&](const char* name, unsigned sections, ValueForm form) {
    // The walk cannot stop early, so `!found` keeps the first match.
    if (!found && In(sections, section) && keyword == name) found = form;
  });
  return found;
}

// Gathers bits over all matches, as a word may occur more than once: "chorus" is in the table for
// GLOBAL and among the effects for ORCHESTRA.
unsigned SectionsOf(std::string_view keyword) {
  unsigned found = 0;
  ForEachKeyword([&](const char* name, unsigned sections, ValueForm) {
    if (keyword == name) found |= sections;
  });
  return found;
}

// Relies on the SECTION_ values running without a gap from GLOBAL to ORCHESTRA, in the order of
// SECTION_PLACES. A mask of 0 gives an empty string.
std::string WhereSectionsAre(unsigned sections) {
  std::string places;
  for (int section = SECTION_GLOBAL; section <= SECTION_ORCHESTRA; ++section) {
    if (!In(sections, section)) continue;
    if (!places.empty()) places += " or ";
    places += SECTION_PLACES[section];
  }
  return places;
}

// The returned pointer outlives the temporary list, because each view covers a whole string
// constant of the tables, which also ends it with a null.
const char* NearKeyword(int section, std::string_view word) {
  for (std::string_view keyword : KeywordsOf(section))
    if (OneEditApart(word, keyword)) return keyword.data();
  return nullptr;
}

std::string LineOfProject(const ProjectCursor& project) {
  if (project.file.empty()) return "";
  return ConsoleText(project.file) + ":" + std::to_string(project.line) + ": ";
}

}  // namespace tarveno
