/*
 * Decides whether a word from a project-file line is of the form its keyword takes, and supplies
 * the words the console uses for that form. One constant table drives it: each row joins a form to
 * its wording, a flag for the third word and a test function. TakesValue, WhatItTakes and
 * ValueShown find the row through InfoOf and use one column of it, while ReadsWholeLine consults a
 * short list of its own. Nothing here keeps state, so calls may come in any order.
 */
#include "project/value_forms.h"

#include "project/engine_effects.h"
#include "project/sections.h"
#include "project/values.h"

namespace tarveno {

namespace {

using Accepts = bool (*)(const std::string& value, const std::string& third);

// The test is a plain function pointer, so a row's lambda must capture nothing; that also lets the
// whole table be a compile-time constant.
struct ValueFormInfo {
  ValueForm form;
  const char* takes;
  bool readsThird;  // the console shows the third word after the value
  Accepts accepts;
};

// Both limits are allowed values. The text is tested first because ReadNumber stops at the first
// other character and would read "12x" as 12. It also stops at the 32-bit limits, so 99999999999
// compares as 2147483647: too high for a limit of 127, but accepted under NO_LIMIT.
bool WholeIn(const std::string& value, int32_t lowest, int32_t highest) {
  if (!IsWholeNumber(value)) return false;
  int32_t number = ReadNumber(value);
  return number >= lowest && number <= highest;
}

// The text test must come first: ReadReal gives 0.0 for text without a number, which would pass as
// a value from 0 up.
bool RealFromZero(const std::string& value) { return IsDecimalNumber(value) && ReadReal(value) >= 0.0; }

// A note name and its octave digit, nothing after them.
bool IsNoteName(const std::string& value) {
  int note = ParseNoteValue(value);
  // A sharp makes the name one character longer: "c#3" must have 3 characters, "c3" must have 2,
  // and "c3x" fails because its second character is no '#'. The size test keeps the index inside a
  // shorter text.
  std::size_t length = value.size() >= 2 && value[1] == '#' ? 3 : 2;
  return note >= 0 && value.size() == length;
}

// Equal to the value at which ReadNumber stops, so no number is too high for it.
constexpr int32_t NO_LIMIT = INT32_MAX;

// clang-format off
constexpr ValueFormInfo VALUE_FORMS[] = {
    {ValueForm::Any, "any word", false, [](const std::string&, const std::string&) { return true; }},
    {ValueForm::OnOff, "nothing, on or off", false,
     [](const std::string& v, const std::string&) { return v.empty() || v == "on" || v == "off"; }},
    {ValueForm::Whole, "a whole number", false, [](const std::string& v, const std::string&) { return IsWholeNumber(v); }},
    {ValueForm::WholeOrNothing, "a whole number", false,
     [](const std::string& v, const std::string&) { return v.empty() || IsWholeNumber(v); }},
    {ValueForm::AboveZero, "a whole number above 0", false,
     [](const std::string& v, const std::string&) { return WholeIn(v, 1, NO_LIMIT); }},
    {ValueForm::FromZero, "a number from 0 up", false, [](const std::string& v, const std::string&) { return RealFromZero(v); }},
    {ValueForm::Real, "a number", false, [](const std::string& v, const std::string&) { return IsDecimalNumber(v); }},
    {ValueForm::RealOrNothing, "a number", false,
     [](const std::string& v, const std::string&) { return v.empty() || IsDecimalNumber(v); }},
    {ValueForm::Controller, "a whole number from 0 to 127", false,
     [](const std::string& v, const std::string&) { return WholeIn(v, 0, 127); }},
    {ValueForm::MidiChannel, "a MIDI channel from 1 to 16, or off", false,
     [](const std::string& v, const std::string&) { return v == "off" || WholeIn(v, 1, 16); }},
    {ValueForm::GlobalDuration, "a whole number, +N or -N", false,
     [](const std::string& v, const std::string&) { return IsWholeNumber(v); }},
    {ValueForm::ScoreDuration, "a whole number, +N, -N or sample", false,
     [](const std::string& v, const std::string&) { return v == "sample" || IsWholeNumber(v); }},
    {ValueForm::NoteValue, "a whole number or a note name such as c3", false,
     [](const std::string& v, const std::string&) { return IsWholeNumber(v) || IsNoteName(v); }},
    {ValueForm::Name, "a name that begins with a letter or a digit", false,
     [](const std::string& v, const std::string&) { return BeginsWithLetter(v) || BeginsWithDigit(v); }},
    {ValueForm::ParameterCount, "a whole number from 3 up", false,
     [](const std::string& v, const std::string&) { return WholeIn(v, 3, NO_LIMIT); }},
    {ValueForm::ChannelSound, "a MIDI channel from 1 to 16 and a sound file", true,
     [](const std::string& v, const std::string& t) { return WholeIn(v, 1, 16) && !t.empty(); }},
    {ValueForm::Tempo, "a number from 0 up, or a sound file and its beats", true,
     [](const std::string& v, const std::string& t) { return !t.empty() || RealFromZero(v); }},
    {ValueForm::Reverb,
     "off, or a room size from 0 to 1, a damping from 0 to 1, a width from 0 to 100 and a level from 0 to 1", true,
     [](const std::string& v, const std::string& t) { return IsReverbSetting(v + " " + t); }},
    {ValueForm::Chorus,
     "off, or a number of voices from 0 to 99, a level from 0 to 10, a speed from 0.1 to 5 and a depth from 0 to 256",
     true, [](const std::string& v, const std::string& t) { return IsChorusSetting(v + " " + t); }},
    {ValueForm::Tail, "a number of seconds from 0 up, or auto", false,
     [](const std::string& v, const std::string&) { return IsTailSetting(v); }},
};

// The forms whose value is every word after the keyword.
constexpr ValueForm WHOLE_LINE_FORMS[] = {ValueForm::Reverb, ValueForm::Chorus};
// clang-format on

const ValueFormInfo& InfoOf(ValueForm form) {
  // Rows are found by their form and not by position, so their order is free except for the first.
  for (const ValueFormInfo& info : VALUE_FORMS)
    if (info.form == form) return info;
  // A form without a row would be treated as the first row, which accepts every value. Keep Any
  // first.
  return VALUE_FORMS[0];
}

}  // namespace

// A row that ignores the third word does not object to one. Reverb and Chorus join both words with
// a blank before testing: "0.5" and "0.2 50 1" are tested as "0.5 0.2 50 1", and "off" with an
// empty third word as "off " with the blank.
bool TakesValue(ValueForm form, const std::string& value, const std::string& third) {
  return InfoOf(form).accepts(value, third);
}

// This is not the same as readsThird: ChannelSound and Tempo show a third word but are not in this
// list. A form whose test joins both words belongs in it, or the test would not get the rest of
// the line.
bool ReadsWholeLine(ValueForm form) {
  for (ValueForm whole : WHOLE_LINE_FORMS)
    if (whole == form) return true;
  return false;
}

// The result points to a string literal, so it stays valid for the whole program and is not to be
// freed.
const char* WhatItTakes(ValueForm form) { return InfoOf(form).takes; }

// For Tempo, "a.wav" and "8" give "a.wav 8"; for Whole, "5" and "x" give "5". An empty third word
// adds no trailing blank.
std::string ValueShown(ValueForm form, const std::string& value, const std::string& third) {
  return InfoOf(form).readsThird && !third.empty() ? value + " " + third : value;
}

}  // namespace tarveno
