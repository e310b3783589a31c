#include "midi/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tarveno {
namespace {

std::string Printf(const char* format, double value) {
  // The largest double has 309 digits before the point, so with sign, point and ten decimals the
  // longest text here is 321 characters. A cut text would make n larger than the buffer, and the
  // string would read past its end.
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, std::size_t(n));
}

std::string Printf(const char* format, long value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, std::size_t(n));
}

// Built from pointer and size, so a zero byte, which %c writes for the value 0, stays in the
// string with what follows it.
std::string Text(const ScoreLine& line) { return std::string(line.data(), line.size()); }

// The conversions of the score templates: the printf format and the fast
// writer's arguments for it.
struct FixedFormat {
  const char* printf;
  int width;
  int precision;
};
// Has the same members as FixedFormat but is a type of its own, so that overloading sends it to
// General instead of Fixed.
struct GeneralFormat {
  const char* printf;
  int width;
  int precision;
};
struct IntFormat {
  const char* printf;
  int width;
  bool zeroPad;
};

std::string Written(const FixedFormat& f, double value) {
  ScoreLine line;
  line.Fixed(value, f.width, f.precision);
  return Text(line);
}

std::string Written(const GeneralFormat& f, double value) {
  ScoreLine line;
  line.General(value, f.width, f.precision);
  return Text(line);
}

std::string Written(const IntFormat& f, long value) {
  ScoreLine line;
  line.Int(value, f.width, f.zeroPad);
  return Text(line);
}

// The fixed-point conversions of the score templates.
constexpr FixedFormat kFixedFormats[] = {{"%10.5f", 10, 5}, {"%8.4f", 8, 4}, {"%11.05f", 11, 5},
                                         {"%4.2f", 4, 2},   {"%.4f", 0, 4},  {"%f", 0, 6}};

// The precisions at the ends of the exact path and beyond it.
constexpr FixedFormat kOtherFixedFormats[] = {{"%.1f", 0, 1}, {"%3.0f", 3, 0}, {"%12.9f", 12, 9}, {"%.10f", 0, 10}};

constexpr GeneralFormat kGeneralFormats[] = {{"%8.4g", 8, 4}, {"%.1g", 0, 1}, {"%g", 0, 6}};

constexpr IntFormat kIntFormats[] = {{"%02ld", 2, true}, {"%3ld", 3, false}, {"%6ld", 6, false}, {"%ld", 0, false}};

// A failure names the first format that writes the value otherwise than
// printf, so that a test of a million values stops at the first wrong one.
template <typename Format, std::size_t N, typename Value>
testing::AssertionResult LikePrintf(const Format (&formats)[N], Value value) {
  for (const Format& f : formats) {
    std::string written = Written(f, value);
    // The value's type picks the overload, so callers must pass a double or a long; an int would
    // be ambiguous.
    std::string expected = Printf(f.printf, value);
    if (written != expected)
      return testing::AssertionFailure() << f.printf << " of " << testing::PrintToString(value) << ": \"" << written
                                         << "\", printf \"" << expected << '"';
  }
  return testing::AssertionSuccess();
}

TEST(NumberFormat, FixedMatchesPrintfOnEdgeValues) {
  // clang-format off
  const double edges[] = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e-5, 5e-6, 1.5e-5, 2.5e-5, -2.5e-5, 0.00005,
                          0.000015, 12345.678905, 1e15, 1e16, 1e22, 1e300, -1e300,
                          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
  // clang-format on
  for (double value : edges) {
    ASSERT_TRUE(LikePrintf(kFixedFormats, value));
    ASSERT_TRUE(LikePrintf(kOtherFixedFormats, value));
  }
  // Around the ends of the paths: 2^-75 (below it every digit is 0), 2^-11
  // (the cut moves into the product's high half) and 2^33 (the library's).
  for (int exponent : {-76, -75, -74, -12, -11, -10, 32, 33, 34, 52}) {
    const double power = std::ldexp(1.0, exponent);
    for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power), 3 * power / 2}) {
      ASSERT_TRUE(LikePrintf(kFixedFormats, value));
      ASSERT_TRUE(LikePrintf(kFixedFormats, -value));
      ASSERT_TRUE(LikePrintf(kOtherFixedFormats, value));
    }
  }
  // Carries through every digit into a wider whole part, and the widths.
  for (double value : {9.99995, 9.999949999, 0.99995, 99999.999995, 99999.999994999, 9999.99999, 999.999995, 1e20,
                       -1e20, 1e-30, -1e-30, 4503599627370495.5}) {
    ASSERT_TRUE(LikePrintf(kFixedFormats, value));
    ASSERT_TRUE(LikePrintf(kOtherFixedFormats, value));
  }
}

// Every binary exponent of both paths with random mantissas, then rounding
// ties at the last digit.
TEST(NumberFormat, FixedMatchesPrintfAtEveryExponent) {
  std::mt19937_64 random(33);
  std::uniform_int_distribution<uint64_t> mantissas(0, (uint64_t(1) << 52) - 1);
  for (int exponent = -80; exponent <= 40; ++exponent) {
    for (int i = 0; i < 2000; ++i) {
      const double value = std::ldexp(1.0 + std::ldexp(double(mantissas(random)), -52), exponent);
      ASSERT_TRUE(LikePrintf(kFixedFormats, value));
      ASSERT_TRUE(LikePrintf(kOtherFixedFormats, value));
    }
  }
  // Ties at the fifth and fourth digit up to the library's values: odd
  // multiples of 1/64 and of 1/32.
  std::uniform_int_distribution<int64_t> odd(0, int64_t(1) << 40);
  for (int i = 0; i < 200000; ++i) {
    const double units = double(2 * odd(random) + 1);
    ASSERT_TRUE(LikePrintf(kFixedFormats, units / 64));
    ASSERT_TRUE(LikePrintf(kFixedFormats, units / 32));
  }
}

// The digits of every number below 10^8, against a plain loop.
TEST(NumberFormat, EightDigitsOfEveryNumber) {
  for (uint32_t value = 0; value < 100000000; ++value) {
    uint64_t expected = 0;
    uint32_t rest = value;
    for (int digit = 7; digit >= 0; --digit, rest /= 10) expected |= uint64_t(rest % 10) << 8 * digit;
    ASSERT_EQ(number_format::EightDigits(value), expected) << value;
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnRoundingTies) {
  // Exact binary ties at the last written digit: k / 2^n with few bits.
  for (int k = -4096; k <= 4096; ++k) {
    // 1/64 is 0.015625, a tie at five decimals that gives 0.01562, while 3/64 is 0.046875 and
    // gives 0.04688.
    ASSERT_TRUE(LikePrintf(kFixedFormats, k / 64.0));
    ASSERT_TRUE(LikePrintf(kFixedFormats, k / 1024.0));
    ASSERT_TRUE(LikePrintf(kFixedFormats, k / 65536.0));
    ASSERT_TRUE(LikePrintf(kFixedFormats, k / 262144.0));
    // Ties at the ninth digit and carries into the whole part.
    ASSERT_TRUE(LikePrintf(kOtherFixedFormats, k / 1073741824.0));
    // Ties for the format without decimals: 0.5 gives 0, but 1.5 and 2.5 both give 2.
    ASSERT_TRUE(LikePrintf(kOtherFixedFormats, k + 0.5));
    // Rounding carries through a row of nines: 9.9999999995 with one decimal becomes 10.0, one
    // digit longer.
    ASSERT_TRUE(LikePrintf(kOtherFixedFormats, k + 0.9999999995));
  }
}

// Most values are rounded in doubles, which cannot tell the side of a tie
// closer than the product's error: the doubles nearest to the decimal ties
// of the last digit, a few steps to each side, whose rounding the exact route
// makes; and the products around 2^40, where the doubles stop.
TEST(NumberFormat, FixedMatchesPrintfNearDecimalTies) {
  std::mt19937_64 random(4096);
  const int precisions[] = {1, 2, 4, 5, 6, 9};
  for (int precision : precisions) {
    const double scale = std::pow(10.0, precision);
    const std::string format = "%." + std::to_string(precision) + "f";
    const FixedFormat formats[] = {{format.c_str(), 0, precision}, {"%10.5f", 10, 5}, {"%8.4f", 8, 4}};
    std::uniform_int_distribution<int64_t> units(0, int64_t(std::ldexp(1.0, 40) / scale) * int64_t(scale));
    for (int i = 0; i < 20000; ++i) {
      double value = (double(units(random)) + 0.5) / scale;
      for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0);
      for (int step = 0; step < 7; ++step, value = std::nextafter(value, 1e300)) {
        ASSERT_TRUE(LikePrintf(formats, value));
        ASSERT_TRUE(LikePrintf(formats, -value));
      }
    }
    double limit = std::ldexp(1.0, 40) / scale;
    for (int step = 0; step < 40; ++step) limit = std::nextafter(limit, 0.0);
    for (int step = 0; step < 80; ++step, limit = std::nextafter(limit, 1e300)) ASSERT_TRUE(LikePrintf(formats, limit));
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnMillionsOfValues) {
  // The fixed seed repeats the same values on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> quarters(-100000.0, 100000.0);
  std::uniform_int_distribution<int> ticks(0, 1 << 30);
  std::uniform_int_distribution<int> qticks(1, 30000);
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 1000000; ++i) {
    ASSERT_TRUE(LikePrintf(kFixedFormats, quarters(random)));
    // Quotients of ticks and ticks per quarter, the form that times in a score have. The divisor
    // starts at 1, so it cannot be zero.
    ASSERT_TRUE(LikePrintf(kFixedFormats, double(ticks(random)) / qticks(random)));
  }
  // Any bit pattern: huge and tiny magnitudes, infinities and NaNs.
  for (int i = 0; i < 50000; ++i) {
    double any;
    uint64_t pattern = bits(random);
    // Copying the bytes is the defined way to read an integer's bits as a double; a cast would
    // convert the value instead.
    std::memcpy(&any, &pattern, sizeof any);
    ASSERT_TRUE(LikePrintf(kFixedFormats, any));
  }
}

TEST(NumberFormat, IntMatchesPrintf) {
  // clang-format off
  const long edges[] = {0, 1, -1, 9, 10, 99, 100, -99, -100, 32500, -32500, 999999, 1000000, -1000000,
                        std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<long>::max(), std::numeric_limits<long>::min()};
  // clang-format on
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long> any(std::numeric_limits<long>::min(), std::numeric_limits<long>::max());
  // Nearly all values drawn from the full range of long have many digits, so this second range
  // supplies short ones, where padding matters.
  std::uniform_int_distribution<long> small(-2000000, 2000000);
  for (long value : edges) ASSERT_TRUE(LikePrintf(kIntFormats, value));
  // Digit counts change at the powers of ten.
  for (long power = 1; power <= std::numeric_limits<long>::max() / 10; power *= 10) {
    // The loop's bound keeps 10 * power from overflowing. For 100 the values are 99, 100, 101 and
    // 999, and each can be negated, as none is the minimum of long.
    for (long value : {power - 1, power, power + 1, 10 * power - 1}) {
      ASSERT_TRUE(LikePrintf(kIntFormats, value));
      ASSERT_TRUE(LikePrintf(kIntFormats, -value));
    }
  }
  for (int i = 0; i < 1000000; ++i) {
    ASSERT_TRUE(LikePrintf(kIntFormats, small(random)));
    ASSERT_TRUE(LikePrintf(kIntFormats, any(random)));
  }
}

// %g turns to an exponent below 1e-4 or when the rounded value needs more digits than the
// precision. So 9999.5 with four digits rounds first and becomes 1e+04, and 1e-4 and 1e-5 lie on
// either side of the lower limit.
TEST(NumberFormat, GeneralMatchesPrintf) {
  // clang-format off
  const double edges[] = {0.0, -0.0, 1e-5, 1e-4, 0.0001, 9999.5, 99995.0, 1e15, 1e100, -1e-300,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::nan(""), -std::nan("")};
  // clang-format on
  for (double value : edges) ASSERT_TRUE(LikePrintf(kGeneralFormats, value));
  // Ties at the fourth significant digit, exactly representable.
  for (int k = -20000; k <= 20000; ++k) ASSERT_TRUE(LikePrintf(kGeneralFormats, k + 0.5));
  std::mt19937_64 random(99);
  std::uniform_real_distribution<float> effects(-100000.0f, 100000.0f);
  std::uniform_int_distribution<uint32_t> floatBits;
  std::uniform_int_distribution<uint64_t> doubleBits;
  for (int i = 0; i < 1000000; ++i) {
    // Effect values are read as single-precision reals.
    ASSERT_TRUE(LikePrintf(kGeneralFormats, double(effects(random))));
    float f;
    uint32_t fb = floatBits(random);
    std::memcpy(&f, &fb, sizeof f);
    ASSERT_TRUE(LikePrintf(kGeneralFormats, double(f)));
  }
  for (int i = 0; i < 50000; ++i) {
    double any;
    uint64_t pattern = doubleBits(random);
    std::memcpy(&any, &pattern, sizeof any);
    ASSERT_TRUE(LikePrintf(kGeneralFormats, any));
  }
}

// The attribute lets the compiler check arguments against the format. It stands on a separate
// declaration because GCC does not accept it there on a definition.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
  ScoreLine line;
  va_list args;
  va_start(args, format);
  bool done = line.VFormat(format, args);
  va_end(args);
  // Checked after va_end, which must run on success and failure alike. EXPECT is needed because
  // ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(done) << format;
  return Text(line);
}

std::string Vsnprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Vsnprintf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, std::size_t(n));
}

// Every byte value through the comment templates' conversions, and formats
// the fast path leaves to the C library.
TEST(NumberFormat, FormatMatchesPrintf) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // Runs from -128 to 127, so signs and the padding of negative numbers are covered beside the
    // byte values 0 to 255.
    const int n = b - 128;
    EXPECT_EQ(Formatted("; single note off  ch%2d  %3d (0x%02x)  %3d (0x%02x)\n", b, n, b, b, b),
              Vsnprintf("; single note off  ch%2d  %3d (0x%02x)  %3d (0x%02x)\n", b, n, b, b, b));
    EXPECT_EQ(Formatted("; control change message byte1 %03d byte2 %03d\n", n, b),
              Vsnprintf("; control change message byte1 %03d byte2 %03d\n", n, b));
    EXPECT_EQ(Formatted(" 0x%x%c%%%5x|%05x", b, b, b * 4099, b), Vsnprintf(" 0x%x%c%%%5x|%05x", b, b, b * 4099, b));
    EXPECT_EQ(Formatted("%s|%3s|%6ld|%ld", "ab", "", long(n) * 250000, -(long(b) << 40)),
              Vsnprintf("%s|%3s|%6ld|%ld", "ab", "", long(n) * 250000, -(long(b) << 40)));
    EXPECT_EQ(Formatted("%4.2f %.4f %f|%8.4g", b / 3.0, n / 7.0, n * 1e10, b / 9.0),
              Vsnprintf("%4.2f %.4f %f|%8.4g", b / 3.0, n / 7.0, n * 1e10, b / 9.0));
    // Left to the C library: flags, star widths, other conversions.
    EXPECT_EQ(Formatted("%-5d|%+d|% d|%*d|%u|%e|%.3s|%5.3d|%#x|%zu", n, n, n, 4, n, unsigned(b), b * 1e5, "abcdef", n,
                        unsigned(b), std::size_t(b)),
              Vsnprintf("%-5d|%+d|% d|%*d|%u|%e|%.3s|%5.3d|%#x|%zu", n, n, n, 4, n, unsigned(b), b * 1e5, "abcdef", n,
                        unsigned(b), std::size_t(b)));
  }
}

TEST(NumberFormat, TooLongTextLeavesTheLineAndPrintfWritesIt) {
  std::string text(ScoreLine::CAPACITY, 'x');
  ScoreLine line;
  line.Put("; ", 2);
  EXPECT_FALSE(line.Format("%s\n", text.c_str()));
  // A failed Format takes back what it had begun, so the caller can still use the line's earlier
  // text.
  EXPECT_EQ(Text(line), "; ");
  EXPECT_FALSE(line.Format("%-5s\n", text.c_str()));  // the C library cannot fit it either
  EXPECT_EQ(Text(line), "; ");

  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  // The text is longer than a ScoreLine holds, yet it must reach the stream whole.
  ScorePrintf(stream, "; %s|%d\n", text.c_str(), 7);
  // Moving to the start is also what the C library requires between writing to a stream and
  // reading from it.
  std::rewind(stream);
  std::string written;
  // An int, because a char could not tell EOF from a byte of the text.
  for (int c; (c = std::fgetc(stream)) != EOF;) written += char(c);
  std::fclose(stream);
  EXPECT_EQ(written, "; " + text + "|7\n");
}

TEST(NumberFormat, TextIsRightAligned) {
  ScoreLine line;
  line.Text("C#", 3);
  line.Text("D", 0);
  // Width is a minimum: a longer text is written in full, not cut to two characters.
  line.Text("long", 2);
  EXPECT_EQ(Text(line), " C#Dlong");
}

}  // namespace
}  // namespace tarveno
