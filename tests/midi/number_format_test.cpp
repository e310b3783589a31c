#include "midi/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace tarveno {
namespace {

std::string Printf(const char* format, double value) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, std::size_t(n));
}

std::string Printf(const char* format, long value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, std::size_t(n));
}

std::string Fixed(double value, int width, int precision) {
  ScoreLine line;
  line.Fixed(value, width, precision);
  return std::string(line.data(), line.size());
}

std::string Int(long value, int width, bool zeroPad) {
  ScoreLine line;
  line.Int(value, width, zeroPad);
  return std::string(line.data(), line.size());
}

struct FixedFormat {
  const char* printf;
  int width;
  int precision;
};
// The fixed-point conversions of the score templates.
constexpr FixedFormat kFixedFormats[] = {{"%10.5f", 10, 5}, {"%8.4f", 8, 4}, {"%11.05f", 11, 5}, {"%4.2f", 4, 2},
                                         {"%.4f", 0, 4},    {"%f", 0, 6}};

// The precisions at the ends of the exact path and beyond it.
constexpr FixedFormat kOtherFixedFormats[] = {{"%.1f", 0, 1}, {"%3.0f", 3, 0}, {"%12.9f", 12, 9}, {"%.10f", 0, 10}};

void ExpectFixedLikePrintf(double value) {
  for (const FixedFormat& f : kFixedFormats) {
    ASSERT_EQ(Fixed(value, f.width, f.precision), Printf(f.printf, value)) << f.printf << " of " << value;
  }
}

void ExpectOtherPrecisionsLikePrintf(double value) {
  for (const FixedFormat& f : kOtherFixedFormats) {
    ASSERT_EQ(Fixed(value, f.width, f.precision), Printf(f.printf, value)) << f.printf << " of " << value;
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnEdgeValues) {
  const double edges[] = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e-5, 5e-6, 1.5e-5, 2.5e-5, -2.5e-5, 0.00005,
                          0.000015, 12345.678905, 1e15, 1e16, 1e22, 1e300, -1e300,
                          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
  for (double value : edges) {
    ExpectFixedLikePrintf(value);
    ExpectOtherPrecisionsLikePrintf(value);
  }
  // Around the ends of the exact path: 2^-12 and 2^52.
  for (double value : {std::ldexp(1.0, -12), std::nextafter(std::ldexp(1.0, -12), 0.0), std::ldexp(1.0, 52),
                       std::nextafter(std::ldexp(1.0, 52), 0.0), -std::ldexp(1.0, 52), 4503599627370495.5}) {
    ExpectFixedLikePrintf(value);
    ExpectOtherPrecisionsLikePrintf(value);
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnRoundingTies) {
  // Exact binary ties at the last written digit: k / 2^n with few bits.
  for (int k = -4096; k <= 4096; ++k) {
    ExpectFixedLikePrintf(k / 64.0);
    ExpectFixedLikePrintf(k / 1024.0);
    ExpectFixedLikePrintf(k / 65536.0);
    ExpectFixedLikePrintf(k / 262144.0);
    // Ties at the ninth digit and carries into the whole part.
    ExpectOtherPrecisionsLikePrintf(k / 1073741824.0);
    ExpectOtherPrecisionsLikePrintf(k + 0.5);
    ExpectOtherPrecisionsLikePrintf(k + 0.9999999995);
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnMillionsOfValues) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> quarters(-100000.0, 100000.0);
  std::uniform_int_distribution<int> ticks(0, 1 << 30);
  std::uniform_int_distribution<int> qticks(1, 30000);
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 1000000; ++i) {
    ExpectFixedLikePrintf(quarters(random));
    ExpectFixedLikePrintf(double(ticks(random)) / qticks(random));
  }
  // Any bit pattern: huge and tiny magnitudes, infinities and NaNs.
  for (int i = 0; i < 50000; ++i) {
    double any;
    uint64_t pattern = bits(random);
    std::memcpy(&any, &pattern, sizeof any);
    ExpectFixedLikePrintf(any);
  }
}

TEST(NumberFormat, IntMatchesPrintf) {
  const long edges[] = {0, 1, -1, 9, 10, 99, 100, -99, -100, 32500, -32500, 999999, 1000000, -1000000,
                        std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<long>::max(), std::numeric_limits<long>::min()};
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long> any(std::numeric_limits<long>::min(), std::numeric_limits<long>::max());
  std::uniform_int_distribution<long> small(-2000000, 2000000);
  auto check = [](long value) {
    ASSERT_EQ(Int(value, 2, true), Printf("%02ld", value));
    ASSERT_EQ(Int(value, 3, false), Printf("%3ld", value));
    ASSERT_EQ(Int(value, 6, false), Printf("%6ld", value));
    ASSERT_EQ(Int(value, 0, false), Printf("%ld", value));
  };
  for (long value : edges) check(value);
  // Digit counts change at the powers of ten.
  for (long power = 1; power <= std::numeric_limits<long>::max() / 10; power *= 10) {
    for (long value : {power - 1, power, power + 1, 10 * power - 1}) {
      check(value);
      check(-value);
    }
  }
  for (int i = 0; i < 1000000; ++i) {
    check(small(random));
    check(any(random));
  }
}

std::string General(double value, int width, int precision) {
  ScoreLine line;
  line.General(value, width, precision);
  return std::string(line.data(), line.size());
}

void ExpectGeneralLikePrintf(double value) {
  ASSERT_EQ(General(value, 8, 4), Printf("%8.4g", value)) << value;
  ASSERT_EQ(General(value, 0, 1), Printf("%.1g", value)) << value;
  ASSERT_EQ(General(value, 0, 6), Printf("%g", value)) << value;
}

TEST(NumberFormat, GeneralMatchesPrintf) {
  const double edges[] = {0.0, -0.0, 1e-5, 1e-4, 0.0001, 9999.5, 99995.0, 1e15, 1e100, -1e-300,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::nan(""), -std::nan("")};
  for (double value : edges) ExpectGeneralLikePrintf(value);
  // Ties at the fourth significant digit, exactly representable.
  for (int k = -20000; k <= 20000; ++k) ExpectGeneralLikePrintf(k + 0.5);
  std::mt19937_64 random(99);
  std::uniform_real_distribution<float> effects(-100000.0f, 100000.0f);
  std::uniform_int_distribution<uint32_t> floatBits;
  std::uniform_int_distribution<uint64_t> doubleBits;
  for (int i = 0; i < 1000000; ++i) {
    // Effect values are read as single-precision reals.
    ExpectGeneralLikePrintf(double(effects(random)));
    float f;
    uint32_t fb = floatBits(random);
    std::memcpy(&f, &fb, sizeof f);
    ExpectGeneralLikePrintf(double(f));
  }
  for (int i = 0; i < 50000; ++i) {
    double any;
    uint64_t pattern = doubleBits(random);
    std::memcpy(&any, &pattern, sizeof any);
    ExpectGeneralLikePrintf(any);
  }
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
  ScoreLine line;
  va_list args;
  va_start(args, format);
  bool done = line.VFormat(format, args);
  va_end(args);
  EXPECT_TRUE(done) << format;
  return std::string(line.data(), line.size());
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
  EXPECT_EQ(std::string(line.data(), line.size()), "; ");
  EXPECT_FALSE(line.Format("%-5s\n", text.c_str()));  // the C library cannot fit it either
  EXPECT_EQ(std::string(line.data(), line.size()), "; ");

  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ScorePrintf(stream, "; %s|%d\n", text.c_str(), 7);
  std::rewind(stream);
  std::string written;
  for (int c; (c = std::fgetc(stream)) != EOF;) written += char(c);
  std::fclose(stream);
  EXPECT_EQ(written, "; " + text + "|7\n");
}

TEST(NumberFormat, TextIsRightAligned) {
  ScoreLine line;
  line.Text("C#", 3);
  line.Text("D", 0);
  line.Text("long", 2);
  EXPECT_EQ(std::string(line.data(), line.size()), " C#Dlong");
}

}  // namespace
}  // namespace tarveno
