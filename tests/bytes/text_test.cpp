#include "bytes/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarveno {
namespace {

// The one scanner of decimal numbers serves the project values and the cps
// tables alike.
TEST(DecimalPrefixLength, TakesTheLongestDecimalForm) {
  struct Case {
    const char* text;
    std::size_t length;
  } cases[] = {
      // clang-format off
      {"442.5 ; a", 5}, {"-12", 3},    {"+.5x", 3},  {"7.", 2},      {"1e3", 3},   {"1.5E-2;", 6},
      {"2e", 1},        {"2e+", 1},    {"3e-x", 1},  {".", 0},       {"-", 0},     {"+.", 0},
      {"", 0},          {" 1", 0},     {"0x1A", 1},  {"inf", 0},     {"nan", 0},   {"12ab", 2},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(DecimalPrefixLength(c.text), c.length) << '"' << c.text << '"';
  // A number stops at an embedded zero byte.
  EXPECT_EQ(DecimalPrefixLength(std::string("12\0003", 4)), 2u);
}

TEST(TextHelpers, BlanksDigitsBeginningsAndEndings) {
  for (char c : std::string(" \t\n\r\v\f")) EXPECT_TRUE(IsAsciiBlank(c) && IsBlank(c)) << int(c);
  for (char c : std::string("a0_\x7f\xa0")) EXPECT_FALSE(IsAsciiBlank(c) || IsBlank(c)) << int(c);
  EXPECT_TRUE(IsDigit('0') && IsDigit('9'));
  EXPECT_FALSE(IsDigit('/') || IsDigit(':') || IsDigit('\xb2'));
  EXPECT_TRUE(BeginsWith("p_pch", "p_") && BeginsWith("x", ""));
  EXPECT_FALSE(BeginsWith("p", "p_"));
  EXPECT_TRUE(EndsWith("sounds/tarveno.cps", "tarveno.cps") && EndsWith("c3", "3"));
  EXPECT_FALSE(EndsWith("cps", "tarveno.cps"));
}

}  // namespace
}  // namespace tarveno
