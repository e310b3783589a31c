#include "project/values.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarveno {

static bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

static int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

int32_t ReadNumber(const char* text) {
  while (IsBlank(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Past 2^32 more digits cannot bring the value back into range.
  int64_t value = 0;
  for (; IsDigit(*text); ++text) {
    if (value < (int64_t(1) << 32)) value = value * 10 + (*text - '0');
  }
  return ClampToInt32(negative ? -value : value);
}

// The longest prefix of the form [blanks][sign]digits[.digits][e[sign]digits]:
// only decimal forms count, no hexadecimal, "inf" or "nan".
static std::string DecimalPrefix(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return "0";
  size_t mantissaEnd = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) i = mantissaEnd;
  }
  return text.substr(start, i - start);
}

double ReadReal(const std::string& text) { return std::strtod(DecimalPrefix(text).c_str(), nullptr); }

double ReadSingleReal(const std::string& text) { return std::strtof(DecimalPrefix(text).c_str(), nullptr); }

bool BeginsWithLetter(const std::string& text) {
  return !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

bool BeginsWithDigit(const std::string& text) { return !text.empty() && IsDigit(text[0]); }

int16_t SaturateToInt16(int32_t value) {
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return int16_t(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) { return ClampToInt32(int64_t(a) + b); }

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

}  // namespace tarveno
