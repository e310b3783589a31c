// The parameter kinds of a succession, one row each: the project-file keyword
// that appends the kind, what the keyword's value sets, the score's legend
// line, the form in which a note statement writes the value, how the value is
// computed from the note, when (as the note is written, or as it starts) and
// where its text is kept between notes. The project reader, its sections, the
// legend and the note statement all read this table and nothing else about a
// kind: a new kind is a new row and a name in ParameterKind.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "project/channel_controls.h"
#include "project/settings.h"
#include "project/value_forms.h"
#include "project/values.h"

namespace tarveno {

// How a note statement writes a parameter's value after a blank: a pitch as
// octave.pitch-class ("%*d.%0*d" of the value's twelfths), a whole number
// ("%*d"), a fixed-point number ("%*.*f") or the shorter of fixed and
// exponent forms ("%*.*g").
enum class ScoreNumber : uint8_t { Pitch, Whole, Fixed, General };

struct ScoreField {
  ScoreNumber number;
  int width;  // of the whole number, or of the octave of a pitch
  int precision;  // digits after the point, or of the pitch class
};

// Which of a kind's 128 kept texts a value's text is kept in: the one of the
// note, of the velocity, of the value itself (a whole number 0 to 127), or
// the first. Only where: a kept text is used again only for the same value.
enum class KeptBy : uint8_t { Note, Velocity, Value, Alone };

// Where a keyword is read: the global part of a project file, or a score
// section (and a fragment's parameter block).
enum class ReadIn : uint8_t { Global, Score };

// What a kind's value may be computed from.
struct NoteFacts {
  int note;  // the key after transposition and folding, 0 to 127
  int velocity;  // of the note-on
  int channel;  // 0 to 15
  const TrackRecord& record;
  const CpsTable& cpsTable;
  const ChannelControls& controls;  // of the note's channel, now
  bool concertPitch;
};

// A kind's value for a note and the number its slot took.
using KindValue = double (*)(const NoteFacts& facts, int argument);
// Sets what a keyword's value sets in a track's record and returns the
// number the slot takes: 0 for kinds that take none, -1 when the value is no
// such number and the line is not taken.
using KindSetting = int (*)(TrackRecord& track, const std::string& value, ReadIn where);
// The words after a kind's number in its legend line, such as " (volume)".
using ArgumentName = const char* (*)(int argument);

struct ParameterKindInfo {
  ParameterKind kind;
  const char* keyword;  // the project-file line, in the global part or a score section
  // The legend line, with the number of the p-field and, for kinds that take
  // a number, that number and its ArgumentName.
  const char* legend;
  ScoreField field;
  KeptBy keptBy;
  // The value is taken as the note starts (from the channel's controls)
  // rather than when its statement is written at the note's end.
  bool atStart;
  KindValue value;
  KindSetting setting;
  ArgumentName argumentName;  // nullptr for kinds that take no number
  // The value the keyword takes; a line with a value of another form is
  // named and has no effect.
  ValueForm form = ValueForm::Any;
};

// The names of the General MIDI controllers for the legend of p_controller.
const char* ControllerName(int controller);

// What p_midinote adds to the MIDI key: 24 (key 60 is written 84), or
// nothing with concert pitch. The instruments that read p4 as a key take it
// away again.
constexpr int MidiNoteOffset(bool concertPitch) { return concertPitch ? 0 : 24; }

namespace kinds {

inline int TakesNothing(TrackRecord&, const std::string&, ReadIn) { return 0; }

// A real number for a field of the record, read in single precision; without
// one the field keeps its value.
template <double TrackRecord::*field>
int TakesReal(TrackRecord& track, const std::string& value, ReadIn) {
  if (IsDecimalNumber(value)) track.*field = ReadSingleReal(value);
  return 0;
}

// A whole number for a field of the record; without one the field keeps its value.
template <int32_t TrackRecord::*field>
int TakesWhole(TrackRecord& track, const std::string& value, ReadIn) {
  if (IsWholeNumber(value)) track.*field = ReadNumber(value);
  return 0;
}

// A number from 0 to 127, as p_controller takes it.
inline int TakesController(TrackRecord&, const std::string& value, ReadIn) {
  if (!TakesValue(ValueForm::Controller, value, "")) return -1;
  return int(ReadNumber(value));
}

// The frequency of the pitch table; with concert pitch the table is read 24
// entries lower (its entry 45 is 440 Hz), equal-tempered below its start.
inline double Cps(const NoteFacts& f, int) {
  if (!f.concertPitch) return f.cpsTable[std::size_t(f.note)];
  if (f.note >= 24) return f.cpsTable[std::size_t(f.note - 24)];
  return 440.0 * std::pow(2.0, (f.note - 69) / 12.0);
}

// Octave.pitch-class counts octaves from MIDI key 0, or with concert pitch
// from three octaves lower, so that key 60 is Csound's 8.00.
inline double Pitch(const NoteFacts& f, int) { return double(f.note + (f.concertPitch ? 36 : 0)); }

// The MIDI key itself with concert pitch, so that cpsmidinn(p4) sounds the
// key; else the key plus 24, as earlier projects have it.
inline double MidiNote(const NoteFacts& f, int) { return double(f.note + MidiNoteOffset(f.concertPitch)); }

}  // namespace kinds

// clang-format off
inline constexpr ParameterKindInfo PARAMETER_KINDS[] = {
    {KIND_PCH, "p_pch", "; p%d = pch\n", {ScoreNumber::Pitch, 2, 2}, KeptBy::Note, false,  // " %2d.%02d"
     kinds::Pitch, kinds::TakesNothing, nullptr},
    {KIND_MIDINOTE, "p_midinote", "; p%d = midinote\n", {ScoreNumber::Whole, 3, 0}, KeptBy::Note, false,  // " %3d"
     kinds::MidiNote, kinds::TakesNothing, nullptr},
    {KIND_MIDIVELOCITY, "p_midivelocity", "; p%d = midivelocity\n", {ScoreNumber::Whole, 3, 0}, KeptBy::Velocity, false,
     [](const NoteFacts& f, int) { return double(f.velocity); }, kinds::TakesNothing, nullptr},  // " %3d"
    {KIND_MIDIRELEASE, "p_midirelease", "; p%d = midirelease\n", {ScoreNumber::Whole, 3, 0}, KeptBy::Velocity, false,
     [](const NoteFacts& f, int) { return double(f.velocity); }, kinds::TakesNothing, nullptr},  // " %3d"
    {KIND_AMPLITUDE, "p_maxamplitude", "; p%d = amplitude\n", {ScoreNumber::Whole, 6, 0}, KeptBy::Velocity, false,
     [](const NoteFacts& f, int) { return double(long(f.velocity) * (f.record.maxAmplitude / 128)); },  // " %6ld"
     kinds::TakesWhole<&TrackRecord::maxAmplitude>, nullptr, ValueForm::WholeOrNothing},
    {KIND_FIXEDDB, "p_fixeddB", "; p%d = dB\n", {ScoreNumber::Whole, 3, 0}, KeptBy::Alone, false,  // " %3d"
     [](const NoteFacts& f, int) { return double(f.record.fixedDB); },
     kinds::TakesWhole<&TrackRecord::fixedDB>, nullptr, ValueForm::WholeOrNothing},
    {KIND_CPS, "p_cps", "; p%d = cps\n", {ScoreNumber::Fixed, 11, 5}, KeptBy::Note, false,  // " %11.05f"
     kinds::Cps,
     [](TrackRecord& t, const std::string& value, ReadIn where) {
       if (where == ReadIn::Score || BeginsWithLetter(value)) t.cpsFile = value;
       return 0;
     }, nullptr},
    {KIND_EFF1, "p_eff1", "; p%d = eff1\n", {ScoreNumber::General, 8, 4}, KeptBy::Alone, false,  // " %8.4g"
     [](const NoteFacts& f, int) { return f.record.eff1; },
     kinds::TakesReal<&TrackRecord::eff1>, nullptr, ValueForm::RealOrNothing},
    {KIND_EFF2, "p_eff2", "; p%d = eff2\n", {ScoreNumber::General, 8, 4}, KeptBy::Alone, false,  // " %8.4g"
     [](const NoteFacts& f, int) { return f.record.eff2; },
     kinds::TakesReal<&TrackRecord::eff2>, nullptr, ValueForm::RealOrNothing},
    {KIND_CONTROLLER, "p_controller", "; p%d = controller %d%s\n", {ScoreNumber::Whole, 3, 0}, KeptBy::Value, true,
     [](const NoteFacts& f, int controller) { return double(f.controls.controllers[std::size_t(controller) % 128]); },
     kinds::TakesController, ControllerName, ValueForm::Controller},  // " %3d"
    {KIND_BEND, "p_bend", "; p%d = bend (half tones)\n", {ScoreNumber::Fixed, 8, 5}, KeptBy::Alone, true,
     [](const NoteFacts& f, int) { return f.controls.bend; }, kinds::TakesNothing, nullptr},  // " %8.5f"
    {KIND_CHANNEL, "p_channel", "; p%d = channel\n", {ScoreNumber::Whole, 2, 0}, KeptBy::Value, false,  // " %2d"
     [](const NoteFacts& f, int) { return double(f.channel + 1); }, kinds::TakesNothing, nullptr},
// A build may add rows of its own (a test build adds a throwaway kind).
#ifdef TARVENO_EXTRA_KIND_ROWS
#include TARVENO_EXTRA_KIND_ROWS
#endif
};
// clang-format on

// The kinds are numbered 1 up to PARAMETER_KIND_COUNT in table order.
inline constexpr std::size_t PARAMETER_KIND_COUNT = std::size(PARAMETER_KINDS);
// Tables indexed by a kind's number have this many entries (0 is KIND_NONE).
inline constexpr std::size_t KIND_NUMBERS = PARAMETER_KIND_COUNT + 1;

// True for the kinds of the table; a slot of any other value (KIND_NONE)
// writes no parameter and has no legend line.
constexpr bool WritesParameter(ParameterKind kind) { return kind >= 1 && std::size_t(kind) <= PARAMETER_KIND_COUNT; }

// The entry of a kind for which WritesParameter holds.
constexpr const ParameterKindInfo& InfoOf(ParameterKind kind) { return PARAMETER_KINDS[std::size_t(kind) - 1]; }

// The kind that a project-file keyword appends, or KIND_NONE for any other word.
constexpr ParameterKind KindOfKeyword(std::string_view keyword) {
  for (const ParameterKindInfo& info : PARAMETER_KINDS)
    if (keyword == info.keyword) return info.kind;
  return KIND_NONE;
}

namespace detail {
constexpr bool KindsInOrder() {
  for (std::size_t k = 0; k < PARAMETER_KIND_COUNT; ++k)
    if (std::size_t(PARAMETER_KINDS[k].kind) != k + 1) return false;
  return true;
}
}  // namespace detail
static_assert(detail::KindsInOrder(), "InfoOf finds a kind at its number less one");

}  // namespace tarveno
