// Reading the values of project-file lines, options and table files: whole
// numbers, reals and the tests on a value's first character.
#pragma once

#include <cstdint>
#include <string>

namespace tarveno {

// Leading blanks, one sign, then decimal digits up to the first other
// character; no digits read as 0. Beyond the signed 32-bit range the result
// stops at its limit.
int32_t ReadNumber(const char* text);
inline int32_t ReadNumber(const std::string& text) { return ReadNumber(text.c_str()); }

// A decimal floating-point number at the start of the text; 0.0 without digits.
double ReadReal(const std::string& text);
// The same read in single precision and widened again.
double ReadSingleReal(const std::string& text);

// The whole text is one whole number: an optional sign and decimal digits.
bool IsWholeNumber(const std::string& text);
// The whole text is one decimal number, such as -0.3, 1e2 or 5.
bool IsDecimalNumber(const std::string& text);

bool BeginsWithLetter(const std::string& text);
bool BeginsWithDigit(const std::string& text);

int16_t SaturateToInt16(int32_t value);
int32_t SaturatingAdd(int32_t a, int32_t b);
// Cut toward zero; NaN gives 0 and values beyond the range stop at its limit.
int32_t TruncateToInt32(double value);

}  // namespace tarveno
