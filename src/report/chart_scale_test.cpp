/*
 * Tests the scale helpers against values worked out by hand, mostly as tables of cases whose
 * inputs are printed on failure. They cover the mapping with its clamped ends, the choice of
 * steps, the widening of ranges and the tick lists.
 */
#include "report/chart_scale.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(ChartScaleTest, ScaleMapsAndClamps) {
  const Scale y{-2, 2, 600, 100};  // upward, as the map's axis
  EXPECT_DOUBLE_EQ(y(-2), 600);
  EXPECT_DOUBLE_EQ(y(0), 350);
  EXPECT_DOUBLE_EQ(y(2), 100);
  EXPECT_DOUBLE_EQ(y(9), 100) << "beyond the range: at the edge";
  EXPECT_DOUBLE_EQ(y(-9), 600);
  EXPECT_DOUBLE_EQ((Scale{1, 1, 5, 50})(3), 5) << "an empty range maps to its start";
}

TEST(ChartScaleTest, NiceSteps) {
  struct Case {
    double span;
    int target;
    double step;
  };
  // 0.07 in 5 is 0.014 raw, so 0.01 is too small and 0.02 is taken; 700 in 6 is about 117, which
  // goes up to 200.
  const Case cases[] = {{10, 10, 1},     {4, 16, 0.5},  {3, 10, 0.5},
                        {0.07, 5, 0.02}, {700, 6, 200}, {1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NiceStep(c.span, c.target), c.step) << c.span << " in " << c.target;
  }
  EXPECT_DOUBLE_EQ(NiceCeil(3.3), 4);  // steps of 1 for about five
  EXPECT_DOUBLE_EQ(NiceCeil(41), 50);
}

TEST(ChartScaleTest, RangesAroundTheValues) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double pad, min_span, lo, hi;
  };
  // In the first case padding gives -1.35 to 1.55; 2.9 over 16 asks for steps of 0.2, and rounding
  // outwards gives -1.4 to 1.6.
  const Case cases[] = {
      {"padded and widened to steps of 0.2", {-1.1, 1.3}, 0.25, 2, -1.4, 1.6},
      {"too narrow: widened about the middle", {0.5}, 0.25, 2, -0.6, 1.6},
      {"none: about 0", {}, 0.25, 2, -1, 1},
      {"cut at the logit limit", {-40, 40}, 0.25, 2, -12, 12},
  };
  for (const Case& c : cases) {
    const Range r = RangeAround(c.values, c.pad, c.min_span);
    EXPECT_NEAR(r.lo, c.lo, 1e-12) << c.what;
    EXPECT_NEAR(r.hi, c.hi, 1e-12) << c.what;
  }
}

TEST(ChartScaleTest, TicksAndTheirDecimals) {
  const std::vector<double> ticks = Ticks({-1, 1}, 4);
  const std::vector<double> want = {-1, -0.5, 0, 0.5, 1};
  // An assertion, because the loop below indexes ticks by the wanted size.
  ASSERT_EQ(ticks.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(ticks[i], want[i], 1e-12) << i;
  EXPECT_EQ(TickDecimals({-1, 1}, 4), 1);
  EXPECT_EQ(TickDecimals({-5, 5}, 10), 0);
  EXPECT_EQ(TickDecimals({0, 0.1}, 5), 2);
}

}  // namespace
}  // namespace prox
