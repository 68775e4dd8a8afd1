#include "estimate/chi_square_distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace prox {
namespace {

double Relative(double got, double want) {
  return got == want ? 0 : std::abs(got - want) / std::abs(want);
}

// The 95th percentiles of the tables (to the 6 decimals they give) have tails
// of 0.05 to within the density times half a unit of the last decimal.
TEST(ChiSquareUpperTailTest, TablePercentiles) {
  struct Case {
    double df, x;
  } cases[] = {{1, 3.841459},   {2, 5.991465},   {5, 11.070498},
               {10, 18.307038}, {30, 43.772972}, {100, 124.342113}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ChiSquareUpperTail(c.df, c.x), 0.05, 1e-7) << "df " << c.df << " x " << c.x;
  }
}

// Reference values from R (pgamma, accurate to rounding):
//   Rscript -e 'options(digits = 17); pchisq(x, df, lower.tail = FALSE)'
TEST(ChiSquareUpperTailTest, AgreesWithR) {
  struct Case {
    double df, x, p;
  } cases[] = {
      {1, 3.841459, 0.049999994653195726},     {1, 1e-12, 0.99999920211543925},
      {1, 1400, 2.1010145162641344e-306},      {2, 0.5, 0.77880078307140488},
      {5, 11.0705, 0.049999955428043662},      {10, 18.307038, 0.050000000824732278},
      {10, 1e-08, 0.99999999999999989},        {30, 45, 0.038601758266317329},
      {100, 124.342113, 0.050000002549930041}, {100, 60, 0.99948110853745198},
      {253, 300, 0.022660518886917846},        {999, 1000, 0.48513148927490146},
      {999, 1100, 0.013818467525532358},       {2000, 1800, 0.99945009773428828},
      {2000, 2300, 2.8737760603923511e-06},    {0.5, 2, 0.067921132010109492},
  };
  for (const Case& c : cases) {
    // Far out, the rounding of e^(-x / 2)'s exponent (about 1e-16 x) counts.
    const double tolerance = std::max(1e-13, 2e-16 * c.x);
    EXPECT_LT(Relative(ChiSquareUpperTail(c.df, c.x), c.p), tolerance)
        << "df " << c.df << " x " << c.x;
  }
}

// Closed forms: df 1 is erfc(sqrt(x / 2)), df 2 is exp(-x / 2), even df = 2m
// is exp(-x / 2) times the sum of (x / 2)^j / j! for j < m, and df 3 is
// erfc(sqrt(x / 2)) + sqrt(2 x / pi) exp(-x / 2).
TEST(ChiSquareUpperTailTest, ClosedForms) {
  for (double x : {1e-10, 0.01, 0.3, 1.0, 1.9, 2.1, 5.0, 17.5, 60.0, 300.0, 1200.0}) {
    EXPECT_LT(Relative(ChiSquareUpperTail(1, x), std::erfc(std::sqrt(x / 2))), 1e-13) << "x " << x;
    EXPECT_LT(Relative(ChiSquareUpperTail(2, x), std::exp(-x / 2)), 1e-13) << "x " << x;
    const double three = std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / M_PI) * std::exp(-x / 2);
    EXPECT_LT(Relative(ChiSquareUpperTail(3, x), three), 1e-13) << "x " << x;
    for (int m : {3, 6, 20}) {
      long double term = 1, sum = 0;
      for (int j = 0; j < m; ++j) sum += term, term *= x / 2 / (j + 1);
      const double want = static_cast<double>(std::exp(-static_cast<long double>(x) / 2) * sum);
      EXPECT_LT(Relative(ChiSquareUpperTail(2 * m, x), want), 1e-13)
          << "df " << 2 * m << " x " << x;
    }
  }
}

TEST(ChiSquareUpperTailTest, Limits) {
  EXPECT_EQ(ChiSquareUpperTail(4, 0), 1);
  EXPECT_EQ(ChiSquareUpperTail(1, 1e5), 0);
  EXPECT_EQ(ChiSquareUpperTail(1, std::numeric_limits<double>::infinity()), 0);
  EXPECT_TRUE(std::isnan(ChiSquareUpperTail(0, 1)));
  EXPECT_TRUE(std::isnan(ChiSquareUpperTail(3, -1)));
  EXPECT_TRUE(std::isnan(UpperRegularizedGamma(1, std::nan(""))));
}

}  // namespace
}  // namespace prox
