/*
 * Checks that storing a long double rounds it to the nearest double, and that one infinity or NaN
 * makes a whole span fail.
 */
#include "base/real.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(RealTest, StoredRoundsToTheNearestDouble) {
  const Real third = Real(1) / 3;
  EXPECT_EQ(Stored(third), 1.0 / 3);
  // The inequality needs a long double of more than 53 significant bits; with equal widths the
  // round trip would change nothing.
  EXPECT_NE(Real(Stored(third)), third) << "a long double third has more digits than a double";
}

TEST(RealTest, AllFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> values;
    bool want;
  } cases[] = {
      {{}, true},      {{0, -1e308, 1e308}, true}, {{1, inf}, false},
      {{-inf}, false}, {{2, nan, 3}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllFinite(c.values), c.want) << ::testing::PrintToString(c.values);
  }
}

}  // namespace
}  // namespace prox
