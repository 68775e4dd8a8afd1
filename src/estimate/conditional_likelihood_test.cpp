/*
 * Checks the conditional log-likelihood, its gradient and its information matrix against slower
 * computations of the same quantities. The references are brute-force results from
 * support/cml_reference.h and central differences of the function one derivative lower, so the
 * gradient test leans on the log-likelihood and the many-item test leans on the gradient. Three
 * tests run over a shared table of small cases, the last over larger item sets built in place.
 * Tolerances scale with the log-likelihood, the number of subjects or the largest diagonal
 * element.
 */
#include "estimate/conditional_likelihood.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/cml_reference.h"
#include "support/rasch_sample.h"

namespace prox::testing {
namespace {

struct Case {
  const char* name;
  std::vector<double> generating;  // difficulties the data are simulated from
  std::size_t subjects;
  std::vector<double> at;  // where the derivatives are taken
};

// Parameters with ties and near-ties take the O(k) pair term.
const std::vector<Case>& Cases() {
  // The sizes 2, 3, 5, 6 and 9 are not multiples of 4, so each case has padded rows in the
  // information's tiles. In "near ties" the gaps 1e-5 and 1e-9 put exp(-d) within the relative
  // 1e-3 that selects the direct pair sum.
  static const std::vector<Case> cases = {
      {"two items", {-0.5, 0.5}, 40, {0.3, -0.3}},
      {"three items", {-1, 0, 1}, 60, {-0.8, 0.1, 0.7}},
      {"ties", {-1, 0, 0, 1, 1}, 100, {-1, 0, 0, 1, 1}},
      {"near ties", {-1, 0, 0, 1, 1}, 100, {-1.2, 0.0, 1e-5, 0.9, 0.9 + 1e-9}},
      {"wide", {-4, -2, 0, 2, 4, 5}, 300, {-4.5, -2, 0.1, 2, 3.9, 5.2}},
      {"nine items",
       {-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2},
       250,
       {-2.1, -1.4, -1, -0.6, 0.2, 0.5, 1.1, 1.4, 2.2}},
  };
  return cases;
}

BruteStatistics StatisticsFor(const Case& c) {
  return StatisticsOf(SimulateRasch(c.generating, c.subjects, 1.0, 11), c.generating.size());
}

// The result holds spans, so s must stay alive while it is used; the tests keep it in a local.
CmlStatistics View(const BruteStatistics& s) { return {s.totals, s.counts}; }

TEST(ConditionalLikelihoodTest, LogLikelihoodIsTheSumOverSubjects) {
  Workers workers(8);
  for (const Case& c : Cases()) {
    const std::vector<std::string> rows = SimulateRasch(c.generating, c.subjects, 1.0, 11);
    const BruteStatistics s = StatisticsOf(rows, c.generating.size());
    const double want = static_cast<double>(BruteLogLikelihood(rows, c.at));
    EXPECT_NEAR(ConditionalLogLikelihood(c.at, View(s)), want, 1e-12 * std::abs(want)) << c.name;
    EXPECT_NEAR(ComputeCmlDerivatives(workers, c.at, View(s), false).LogLikelihood, want,
                1e-12 * std::abs(want))
        << c.name;
  }
}

TEST(ConditionalLikelihoodTest, GradientIsTheNumericalDerivative) {
  Workers workers(8);
  for (const Case& c : Cases()) {
    const BruteStatistics s = StatisticsFor(c);
    const CmlDerivatives d = ComputeCmlDerivatives(workers, c.at, View(s), false);
    for (std::size_t i = 0; i < c.at.size(); ++i) {
      // A central difference errs by order h squared, while the rounding error of log L is divided
      // by 2h, so a much smaller step would make the reference worse.
      const double h = 1e-5;
      std::vector<double> up = c.at, down = c.at;
      up[i] += h, down[i] -= h;
      const double numerical =
          (ConditionalLogLikelihood(up, View(s)) - ConditionalLogLikelihood(down, View(s))) /
          (2 * h);
      EXPECT_NEAR(d.Gradient[i], numerical, 1e-6 * c.subjects) << c.name << " item " << i;
    }
  }
}

TEST(ConditionalLikelihoodTest, InformationIsTheSumOverPatterns) {
  Workers workers(8);
  for (const Case& c : Cases()) {
    const BruteStatistics s = StatisticsFor(c);
    const CmlDerivatives d = ComputeCmlDerivatives(workers, c.at, View(s), true);
    const auto want = BruteInformation(s, c.at);
    const std::size_t k = c.at.size();
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = 0; j < k; ++j) {
        // Both triangles are compared, so the mirrored lower half is checked too.
        EXPECT_NEAR(d.Information[i * k + j], static_cast<double>(want[i][j]), 1e-12 * c.subjects)
            << c.name << " (" << i << ", " << j << ")";
      }
    }
  }
}

// Many items, some tied or nearly tied: the information against central
// differences of the gradient, and its rows summing to 0.
TEST(ConditionalLikelihoodTest, InformationIsTheNumericalDerivativeForManyItems) {
  Workers workers(8);
  for (std::size_t k : {40, 150}) {
    std::vector<double> d = EvenDifficulties(k, -2.5, 2.5);
    // Items i, i+1 and i+2 become a tied pair and a neighbour 1e-6 away; for k = 40 these groups
    // start at 0, 7, .. 35. The bound i + 3 < k keeps i + 2 inside the vector.
    for (std::size_t i = 0; i + 3 < k; i += 7) d[i + 1] = d[i], d[i + 2] = d[i] + 1e-6;
    const BruteStatistics s = StatisticsOf(SimulateRasch(d, 20 * k, 1.2, 5), k);
    const CmlDerivatives at = ComputeCmlDerivatives(workers, d, View(s), true);
    double worst = 0, worst_row = 0, scale = 0;
    for (std::size_t j = 0; j < k; ++j) {
      const double h = 1e-4;
      std::vector<double> up = d, down = d;
      up[j] += h, down[j] -= h;
      const CmlDerivatives u = ComputeCmlDerivatives(workers, up, View(s), false);
      const CmlDerivatives w = ComputeCmlDerivatives(workers, down, View(s), false);
      for (std::size_t i = 0; i < k; ++i) {
        // The minus sign is needed because the information is minus the second derivative of log
        // L.
        const double numerical = -(u.Gradient[i] - w.Gradient[i]) / (2 * h);
        worst = std::max(worst, std::abs(at.Information[i * k + j] - numerical));
      }
      double row = 0;
      for (std::size_t i = 0; i < k; ++i) row += at.Information[j * k + i];
      worst_row = std::max(worst_row, std::abs(row));
      scale = std::max(scale, at.Information[j * k + j]);
    }
    EXPECT_LT(worst, 1e-6 * scale) << "k " << k;
    EXPECT_LT(worst_row, 1e-12 * scale) << "k " << k;
  }
}

}  // namespace
}  // namespace prox::testing
