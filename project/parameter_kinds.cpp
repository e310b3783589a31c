// The names of the General MIDI controllers in the legend of p_controller.
#include "project/parameter_kinds.h"

namespace tarveno {

namespace {

// The name brings its own leading blank, because the legend format "controller %d%s" has none
// before it.
struct NamedController {
  int number;
  const char* name;
};

// clang-format off
constexpr NamedController CONTROLLER_NAMES[] = {
    {0, " (bank select)"},     {1, " (modulation)"},     {2, " (breath)"},          {4, " (foot)"},
    {5, " (portamento time)"}, {6, " (data entry)"},     {7, " (volume)"},          {8, " (balance)"},
    {10, " (pan)"},            {11, " (expression)"},    {32, " (bank select LSB)"}, {38, " (data entry LSB)"},
    {64, " (sustain)"},        {65, " (portamento)"},    {66, " (sostenuto)"},      {67, " (soft pedal)"},
    {68, " (legato)"},         {71, " (resonance)"},     {72, " (release time)"},   {73, " (attack time)"},
    {74, " (brightness)"},     {84, " (portamento control)"}, {91, " (reverb)"},    {93, " (chorus)"},
    {98, " (NRPN LSB)"},       {99, " (NRPN MSB)"},      {100, " (RPN LSB)"},       {101, " (RPN MSB)"},
};
// clang-format on

}  // namespace

// A linear search by number, as the table has gaps: 7 gives " (volume)", while 3 has no row.
const char* ControllerName(int controller) {
  for (const NamedController& named : CONTROLLER_NAMES)
    if (named.number == controller) return named.name;
  // An empty text rather than nullptr, since the result is printed through %s; the legend line
  // then ends after the number.
  return "";
}

}  // namespace tarveno
