// The forms of value that the keywords of a project file take, one row each:
// what a value of the form looks like, and the words that name the form on
// the console when a line gives a value of another form.
#pragma once

#include <cstdint>
#include <string>

namespace tarveno {

enum class ValueForm : uint8_t {
  Any,  // a file name, a word that is ignored, or nothing
  OnOff,  // nothing, on or off
  Whole,
  WholeOrNothing,  // nothing keeps the value as it was
  AboveZero,  // a whole number
  FromZero,  // a decimal number
  Real,
  RealOrNothing,  // nothing keeps the value as it was
  Controller,
  MidiChannel,  // or off
  GlobalDuration,
  ScoreDuration,
  NoteValue,
  Name,
  ParameterCount,
  ChannelSound,  // the channel, then the sound file as the third word
  Tempo,  // or a groove sample and its beats as the third word
  Reverb,  // off, or four numbers: the words after the keyword
  Chorus,  // off, or four numbers: the words after the keyword
  Tail,  // seconds, or auto
};

// True when `value` (and the line's third word `third`) is of the form.
bool TakesValue(ValueForm form, const std::string& value, const std::string& third);

// The words that name the form, such as "a number from 0 up".
const char* WhatItTakes(ValueForm form);

// True when the form reads every word after the keyword, which the reader
// then passes as `value` and, joined by blanks, the rest as `third`.
bool ReadsWholeLine(ValueForm form);

// The value as the console shows it: the value, and for the forms that read
// the third word, that word after a blank.
std::string ValueShown(ValueForm form, const std::string& value, const std::string& third);

}  // namespace tarveno
