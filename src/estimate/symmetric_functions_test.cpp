/*
 * Checks the ratios, the item curves and the removal of an item in two ways. Sets of 1 to 14 items
 * are compared with reference sums over all response patterns, mostly by relative error, so that a
 * tiny probability is held as strictly as a large one. Sets of 1000 to 5000 items, far too many
 * for such sums, are held to identities and closed forms instead. Data runs in the order the
 * functions need: parameters give ratios, ratios give one item's curve, and that curve gives the
 * ratios of the remaining items, from which a second curve can be taken.
 */
#include "estimate/symmetric_functions.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cml_reference.h"

namespace prox::testing {
namespace {

// Seventeen significant digits identify a double exactly, so a set printed by a failing check can
// be typed back in unchanged.
std::string Show(const std::vector<double>& d) {
  std::ostringstream out;
  out.precision(17);
  out << "difficulties {";
  for (double x : d) out << ' ' << x;
  out << " }";
  return out.str();
}

// Relative difference, 0 when both are 0.
double Relative(long double got, long double want) {
  // Also avoids 0/0, which arises at score 0, where the probability of being right is exactly 0.
  // If just one side is 0 the quotient is 1 and fails every bound used here; a NaN gives NaN,
  // which fails EXPECT_LT too.
  if (got == want) return 0;
  return static_cast<double>(std::abs(got - want) / std::max(std::abs(got), std::abs(want)));
}

// With {-30, 0, 30} the hardest item is right at score 1 with probability about exp(-60), or
// 9e-27, so its complement rounds to 1: neither side could be had from the other by subtraction.
const std::vector<std::vector<double>> kSmallSets = {
    {0.0},
    {1.5},
    {0.0, 0.0},
    {-1.0, 2.0},
    {0.0, 0.0, 0.0, 0.0, 0.0},
    {-2.0, -1.0, 0.0, 1.0, 2.0},
    {0.3, 0.3000001, -0.7, 1.1, 0.3},
    {-30.0, 0.0, 30.0},
    {-12.0, -11.5, 8.0, 9.0, 9.5, 10.0},
    {2.0, -0.5, 1.25, -3.0, 0.0, 0.75, -1.5, 4.0, -2.25, 0.5, 1.0, -1.0},
};

// The seed is fixed, so repeated runs test the same sets. Size 14 already means 2^14 = 16384
// patterns for each reference sum.
std::vector<std::vector<double>> SmallSets() {
  std::vector<std::vector<double>> sets = kSmallSets;
  std::mt19937 random(20261223);
  std::uniform_real_distribution<double> spread(-5.0, 5.0);
  for (std::size_t k : {3, 7, 11, 14}) {
    std::vector<double> d(k);
    for (double& x : d) x = spread(random);
    sets.push_back(d);
  }
  return sets;
}

TEST(SymmetricFunctionsTest, AgreeWithTheSumOverAllPatterns) {
  for (const std::vector<double>& d : SmallSets()) {
    const std::vector<double> e = EpsilonOf(d);
    const SymmetricFunctions f = ComputeSymmetricFunctions(e);
    const std::vector<long double> gamma = BruteGamma(e);
    ASSERT_EQ(f.LogGamma.size(), d.size() + 1) << Show(d);
    for (std::size_t r = 0; r <= d.size(); ++r) {
      // The 1 in the bound is needed at r = 0, where the logarithm is 0 and a purely relative
      // bound would demand 0 < 0.
      EXPECT_LT(std::abs(f.LogGamma[r] - std::log(gamma[r])), 1e-13 * (1 + std::abs(f.LogGamma[r])))
          << Show(d) << " r " << r;
      if (r == 0) continue;
      EXPECT_LT(Relative(f.Ratio[r], gamma[r] / gamma[r - 1]), 1e-14) << Show(d) << " r " << r;
    }
  }
}

TEST(SymmetricFunctionsTest, ItemCurvesAgreeWithTheSumOverAllPatterns) {
  for (const std::vector<double>& d : SmallSets()) {
    const std::vector<double> e = EpsilonOf(d);
    const SymmetricFunctions f = ComputeSymmetricFunctions(e);
    ItemCurve curve;
    for (std::size_t i = 0; i < d.size(); ++i) {
      ComputeItemCurve(f.Ratio, e[i], curve);
      const std::vector<long double> right = BruteRight(e, i), wrong = BruteWrong(e, i);
      for (std::size_t r = 0; r <= d.size(); ++r) {
        // Both sides to full relative precision, however close to 0 or 1.
        EXPECT_LT(Relative(curve.Right[r], right[r]), 1e-13)
            << Show(d) << " item " << i << " r " << r;
        EXPECT_LT(Relative(curve.Wrong[r], wrong[r]), 1e-13)
            << Show(d) << " item " << i << " r " << r;
      }
    }
  }
}

TEST(SymmetricFunctionsTest, PairProbabilitiesFromTheSetWithoutAnItem) {
  for (const std::vector<double>& d : SmallSets()) {
    if (d.size() < 2) continue;
    const std::vector<double> e = EpsilonOf(d);
    const SymmetricFunctions f = ComputeSymmetricFunctions(e);
    ItemCurve curve_i, curve_j;
    std::vector<double> without_i;
    for (std::size_t i = 0; i < d.size(); ++i) {
      ComputeItemCurve(f.Ratio, e[i], curve_i);
      RemoveItem(curve_i, e[i], without_i);
      for (std::size_t j = 0; j < d.size(); ++j) {
        if (j == i) continue;
        ComputeItemCurve(without_i, e[j], curve_j);
        const std::vector<long double> both = BruteBothRight(e, i, j);
        for (std::size_t r = 1; r <= d.size(); ++r) {
          // Item i takes one of the r points, so item j is read at score r - 1 on the other items.
          // With five equal items and r = 2, the curves give 2/5 and 1/4, and the product 1/10 is
          // one pattern out of C(5,2) = 10.
          EXPECT_LT(Relative(curve_i.Right[r] * curve_j.Right[r - 1], both[r]), 1e-13)
              << Show(d) << " items " << i << ", " << j << " r " << r;
        }
      }
    }
  }
}

// Large sets: the items' probabilities at every score add up to the score,
// the functions of the reflected parameters are the reflected functions
// (gamma_r(1/e) = gamma_{k-r}(e) / prod e), and equal parameters give the
// binomial coefficients.
struct LargeCase {
  // At least 2, since Spread divides by k - 1.
  std::size_t k;
  double low, high;  // difficulties evenly spread from low to high
};

// Shuffled so that items are not added in order of difficulty. The seed depends on k alone, so
// each test sees a case in the same order.
std::vector<double> Spread(const LargeCase& c) {
  std::vector<double> d(c.k);
  for (std::size_t i = 0; i < c.k; ++i) d[i] = c.low + (c.high - c.low) * i / (c.k - 1);
  std::mt19937 random(static_cast<unsigned>(c.k));
  std::shuffle(d.begin(), d.end(), random);
  return d;
}

const LargeCase kLargeCases[] = {
    {1000, -3.0, 3.0}, {1000, -20.0, 5.0}, {2000, -4.0, 4.0}, {2000, 0.0, 0.0}, {3000, -2.0, 2.0},
};

TEST(SymmetricFunctionsTest, LargeSetsStayInRangeAndAddUp) {
  for (const LargeCase& c : kLargeCases) {
    const std::vector<double> d = Spread(c);
    const std::vector<double> e = EpsilonOf(d);
    const SymmetricFunctions f = ComputeSymmetricFunctions(e);
    for (std::size_t r = 0; r <= c.k; ++r) {
      ASSERT_TRUE(std::isfinite(f.LogGamma[r])) << "k " << c.k << " r " << r;
    }
    std::vector<double> sum(c.k + 1, 0.0);
    ItemCurve curve;
    for (std::size_t i = 0; i < c.k; ++i) {
      ComputeItemCurve(f.Ratio, e[i], curve);
      for (std::size_t r = 0; r <= c.k; ++r) {
        // A NaN fails these comparisons and stops the test here; the maximum below would drop it,
        // because std::max(worst, NaN) returns worst.
        ASSERT_TRUE(curve.Right[r] >= 0 && curve.Right[r] <= 1) << "k " << c.k << " item " << i;
        ASSERT_TRUE(curve.Wrong[r] >= 0 && curve.Wrong[r] <= 1) << "k " << c.k << " item " << i;
        // Every pattern with score r has exactly r right items, so the probabilities summed over
        // the items must give r.
        sum[r] += curve.Right[r];
      }
    }
    double worst = 0;
    for (std::size_t r = 0; r <= c.k; ++r) worst = std::max(worst, std::abs(sum[r] - double(r)));
    EXPECT_LT(worst, 1e-9) << "k " << c.k << " from " << c.low << " to " << c.high;
  }
}

TEST(SymmetricFunctionsTest, LargeSetsReflect) {
  for (const LargeCase& c : kLargeCases) {
    std::vector<double> d = Spread(c), minus = d;
    double total = 0;
    for (std::size_t i = 0; i < c.k; ++i) minus[i] = -d[i], total += d[i];
    const SymmetricFunctions f = ComputeSymmetricFunctions(EpsilonOf(d));
    const SymmetricFunctions g = ComputeSymmetricFunctions(EpsilonOf(minus));
    // log gamma_r is a sum of r logarithms: its error is measured against the
    // largest of its values.
    double worst = 0, largest = 1;
    for (std::size_t r = 0; r <= c.k; ++r) {
      // The sum of the difficulties is -log prod e, hence the plus sign. For 1000 items from -20
      // to 5 it is -7500 and log gamma_k is 7500, so at r = 0 two large numbers cancel to 0.
      const double want = f.LogGamma[c.k - r] + total;
      worst = std::max(worst, std::abs(g.LogGamma[r] - want));
      largest = std::max(largest, std::abs(want));
    }
    EXPECT_LT(worst / largest, 1e-13) << "k " << c.k << " from " << c.low << " to " << c.high;
  }
}

TEST(SymmetricFunctionsTest, EqualParametersGiveBinomialCoefficients) {
  for (std::size_t k : {1000, 2000, 5000}) {
    for (double difficulty : {0.0, 1.5, -4.0}) {
      const std::vector<double> e(k, std::exp(-difficulty));
      const SymmetricFunctions f = ComputeSymmetricFunctions(e);
      double worst = 0, largest = 1;
      for (std::size_t r = 0; r <= k; ++r) {
        // With equal parameters gamma_r is C(k, r) e^r, and log e is -difficulty; lgamma(n + 1) is
        // log n!.
        const double want =
            std::lgamma(k + 1.0) - std::lgamma(r + 1.0) - std::lgamma(k - r + 1.0) - difficulty * r;
        worst = std::max(worst, std::abs(f.LogGamma[r] - want));
        largest = std::max(largest, std::abs(want));
      }
      EXPECT_LT(worst / largest, 1e-13) << "k " << k << " difficulty " << difficulty;
      ItemCurve curve;
      ComputeItemCurve(f.Ratio, e[0], curve);
      double worst_p = 0;
      for (std::size_t r = 0; r <= k; ++r) {
        // Equal items share the score evenly, so each is right with probability r / k, for example
        // 0.25 at r = 250 of 1000. Running over all r covers both the upward and the downward
        // recursion, which meet near r = k / 2.
        worst_p = std::max(worst_p, std::abs(curve.Right[r] - double(r) / k));
      }
      EXPECT_LT(worst_p, 1e-12) << "k " << k << " difficulty " << difficulty;
    }
  }
}

}  // namespace
}  // namespace prox::testing
