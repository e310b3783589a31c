/*
 * Checks how text becomes numbers and how wide values are narrowed. Reading takes the numeric
 * start of the text and gives 0 where there is none. Integer results beyond the 32-bit or 16-bit
 * range stop at the nearest limit instead of wrapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "project/values.h"

namespace tarveno {
namespace {

TEST(Values, NumbersReadLikeACIntegerConversionAndSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Only one sign is taken, so "+-3" gives 0, and leading zeros do not count towards overflow.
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

TEST(Values, RealsAreDecimalOnly) {
  // An exponent without digits is dropped, so "2e" is 2; "0x10" stops after its 0, where strtod
  // would give 16.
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
  // Widened 0.1f differs from the double 0.1, so this fails if the text keeps double precision.
  EXPECT_EQ(ReadSingleReal("0.1"), double(0.1f));
}

TEST(Values, ConversionsStopAtTheirLimits) {
  EXPECT_EQ(SaturateToInt16(70000), 32767);
  EXPECT_EQ(SaturateToInt16(-70000), -32768);
  EXPECT_EQ(SaturatingAdd(2000000000, 2000000000), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SaturatingAdd(-2000000000, -2000000000), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncateToInt32(1600.9), 1600);
  EXPECT_EQ(TruncateToInt32(-1.5), -1);
  EXPECT_EQ(TruncateToInt32(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncateToInt32(-1e12), std::numeric_limits<int32_t>::min());
  // NaN compares false with both limits, so clamping alone would let it through to an undefined
  // conversion.
  EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
}

}  // namespace
}  // namespace tarveno
