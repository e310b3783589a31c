// Fast formatting of score lines.
#include "midi/number_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace tarveno {

namespace {

// Wider fields and longer fractions than any template asks for go to the C
// library, which bounds what the writers must make room for.
constexpr int WIDTH_MAX = 400;
constexpr int PRECISION_MAX = 60;
// A 64-bit long needs at most 20 characters, a sign and 19 digits.
constexpr std::size_t INT_FIELD_MAX = 21;
// Beside its digits, %g adds at most a sign, a point and an exponent such as e-308, or a sign and
// leading zeros as in 0.0001.
constexpr std::size_t GENERAL_FIELD_MAX = PRECISION_MAX + 10;

// The parts of a printf format item between "%" and its letter.
struct Conversion {
  bool zeroPad = false;
  int width = 0;
  int precision = -1;  // none given
  bool isLong = false;
};

// Stops once the value passes WIDTH_MAX, so a long run of digits cannot overflow: "4000" goes 4,
// 40, 400, 4000 and ends there, and ReadConversion refuses it. No digits give 0, so "%.f" has
// precision 0.
int ReadDigits(const char*& p) {
  int value = 0;
  while (*p >= '0' && *p <= '9' && value <= WIDTH_MAX) value = value * 10 + (*p++ - '0');
  return value;
}

// Reads flags, width, precision and length after a "%"; false for what the
// fast path leaves to vsnprintf.
bool ReadConversion(const char*& p, Conversion& c) {
  // Other flags such as '-' and a '*' are not consumed here; they reach the switch in FormatHere
  // in place of the letter and end in its default.
  if (*p == '0') {
    c.zeroPad = true;
    ++p;
  }
  c.width = ReadDigits(p);
  if (*p == '.') {
    ++p;
    c.precision = ReadDigits(p);
  }
  if (*p == 'l') {
    c.isLong = true;
    ++p;
  }
  return c.width <= WIDTH_MAX && c.precision <= PRECISION_MAX;
}

// Room for a field: its width, or its longest text, and the writers' slack.
std::size_t FieldRoom(int width, std::size_t longest) {
  return (std::size_t(width) > longest ? std::size_t(width) : longest) + FIELD_SLACK;
}

char* PutPadded(char* p, const char* text, std::size_t length, int width) {
  // Padding comes first because Fill may store 16 characters at once, which the text then
  // overwrites. A text longer than width gives a negative count, and Fill adds nothing.
  p = number_format::Fill(p, width - int(length), ' ');
  std::memcpy(p, text, length);
  return p + length;
}

}  // namespace

namespace number_format {

// Precision up to PRECISION_MAX: the digits then fit the buffer.
char* PutFixedByLibrary(char* p, double value, int width, int precision) {
  // At precision 60 the longest text is 371 characters: 309 whole digits, sign, point and
  // fraction.
  char digits[FIXED_FIELD_MAX + PRECISION_MAX];
  char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision).ptr;
  return PutPadded(p, digits, std::size_t(end - digits), width);
}

}  // namespace number_format

// std::to_chars in the general style writes what printf's %.*g writes.
char* PutGeneral(char* p, double value, int width, int precision) {
  char digits[GENERAL_FIELD_MAX];
  char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision).ptr;
  return PutPadded(p, digits, std::size_t(end - digits), width);
}

void ScoreLine::Int(long value, int width, bool zeroPad) {
  // The check assumes the longest number, so width 5 asks for 21 + 16 = 37 characters even for one
  // digit. A refusal only sets full_, upon which VFormat tries vsnprintf with the exact length.
  if (width <= WIDTH_MAX && Fits(FieldRoom(width, INT_FIELD_MAX))) Extend(PutInt(End(), value, width, zeroPad));
  else full_ = true;
}

void ScoreLine::Hex(unsigned value, int width, bool zeroPad) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  std::size_t length = std::size_t(end - digits);
  // Put checks the capacity itself, so no width limit is needed: 255 with width 4 and zeroPad
  // gives 00ff.
  for (int pad = width - int(length); pad > 0; --pad) Put(zeroPad ? '0' : ' ');
  Put(digits, length);
}

void ScoreLine::Fixed(double value, int width, int precision) {
  std::size_t longest = FIXED_FIELD_MAX + std::size_t(precision);
  if (width <= WIDTH_MAX && precision <= PRECISION_MAX && Fits(FieldRoom(width, longest)))
    Extend(PutFixed(End(), value, width, precision));
  else full_ = true;
}

void ScoreLine::General(double value, int width, int precision) {
  if (width <= WIDTH_MAX && precision <= PRECISION_MAX && Fits(FieldRoom(width, GENERAL_FIELD_MAX)))
    Extend(PutGeneral(End(), value, width, precision));
  else full_ = true;
}

void ScoreLine::Text(const char* text, int width) {
  std::size_t length = std::strlen(text);
  for (int pad = width - int(length); pad > 0; --pad) Put(' ');
  Put(text, length);
}

// On false, some text may already be appended and some arguments read; VFormat takes the text back
// and keeps a copy of the arguments. A full line does not stop the loop.
bool ScoreLine::FormatHere(const char* format, va_list args) {
  const char* p = format;
  for (;;) {
    const char* literal = p;
    // The library's scans, many bytes at a time.
    const char* sign = std::strchr(p, '%');
    p = sign != nullptr ? sign : p + std::strlen(p);
    Put(literal, std::size_t(p - literal));
    if (*p == '\0') return true;
    ++p;
    if (*p == '%') {
      Put('%');
      ++p;
      continue;
    }
    Conversion c;
    if (!ReadConversion(p, c)) return false;
    // If the format ends after '%', p steps past the terminator, but the default returns before p
    // is read again.
    switch (*p++) {
      case 'd':
        if (c.precision >= 0) return false;
        Int(c.isLong ? va_arg(args, long) : va_arg(args, int), c.width, c.zeroPad);
        break;
      case 'x':
        if (c.precision >= 0 || c.isLong) return false;
        Hex(va_arg(args, unsigned), c.width, c.zeroPad);
        break;
      case 's': {
        if (c.zeroPad || c.precision >= 0 || c.isLong) return false;
        const char* text = va_arg(args, const char*);
        if (text == nullptr) return false;
        Text(text, c.width);
        break;
      }
      case 'c':
        if (c.zeroPad || c.width != 0 || c.precision >= 0 || c.isLong) return false;
        Put(char(va_arg(args, int)));
        break;
      case 'f':
        if (c.zeroPad || c.isLong) return false;
        Fixed(va_arg(args, double), c.width, c.precision < 0 ? 6 : c.precision);
        break;
      case 'g':
        // A precision of 0 counts as 1 for %g.
        if (c.zeroPad || c.isLong) return false;
        General(va_arg(args, double), c.width, c.precision < 0 ? 6 : c.precision == 0 ? 1 : c.precision);
        break;
      default: return false;
    }
  }
}

bool ScoreLine::VFormat(const char* format, va_list args) {
  std::size_t start = length_;
  bool wasFull = full_;
  va_list again;
  // Taken before FormatHere reads args, because vsnprintf must start again from the first
  // argument.
  va_copy(again, args);
  bool done = FormatHere(format, args) && !full_;
  if (!done) {
    length_ = start;
    full_ = wasFull;
    std::size_t room = CAPACITY - start;
    int n = std::vsnprintf(data_ + start, room, format, again);
    // vsnprintf also stores a terminating zero, so n must stay below room. On failure length_ is
    // still start, and what was stored behind it does not count.
    done = n >= 0 && std::size_t(n) < room;
    if (done) length_ += std::size_t(n);
  }
  va_end(again);
  return done;
}

bool ScoreLine::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool done = VFormat(format, args);
  va_end(args);
  return done;
}

void VScorePrintf(std::FILE* stream, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  ScoreLine line;
  if (line.VFormat(format, args)) {
    line.WriteTo(stream);
  } else {
    // Nothing has reached the stream when VFormat fails, so the whole text is printed from the
    // copied arguments.
    std::vfprintf(stream, format, again);
  }
  va_end(again);
}

void ScorePrintf(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VScorePrintf(stream, format, args);
  va_end(args);
}

}  // namespace tarveno
