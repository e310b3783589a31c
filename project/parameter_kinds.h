// The nine parameter kinds of a succession, in one table: the project-file
// keyword that appends each to a succession, the score's legend line that
// names it, and the form in which a note statement writes its value. The
// project reader, its sections, the legend and the note statement all read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "project/settings.h"

namespace tarveno {

// How a note statement writes a parameter's value after a blank: a pitch as
// octave.pitch-class ("%*d.%0*d"), a whole number ("%*d"), a fixed-point
// number ("%*.*f") or the shorter of fixed and exponent forms ("%*.*g").
enum class ScoreNumber : uint8_t { Pitch, Whole, Fixed, General };

struct ScoreField {
  ScoreNumber number;
  int width;  // of the whole number, or of the octave of a pitch
  int precision;  // digits after the point, or of the pitch class
};

struct ParameterKindInfo {
  ParameterKind kind;
  const char* keyword;  // the project-file line, in the global part or a score section
  const char* legend;  // the legend line, with the number of the p-field
  ScoreField field;
};

// clang-format off
inline constexpr std::array<ParameterKindInfo, 10> PARAMETER_KINDS = {{
    {KIND_PCH,          "p_pch",          "; p%d = pch\n",          {ScoreNumber::Pitch, 2, 2}},    // " %2d.%02d"
    {KIND_MIDINOTE,     "p_midinote",     "; p%d = midinote\n",     {ScoreNumber::Whole, 3, 0}},    // " %3d"
    {KIND_MIDIVELOCITY, "p_midivelocity", "; p%d = midivelocity\n", {ScoreNumber::Whole, 3, 0}},    // " %3d"
    {KIND_MIDIRELEASE,  "p_midirelease",  "; p%d = midirelease\n",  {ScoreNumber::Whole, 3, 0}},    // " %3d"
    {KIND_AMPLITUDE,    "p_maxamplitude", "; p%d = amplitude\n",    {ScoreNumber::Whole, 6, 0}},    // " %6ld"
    {KIND_FIXEDDB,      "p_fixeddB",      "; p%d = dB\n",           {ScoreNumber::Whole, 3, 0}},    // " %3d"
    {KIND_CPS,          "p_cps",          "; p%d = cps\n",          {ScoreNumber::Fixed, 11, 5}},   // " %11.05f"
    {KIND_EFF1,         "p_eff1",         "; p%d = eff1\n",         {ScoreNumber::General, 8, 4}},  // " %8.4g"
    {KIND_EFF2,         "p_eff2",         "; p%d = eff2\n",         {ScoreNumber::General, 8, 4}},  // " %8.4g"
    {KIND_CHANNEL,      "p_channel",      "; p%d = channel\n",      {ScoreNumber::Whole, 2, 0}},    // " %2d"
}};
// clang-format on

// True for the kinds of the table; a slot of any other value (KIND_NONE)
// writes no parameter and has no legend line.
constexpr bool WritesParameter(ParameterKind kind) {
  return (kind >= KIND_PCH && kind <= KIND_EFF2) || kind == KIND_CHANNEL;
}

// The entry of a kind for which WritesParameter holds.
constexpr const ParameterKindInfo& InfoOf(ParameterKind kind) {
  return PARAMETER_KINDS[kind == KIND_CHANNEL ? PARAMETER_KINDS.size() - 1 : std::size_t(kind) - 1];
}

// The kind that a project-file keyword appends, or KIND_NONE for any other word.
constexpr ParameterKind KindOfKeyword(std::string_view keyword) {
  for (const ParameterKindInfo& info : PARAMETER_KINDS)
    if (keyword == info.keyword) return info.kind;
  return KIND_NONE;
}

namespace detail {
constexpr bool KindsInOrder() {
  for (std::size_t k = 0; k < PARAMETER_KINDS.size(); ++k)
    if (&InfoOf(PARAMETER_KINDS[k].kind) != &PARAMETER_KINDS[k]) return false;
  return true;
}
}  // namespace detail
static_assert(detail::KindsInOrder(), "InfoOf finds a kind at its number less one");

}  // namespace tarveno
