#include "base/double_pair.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(DoublePairTest, PickTakesEachHalfByItsMask) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool first, second;
    double want0, want1;
  } cases[] = {
      {false, false, 1, 2}, {true, false, 3, 2}, {false, true, 1, nan}, {true, true, 3, nan}};
  for (const Case& c : cases) {
    const DoublePair got = Pick(DoublePair{1, 2}, DoublePair{3, nan}, MaskOf(c.first, c.second));
    EXPECT_EQ(got[0], c.want0) << c.first << c.second;
    if (std::isnan(c.want1)) {
      EXPECT_TRUE(std::isnan(got[1])) << c.first << c.second;
    } else {
      EXPECT_EQ(got[1], c.want1) << c.first << c.second;
    }
  }
}

TEST(DoublePairTest, LoadAndStoreAtAnyPlace) {
  double values[5] = {1, 2, 3, 4, 5};
  const DoublePair v = LoadPair(values + 1);  // not aligned to 16 bytes in general
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], 3);
  StorePair(values + 3, v * DoublePair{10, 10});
  EXPECT_EQ(values[3], 20);
  EXPECT_EQ(values[4], 30);
  EXPECT_EQ(values[2], 3);
}

// A half's arithmetic is the scalar arithmetic to the bit, so that a loop
// on pairs gives what the same loop on doubles gives.
TEST(DoublePairTest, EachHalfRoundsAsADouble) {
  const double a = 0.1, b = 3.0, c = 1e-17;
  const DoublePair x = DoublePair{a, c} / DoublePair{b, b} + DoublePair{c, a};
  EXPECT_EQ(x[0], a / b + c);
  EXPECT_EQ(x[1], c / b + a);
}

}  // namespace
}  // namespace prox
