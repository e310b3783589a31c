// Fast formatting of score lines. Each writer produces exactly the bytes that
// snprintf writes for the printf conversion it names, into a line buffer that
// is then written to the score in one piece.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarveno {

// Writers of one conversion at p, returning the end of what they wrote. Each
// may store up to FIELD_SLACK characters past that end (later text overwrites
// them), so the caller gives it room for its field and FIELD_SLACK more.
constexpr std::size_t FIELD_SLACK = 16;
// The longest "%.*f" of a double with a precision up to 9: 309 whole digits,
// sign, point and fraction.
constexpr std::size_t FIXED_FIELD_MAX = 320;

// "%*d" with width, or "%0*d" when zeroPad is set; also serves "%*ld".
inline char* PutInt(char* p, long value, int width, bool zeroPad = false);
// "%*.*f".
inline char* PutFixed(char* p, double value, int width, int precision);
// "%*.*g".
char* PutGeneral(char* p, double value, int width, int precision);
// "%*s".
inline char* PutText(char* p, const char* text, int width = 0);

class ScoreLine {
 public:
  // Room for the longest line: a dozen numbers of up to 330 characters each.
  static constexpr std::size_t CAPACITY = 8192;

  // The writers above at the end of the line, when their field fits.
  void Int(long value, int width, bool zeroPad = false);
  void Hex(unsigned value, int width, bool zeroPad = false);  // "%*x", "%0*x"
  void Fixed(double value, int width, int precision);
  void General(double value, int width, int precision);
  void Text(const char* text, int width = 0);

  // Appends what vsnprintf writes for the format and its arguments. The
  // conversions d, ld, x, s, c, f, g and %% with a width, the 0 flag and a
  // precision where printf allows them are done here; any other format goes
  // to vsnprintf. False, with the line unchanged, when the text does not fit.
  bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool VFormat(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  void Put(char c) {
    if (length_ < CAPACITY) data_[length_++] = c;
    else full_ = true;
  }
  void Put(const char* text, std::size_t length) {
    if (length > CAPACITY - length_) {
      length = CAPACITY - length_;
      full_ = true;
    }
    std::memcpy(data_ + length_, text, length);
    length_ += length;
  }

  // Direct writing for a caller that knows its text fits: End() is where the
  // line ends, Room() how much fits there, and Extend() takes the new end.
  char* End() { return data_ + length_; }
  std::size_t Room() const { return CAPACITY - length_; }
  void Extend(char* end) { length_ = std::size_t(end - data_); }

  const char* data() const { return data_; }
  std::size_t size() const { return length_; }
  void Clear() {
    length_ = 0;
    full_ = false;
  }
  void WriteTo(std::FILE* stream) {
    std::fwrite(data_, 1, length_, stream);
    Clear();
  }

 private:
  // True when a field of count characters fits; otherwise the line is full.
  bool Fits(std::size_t count) {
    if (count <= CAPACITY - length_) return true;
    full_ = true;
    return false;
  }
  bool FormatHere(const char* format, va_list args);

  // The writers' slack lies behind the capacity.
  char data_[CAPACITY + FIELD_SLACK];
  std::size_t length_ = 0;
  bool full_ = false;  // a Put did not fit
};

// fprintf(stream, format, ...) with the conversions of ScoreLine done by it.
void ScorePrintf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void VScorePrintf(std::FILE* stream, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// ---- the inline writers

namespace number_format {

constexpr uint64_t POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int EXACT_PRECISION_MAX = 9;
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the count lowest decimal digits of value, the last one before end.
template <typename Unsigned>
void DigitsBefore(char* end, Unsigned value, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, DIGIT_PAIRS + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) end[-1] = char('0' + value % 10);
}

constexpr uint64_t POWERS_OF_TEN_64[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};

// The number of decimal digits from the bit length (1233 / 4096 is just
// above log10 2), without a branch that the digits of random numbers would
// make the processor guess wrong. Setting the lowest bit moves no number
// across a power of ten.
inline int DecimalLength(uint64_t value) {
  value |= 1;
  int bits = 64 - __builtin_clzll(value);
  int guess = (bits * 1233) >> 12;
  return guess + 1 - (value < POWERS_OF_TEN_64[guess] ? 1 : 0);
}

inline uint64_t DigitPair(uint32_t twoDigits) {
  uint16_t pair;
  std::memcpy(&pair, DIGIT_PAIRS + 2 * twoDigits, 2);
  return pair;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool LITTLE_ENDIAN_WORDS = true;
#else
constexpr bool LITTLE_ENDIAN_WORDS = false;
#endif

// The eight decimal digits of value (below 10^8) as the numbers 0 to 9 in
// the bytes of a word, the first digit in the lowest byte. The halves of four
// digits are split into hundreds and the rest side by side in one word, then
// those into tens and units: x * 10486 >> 20 is x / 100 for x below 10,000,
// and y * 103 >> 10 is y / 10 for y below 100.
constexpr uint64_t EightDigits(uint32_t value) {
  uint64_t halves = value / 10000 | uint64_t(value % 10000) << 32;
  uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007Fu;
  uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
  uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000Fu;
  return tens | (pairs - 10 * tens) << 8;
}
constexpr uint64_t ZEROS = 0x3030303030303030u;  // '0' in every byte

// The count lowest digits of value at p. Up to eight digits on a
// little-endian machine, all eight are put together in a register and the
// wanted ones stored at once, the rest into the slack: assembled in memory,
// the store of eight would wait for the four stores of two.
inline char* PutDecimal(char* p, uint64_t value, int count) {
  static_assert(FIELD_SLACK >= 8);
  if (LITTLE_ENDIAN_WORDS && value < 100000000 && count <= 8) {
    uint32_t v = uint32_t(value);
    if (count <= 4) {  // half the work for the short numbers most fields hold
      uint64_t four = DigitPair(v / 100 % 100) | DigitPair(v % 100) << 16;
      four >>= 8 * (4 - count);
      std::memcpy(p, &four, 4);
      return p + count;
    }
    uint64_t eight = (EightDigits(v) + ZEROS) >> 8 * (8 - count);
    std::memcpy(p, &eight, 8);
    return p + count;
  }
  if (value <= UINT32_MAX) DigitsBefore(p + count, uint32_t(value), count);
  else DigitsBefore(p + count, value, count);
  return p + count;
}

// Padding of up to 16 characters is one store of 16, into the slack.
inline char* Fill(char* p, int count, char c) {
  static_assert(FIELD_SLACK >= 16);
  if (count <= 0) return p;
  if (count <= 16) {
    char block[16];
    std::memset(block, c, sizeof block);
    std::memcpy(p, block, sizeof block);
    return p + count;
  }
  for (; count > 0; --count) *p++ = c;
  return p;
}

// The values PutFixed leaves to std::to_chars and the C library.
char* PutFixedByLibrary(char* p, double value, int width, int precision);

// The magnitude of a value in units of the last digit, rounded to the nearest
// as the C library rounds it, from its product with 10^precision and a half
// added, in doubles. Each rounding keeps the order of numbers and leaves the
// halves and whole numbers below 2^40 where they are, so a sum that is not a
// whole number has the whole part of the exact sum. A sum that is one (the
// exact sum is that number, a tie, or lies just below it) goes the exact
// route, as do the products from 2^40 up: false.
inline bool UnitsByDouble(double magnitude, uint64_t scale, uint64_t& units) {
  constexpr double PRODUCT_LIMIT = 1099511627776.0;  // 2^40
  const double sum = magnitude * double(scale) + 0.5;
  if (!(sum < PRODUCT_LIMIT)) return false;
  units = uint64_t(int64_t(sum));
  return sum != double(int64_t(units));
}

}  // namespace number_format

__attribute__((always_inline)) inline char* PutInt(char* p, long value, int width, bool zeroPad) {
  using namespace number_format;
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  int digits = DecimalLength(magnitude);
  int pad = width - digits - (value < 0 ? 1 : 0);
  if (!zeroPad) p = Fill(p, pad, ' ');
  if (value < 0) *p++ = '-';
  if (zeroPad) p = Fill(p, pad, '0');
  return PutDecimal(p, magnitude, digits);
}

namespace number_format {

// A double is mantissa x 2^-shift. For shift 20 to 127 (below 2^33) the
// product of the mantissa and 10^precision, 83 bits at most, is exact in 128
// bits, and so is its rounding to a whole number of the last digit's units,
// the tie going to the even digit as the C library rounds. From 2^-11 on the
// cut falls inside the product's low half and is made on the two halves;
// below, on the whole product: half a unit less one, and one more after an
// odd unit, carries into the kept digits exactly when the cut digits are
// above half a unit or at half a unit after an odd one. Zero and values below
// 2^-75 (below half a unit of the ninth digit) are rounded here too; false
// for every other value, which goes to the library.
inline bool ExactUnits(uint64_t bits, uint64_t scale, uint64_t& units) {
  const int biased = int((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  units = 0;
  if (biased == 0 && mantissa == 0) return true;
  const int shift = biased == 0 ? 1074 : 1075 - biased;
  if (shift < 20) return false;
  if (biased != 0) mantissa |= uint64_t(1) << 52;
  using Wide = unsigned __int128;
  const Wide product = Wide(mantissa) * scale;
  if (shift < 64) {
    const uint64_t high = uint64_t(product >> 64);
    const uint64_t low = uint64_t(product);
    units = high << (64 - shift) | low >> shift;
    const uint64_t rest = low & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    // Random digits make a branch here a guess: the carry is computed.
    units += uint64_t(rest > half) | (uint64_t(rest == half) & units & 1);
  } else if (shift < 128) {
    const Wide odd = (product >> shift) & 1;
    units = uint64_t((product + (Wide(1) << (shift - 1)) - 1 + odd) >> shift);
  }
  return true;
}

}  // namespace number_format

// Most values are rounded in doubles (UnitsByDouble), the others exactly
// (ExactUnits) or by the library.
__attribute__((always_inline)) inline char* PutFixed(char* p, double value, int width, int precision) {
  using namespace number_format;
  if (precision < 1 || precision > EXACT_PRECISION_MAX) return PutFixedByLibrary(p, value, width, precision);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const uint64_t scale = POWERS_OF_TEN[precision];
  uint64_t units;  // the value in units of the last digit, rounded
  if (!UnitsByDouble(negative ? -value : value, scale, units) && !ExactUnits(bits, scale, units))
    return PutFixedByLibrary(p, value, width, precision);
  const uint64_t whole = units / scale;
  const uint64_t fraction = units - whole * scale;
  const int digits = DecimalLength(whole);
  p = Fill(p, width - (negative ? 1 : 0) - digits - 1 - precision, ' ');
  if (negative) *p++ = '-';
  p = PutDecimal(p, whole, digits);
  *p++ = '.';
  return PutDecimal(p, fraction, precision);
}

inline char* PutText(char* p, const char* text, int width) {
  std::size_t length = std::strlen(text);
  p = number_format::Fill(p, width - int(length), ' ');
  std::memcpy(p, text, length);
  return p + length;
}

}  // namespace tarveno
