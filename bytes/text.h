// Characters and words of the texts the program reads: project files, tables,
// sample names and the numbers written in them, and how the console shows them.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarveno {

// White space as the C library's classification has it.
inline bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// The six white-space characters of ASCII, whatever the locale.
inline bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A byte of outside text as the console shows it: outside printable ASCII,
// '?', so that no name or word of a file sends control bytes to the terminal.
inline char ConsoleChar(uint8_t byte) { return byte >= 0x20 && byte < 0x7F ? char(byte) : '?'; }
inline std::string ConsoleText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) c = ConsoleChar(uint8_t(c));
  return shown;
}

inline bool BeginsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}
inline bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The length of the decimal number at the start of `text`, of the form
// [sign]digits[.digits][e[sign]digits] with a digit before or after the
// point; 0 when there is none. Hexadecimal forms, "inf" and "nan" are none,
// and an exponent without digits is not part of the number.
inline std::size_t DecimalPrefixLength(std::string_view text) {
  std::size_t i = 0;
  auto digitsFrom = [&text](std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t whole = digitsFrom(i);
  std::size_t digits = whole - i;
  i = whole;
  if (i < text.size() && text[i] == '.') {
    std::size_t fraction = digitsFrom(i + 1);
    digits += fraction - (i + 1);
    i = fraction;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t sign = i + 1;
    if (sign < text.size() && (text[sign] == '-' || text[sign] == '+')) ++sign;
    std::size_t exponent = digitsFrom(sign);
    if (exponent > sign) i = exponent;
  }
  return i;
}

}  // namespace tarveno
