/*
 * Turns text into numbers, tests whether text is a number, and narrows numbers without wrapping.
 * The readers are lenient: they take the number at the front and give 0 when there is none.
 * IsWholeNumber and IsDecimalNumber judge the whole text, so a caller that must refuse "12x" tests
 * before it reads.
 */
#include "project/values.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "bytes/text.h"

namespace tarveno {

static int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

int32_t ReadNumber(const char* text) {
  while (IsBlank(*text)) ++text;
  // One sign is taken at most: "--5" reads as 0, since the second '-' is no digit.
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Past 2^32 more digits cannot bring the value back into range.
  int64_t value = 0;
  for (; IsDigit(*text); ++text) {
    // The test keeps the product far inside 64 bits. For 99999999999 the value passes 2^32 at the
    // tenth digit, the eleventh is dropped, and the result stops at 2147483647.
    if (value < (int64_t(1) << 32)) value = value * 10 + (*text - '0');
  }
  // The sign is applied before the clamp, so that -2147483648 is reached exactly.
  return ClampToInt32(negative ? -value : value);
}

// The decimal number after the leading blanks, "0" when there is none.
static std::string DecimalPrefix(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t length = DecimalPrefixLength(std::string_view(text).substr(start));
  return length == 0 ? "0" : text.substr(start, length);
}

double ReadReal(const std::string& text) { return std::strtod(DecimalPrefix(text).c_str(), nullptr); }

// Rounding to single precision is kept on purpose of the call: "0.1" comes back as about
// 0.1000000015.
double ReadSingleReal(const std::string& text) { return std::strtof(DecimalPrefix(text).c_str(), nullptr); }

bool IsWholeNumber(const std::string& text) {
  // A sign alone fails, because the text must be longer than the sign.
  std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// Without the first test an empty text would pass, its prefix being as long as itself.
bool IsDecimalNumber(const std::string& text) { return !text.empty() && DecimalPrefixLength(text) == text.size(); }

bool BeginsWithLetter(const std::string& text) {
  return !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

bool BeginsWithDigit(const std::string& text) { return !text.empty() && IsDigit(text[0]); }

int16_t SaturateToInt16(int32_t value) {
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return int16_t(value);
}

// The sum is made in 64 bits, where two 32-bit numbers cannot overflow.
int32_t SaturatingAdd(int32_t a, int32_t b) { return ClampToInt32(int64_t(a) + b); }

int32_t TruncateToInt32(double value) {
  // Casting NaN or a value out of range to an integer is undefined in C++, so these cases are
  // settled before the cast. 2.9 gives 2 and -2.9 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

}  // namespace tarveno
