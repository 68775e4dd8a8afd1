#include "base/stored_sum.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/hex_double.h"

namespace prox {
namespace {

using testing::Hex;

// Reports the first few pairs that disagree.
class SumChecker {
 public:
  void Check(double a, double b) {
    const double want = Stored(Real(a) + b);
    const double got = StoredSum(a, b);
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want) &&
        ++failures_ <= 10) {
      ADD_FAILURE() << "a = " << Hex(a) << ", b = " << Hex(b) << ": long double " << Hex(want)
                    << ", double " << Hex(got);
    }
  }

 private:
  std::uint64_t failures_ = 0;
};

double Ulp(double x) {
  return std::nextafter(std::fabs(x), std::numeric_limits<double>::infinity()) - std::fabs(x);
}

// A double of random significand and sign, of magnitude 2^e.
double RandomScaled(std::mt19937_64& random, int e) {
  const double unit = 1 + double(random() >> 12) * 0x1p-52;  // [1, 2)
  return std::ldexp(random() & 1 ? -unit : unit, e);
}

TEST(StoredSumTest, AgreesOnRandomPairsOfEveryExponentDifference) {
  std::mt19937_64 random(20261224);
  SumChecker checker;
  for (int difference = 0; difference <= 70; ++difference) {
    for (int n = 0; n < 60000; ++n) {
      const int e = int(random() % 200) - 100;
      checker.Check(RandomScaled(random, e), RandomScaled(random, e - difference));
      // Positive sums, as the fit's are, with few significant bits in b.
      const double a = std::fabs(RandomScaled(random, e));
      const double b = std::ldexp(double(random() % 4096), e - difference - 12);
      checker.Check(a, b);
      checker.Check(b, a);
    }
  }
}

// a + b = s + u/2 x (1 + t) for tiny t of either sign: the sums whose
// first rounding lands on the midpoint (|t| < 2^-11) and those just beyond.
TEST(StoredSumTest, AgreesNearEveryMidpoint) {
  std::mt19937_64 random(7);
  SumChecker checker;
  for (int n = 0; n < 40000; ++n) {
    const int e = int(random() % 2000) - 1000;
    double a = RandomScaled(random, e);
    if (n % 4 == 0) a = std::ldexp(a < 0 ? -1.0 : 1.0, e);  // a power of two
    for (int shift = 1; shift <= 64; ++shift) {
      for (int side : {-1, 1}) {
        for (double direction : {-1.0, 1.0}) {
          // Half the ulp above or below a, in a's binade or the one below.
          const double half = direction * (direction > 0 ? Ulp(a) : Ulp(std::nextafter(a, 0))) / 2;
          checker.Check(a, half + side * std::ldexp(std::fabs(half), -shift));
          checker.Check(a, half + side * std::ldexp(std::fabs(half), -shift) * 3);
        }
      }
    }
  }
}

// 1 + (2^-53 + 2^-105) and its kin: the exact sum just above a midpoint,
// which the long double rounds to the midpoint and then to even.
TEST(StoredSumTest, DoubleRoundingCasesKeepTheLongDoubleResult) {
  struct Case {
    double a, b, want;
  };
  const Case cases[] = {
      {1.0, 0x1p-53 + 0x1p-105, 1.0},
      {1.0, -(0x1p-54 + 0x1p-106), 1.0},
      {1 + 0x1p-52, 0x1p-53 - 0x1p-105, 1 + 0x1p-51},
      {0x1p1000, 0x1p947 + 0x1p900, 0x1p1000},
      {1.0, 0x1p-53 + 0x1p-60, 1 + 0x1p-52},  // past the first rounding's reach
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(StoredSum(c.a, c.b)), Hex(c.want)) << Hex(c.a) << " + " << Hex(c.b);
    EXPECT_EQ(Hex(Stored(Real(c.a) + c.b)), Hex(c.want)) << Hex(c.a) << " + " << Hex(c.b);
  }
}

TEST(StoredSumTest, AgreesAtTheEdgesOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  const double least = std::numeric_limits<double>::denorm_min();
  const double normal = std::numeric_limits<double>::min();
  SumChecker checker;
  std::mt19937_64 random(11);
  const double specials[] = {0.0, -0.0, inf, -inf, max, -max, least, normal, 1.0};
  for (double a : specials) {
    for (double b : specials) checker.Check(a, b);
    checker.Check(a, std::numeric_limits<double>::quiet_NaN());
  }
  for (int n = 0; n < 200000; ++n) {
    // Subnormals and the least normals, and sums that overflow.
    const int e = -1074 + int(random() % 140);
    checker.Check(RandomScaled(random, e), RandomScaled(random, e - int(random() % 60)));
    const double big = std::fabs(RandomScaled(random, 1023));
    checker.Check(big, std::ldexp(big, -int(random() % 60)));
    checker.Check(max, Ulp(max) / 2 * (1 - std::ldexp(1.0, -int(random() % 64))));
  }
}

}  // namespace
}  // namespace prox
