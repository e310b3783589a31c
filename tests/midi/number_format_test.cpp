#include "midi/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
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

void ExpectFixedLikePrintf(double value) {
  for (const FixedFormat& f : kFixedFormats) {
    ASSERT_EQ(Fixed(value, f.width, f.precision), Printf(f.printf, value)) << f.printf << " of " << value;
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnEdgeValues) {
  const double edges[] = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e-5, 5e-6, 1.5e-5, 2.5e-5, -2.5e-5, 0.00005,
                          0.000015, 12345.678905, 1e15, 1e16, 1e22, 1e300, -1e300,
                          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
  for (double value : edges) ExpectFixedLikePrintf(value);
}

TEST(NumberFormat, FixedMatchesPrintfOnRoundingTies) {
  // Exact binary ties at the last written digit: k / 2^n with few bits.
  for (int k = -4096; k <= 4096; ++k) {
    ExpectFixedLikePrintf(k / 64.0);
    ExpectFixedLikePrintf(k / 1024.0);
    ExpectFixedLikePrintf(k / 65536.0);
    ExpectFixedLikePrintf(k / 262144.0);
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
  for (int i = 0; i < 1000000; ++i) {
    check(small(random));
    check(any(random));
  }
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
