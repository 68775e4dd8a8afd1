#include "report/chi_square.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "report/number_format.h"

namespace prox {
namespace {

// Probabilities as the tables print them: three decimals.
TEST(ChiSquarePTest, TableOfTailProbabilities) {
  struct Case {
    int df;
    double chi;
    const char* want;
  } cases[] = {
      {1, 0.8, "0.375"},   {1, 1, "0.318"},     {1, 3.841, "0.047"}, {2, 5.991, "0.048"},
      {3, 0.5, "0.918"},   {3, 3, "0.393"},     {10, 9.5, "0.486"},  {10, 10, "0.441"},
      {100, 100, "0.481"}, {1, 0.999, "0.318"},  // continuous with chi = df
      {1, 0.2, "0.659"},   {2, 1e7, "0.000"},   {1, 1e300, "0.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReal(ChiSquareP(c.df, c.chi), 0, 3), c.want)
        << "df " << c.df << " chi " << c.chi;
  }
}

// chi = df takes the ratio-of-1 side: the Wilson-Hilferty tail at the deviate
// sqrt(2 / (9 df)).
TEST(ChiSquarePTest, ChiEqualToDfIsTheWilsonHilfertyTail) {
  for (int df : {1, 2, 3, 7, 10, 254}) {
    const double z = std::sqrt(2.0 / (9.0 * df));
    const double s = 1 + z * (0.196854 + z * (0.115194 + z * (0.0003444 + z * 0.019527)));
    EXPECT_NEAR(ChiSquareP(df, df), 0.5 / std::pow(s, 4), 1e-15) << "df " << df;
  }
}

// Below chi = df the probability stays under 0.5 down to the ratio
// (1 - 2 / (9 df))^3, where the deviate changes sign, and rises towards 1
// below it; over the whole range it falls as chi grows.
TEST(ChiSquarePTest, FallsWithChiAndCrossesOneHalfWhereTheDeviateChangesSign) {
  for (int df : {1, 2, 3, 4, 10, 100}) {
    const double turn = df * std::pow(1 - 2.0 / (9.0 * df), 3);
    EXPECT_LT(ChiSquareP(df, turn * 1.0001), 0.5) << "df " << df;
    EXPECT_GT(ChiSquareP(df, turn * 0.9999), 0.5) << "df " << df;
    double previous = 1.0;
    for (double chi = df * 1e-6; chi < df * 1e3; chi *= 1.01) {
      const double p = ChiSquareP(df, chi);
      ASSERT_LE(p, previous) << "df " << df << " chi " << chi;
      ASSERT_GE(p, 0.0) << "df " << df << " chi " << chi;
      previous = p;
    }
  }
}

TEST(ChiSquarePTest, EndsOfTheRangeGiveNumbers) {
  const double max = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    int df;
    double chi, want;
  } cases[] = {
      {1, 0.0, 1.0},  // the probability of reaching 0
      {5, 0.0, 1.0},
      {0, 3.0, 1.0},  // no degrees of freedom: never asked for by the tables
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChiSquareP(c.df, c.chi), c.want) << "df " << c.df << " chi " << c.chi;
  }
  for (int df : {1, 2, 3, 4, 254}) {
    // The deviate of a huge ratio is bounded by the unlimited side's term, so
    // the tail stays a tiny positive number.
    const double high = ChiSquareP(df, max);
    EXPECT_TRUE(high >= 0 && high < 1e-200) << "df " << df << " p " << high;
    const double p = ChiSquareP(df, tiny);
    EXPECT_TRUE(p > 0.9 && p <= 1.0) << "df " << df << " p " << p;
  }
}

TEST(PowerTest, RootsAndPowers) {
  EXPECT_NEAR(Power(8, 1.0 / 3.0), 2.0, 1e-15);
  EXPECT_NEAR(Power(27, 2.0 / 3.0), 9.0, 1e-14);
  EXPECT_NEAR(Power(1.5, 4), 5.0625, 1e-15);
  EXPECT_NEAR(Power(3, 3), 27.0, 1e-14);
}

}  // namespace
}  // namespace prox
