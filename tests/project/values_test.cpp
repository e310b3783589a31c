/*
 * Two ways of treating a text value are pinned down here. The readers are lenient: they take the
 * number at the front, drop what follows and give 0 where no number starts, while the conversions
 * beside them clamp a result that does not fit its type. TakesValue is strict: it judges the whole
 * value, and for some forms the word after it, against a ValueForm and answers yes or no. So "-7;"
 * reads as -7, yet "2x" is refused as a whole number. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "project/value_forms.h"
#include "project/values.h"

namespace tarveno {
namespace {

// Blanks and one sign may come before the digits; a second sign, as in "+-3", ends the reading
// with 0. Overflow depends on the value and not on the count of digits: 1 behind a long run of
// zeros is still 1, while 2147483648 is one too many and stops at kMax.
TEST(Values, NumbersReadLikeACIntegerConversionAndSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* text;
    int32_t number;
  } cases[] = {
      // clang-format off
      {"42", 42},           {"  +12x", 12},         {"-7;", -7},          {"", 0},
      {"-", 0},             {"x12", 0},             {"+-3", 0},           {"0000000000000000000001", 1},
      {"2147483647", kMax}, {"2147483648", kMax},   {"-2147483648", kMin}, {"-2147483649", kMin},
      {"99999999999999999999999", kMax},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumber(c.text), c.number);
  }
}

// The standard strtod would also accept "inf", "nan" and hexadecimal, so those words are listed to
// give 0; "0x10" ends at its x. An exponent without digits is dropped, which leaves 2 from "2e".
TEST(Values, RealsAreDecimalOnly) {
  struct Case {
    const char* text;
    double real;
  } cases[] = {
      {"0.5", 0.5}, {"1e3", 1000.0}, {"2e", 2.0},  {".5x", 0.5},  {"-.25", -0.25},
      {"x1", 0.0},  {"inf", 0.0},    {"nan", 0.0}, {"0x10", 0.0}, {"", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadReal(c.text), c.real);
  }
  // 0.1 rounded to float and widened again is about 0.1000000015, not the double 0.1, so this
  // holds only if the value passes through single precision.
  EXPECT_EQ(ReadSingleReal("0.1"), double(0.1f));
}

TEST(Values, ConversionsStopAtTheirLimits) {
  EXPECT_EQ(SaturateToInt16(70000), 32767);
  EXPECT_EQ(SaturateToInt16(-70000), -32768);
  EXPECT_EQ(SaturatingAdd(2000000000, 2000000000), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SaturatingAdd(-2000000000, -2000000000), std::numeric_limits<int32_t>::min());
  // Truncation goes toward zero: -1.5 gives -1, where rounding down would give -2. The casts that
  // follow are undefined in C++ for 1e12 and NaN, so both need an answer before any cast.
  EXPECT_EQ(TruncateToInt32(1600.9), 1600);
  EXPECT_EQ(TruncateToInt32(-1.5), -1);
  EXPECT_EQ(TruncateToInt32(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncateToInt32(-1e12), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
}

}  // namespace
}  // namespace tarveno

namespace tarveno {
namespace {

// Each form takes the whole value: a number followed by anything else is no number.
TEST(ValueForms, TakeTheWholeValue) {
  // `third` is the word after the value and can decide the verdict: ChannelSound takes "2" with
  // "a.wav" but not alone, and Tempo takes "loop.wav" followed by "4".
  struct Case {
    ValueForm form;
    const char* value;
    const char* third;
    bool taken;
  } cases[] = {
      // clang-format off
      {ValueForm::Whole, "-12", "", true},          {ValueForm::Whole, "+2", "", true},
      {ValueForm::Whole, "2x", "", false},          {ValueForm::Whole, "1.5", "", false},
      {ValueForm::Whole, "", "", false},            {ValueForm::Whole, "+", "", false},
      {ValueForm::WholeOrNothing, "", "", true},    {ValueForm::AboveZero, "0", "", false},
      {ValueForm::AboveZero, "44100", "", true},    {ValueForm::AboveZero, "44.1k", "", false},
      {ValueForm::FromZero, "0", "", true},         {ValueForm::FromZero, "0.5", "", true},
      {ValueForm::FromZero, "-0.5", "", false},     {ValueForm::FromZero, "loud", "", false},
      {ValueForm::FromZero, "1e2", "", true},       {ValueForm::Real, "-0.3", "", true},
      {ValueForm::RealOrNothing, "", "", true},     {ValueForm::RealOrNothing, "x", "", false},
      {ValueForm::OnOff, "", "", true},             {ValueForm::OnOff, "on", "", true},
      {ValueForm::OnOff, "off", "", true},          {ValueForm::OnOff, "of", "", false},
      {ValueForm::Controller, "0", "", true},       {ValueForm::Controller, "127", "", true},
      {ValueForm::Controller, "128", "", false},    {ValueForm::Controller, "07.5", "", false},
      {ValueForm::Controller, "1e2", "", false},    {ValueForm::MidiChannel, "off", "", true},
      {ValueForm::MidiChannel, "16", "", true},     {ValueForm::MidiChannel, "0", "", false},
      {ValueForm::GlobalDuration, "+50", "", true}, {ValueForm::GlobalDuration, "sample", "", false},
      {ValueForm::ScoreDuration, "sample", "", true}, {ValueForm::NoteValue, "c#4", "", true},
      {ValueForm::NoteValue, "c10", "", false},     {ValueForm::NoteValue, "C3", "", false},
      {ValueForm::Name, "_drums", "", false},       {ValueForm::Name, "1st", "", true},
      {ValueForm::ParameterCount, "3", "", true},   {ValueForm::ParameterCount, "2", "", false},
      {ValueForm::ChannelSound, "2", "a.wav", true}, {ValueForm::ChannelSound, "2x", "a.wav", false},
      {ValueForm::ChannelSound, "2", "", false},    {ValueForm::ChannelSound, "17", "a.wav", false},
      {ValueForm::Tempo, "120", "", true},          {ValueForm::Tempo, "fast", "", false},
      {ValueForm::Tempo, "loop.wav", "4", true},    {ValueForm::Any, "", "", true},
      // clang-format on
  };
  for (const Case& c : cases) {
    // The same value recurs under several forms with different verdicts ("1e2" passes FromZero and
    // fails Controller), so the trace names the form as well as the words.
    SCOPED_TRACE(std::string(WhatItTakes(c.form)) + ": '" + c.value + "' '" + c.third + "'");
    EXPECT_EQ(TakesValue(c.form, c.value, c.third), c.taken);
  }
}

}  // namespace
}  // namespace tarveno
