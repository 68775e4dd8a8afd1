#include "estimate/estimate_cml.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/conditional_likelihood.h"
#include "support/cml_reference.h"
#include "support/rasch_sample.h"

namespace prox::testing {
namespace {

CmlEstimate Estimate(const BruteStatistics& s) {
  Workers workers(8);
  return EstimateCml(workers, s.totals, s.counts);
}

// Two items: only the subjects with score 1 count; a of them have item 1
// right and b item 2, so d1 - d2 = log(b / a), and the information is
// n p (1 - p) times [1 -1; -1 1] with n = a + b, p = a / n, whose
// Moore-Penrose inverse has 1 / (4 n p (1 - p)) on the diagonal.
TEST(EstimateCmlTest, TwoItemsHaveTheClosedForm) {
  Workers workers(8);
  struct Case {
    std::uint32_t a, b, both;  // both: subjects with score 2
  } cases[] = {{30, 10, 5}, {1, 1, 0}, {7, 3, 100}, {1, 999, 2}};
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> totals = {c.a, c.b}, counts = {4, c.a + c.b, c.both};
    const CmlEstimate e = EstimateCml(workers, totals, counts);
    ASSERT_EQ(e.NoEstimate, CmlNoEstimate::kNone) << "a " << c.a << " b " << c.b;
    const double n = c.a + c.b, p = c.a / n;
    // The information behind the standard errors is that of the point before
    // the last Newton step, whose gradient is below 1e-8: within about
    // 1e-8 / I of the estimate.
    EXPECT_NEAR(e.Difficulty[0], std::log(double(c.b) / c.a) / 2, 1e-9)
        << "a " << c.a << " b " << c.b;
    EXPECT_NEAR(e.Difficulty[1], -e.Difficulty[0], 1e-15) << "a " << c.a << " b " << c.b;
    for (double se : e.Se) EXPECT_NEAR(se, 0.5 / std::sqrt(n * p * (1 - p)), 1e-8) << "a " << c.a;
    EXPECT_NEAR(e.LogLikelihood, c.a * std::log(p) + c.b * std::log(1 - p), 1e-9) << "a " << c.a;
  }
}

struct SmallCase {
  const char* name;
  std::vector<double> generating;
  std::size_t subjects;
  double ability_sd;
  unsigned seed;
};

const SmallCase kSmallCases[] = {
    {"three items", {-1, 0, 1}, 50, 1.0, 1},
    {"four items", {-0.5, -0.5, 0.2, 1.3}, 80, 1.5, 2},
    {"six items", {-2, -1, 0, 0, 1, 2}, 200, 1.0, 3},
    {"eight items", {-1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2}, 400, 0.8, 4},
    {"eleven items", {-3, -2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 3}, 150, 2.0, 5},
};

// The estimates against the fixed-point solution of the likelihood equations
// with brute-force expectations; the standard errors against eRm's
// construction from k - 1 free parameters.
TEST(EstimateCmlTest, AgreesWithTheBruteForceMaximum) {
  for (const SmallCase& c : kSmallCases) {
    const std::vector<std::string> rows =
        SimulateRasch(c.generating, c.subjects, c.ability_sd, c.seed);
    const BruteStatistics s = StatisticsOf(rows, c.generating.size());
    const CmlEstimate e = Estimate(s);
    ASSERT_EQ(e.NoEstimate, CmlNoEstimate::kNone) << c.name;
    const std::vector<double> want = BruteCml(s);
    const std::vector<double> want_se = BruteSumZeroErrors(BruteInformation(s, want));
    double sum = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(e.Difficulty[i], want[i], 1e-9) << c.name << " item " << i;
      EXPECT_NEAR(e.Se[i], want_se[i], 1e-9) << c.name << " item " << i;
      sum += e.Difficulty[i];
    }
    EXPECT_NEAR(sum, 0, 1e-12) << c.name;
    EXPECT_NEAR(e.LogLikelihood, static_cast<double>(BruteLogLikelihood(rows, want)), 1e-9)
        << c.name;
    EXPECT_LT(e.MaxGradient, 1e-8) << c.name;
    EXPECT_GT(e.Iterations, 0) << c.name;
  }
}

// Many items: converged (the gradient is recomputed here) in few steps.
TEST(EstimateCmlTest, ConvergesForManyItems) {
  Workers workers(8);
  for (std::size_t k : {30, 100, 250}) {
    const std::vector<double> d = EvenDifficulties(k, -2, 2);
    const BruteStatistics s = StatisticsOf(SimulateRasch(d, 10 * k, 1.0, 7), k);
    const CmlEstimate e = Estimate(s);
    ASSERT_EQ(e.NoEstimate, CmlNoEstimate::kNone) << "k " << k;
    const CmlDerivatives at =
        ComputeCmlDerivatives(workers, e.Difficulty, {s.totals, s.counts}, false);
    double worst = 0;
    for (double g : at.Gradient) worst = std::max(worst, std::abs(g));
    EXPECT_LT(worst, 1e-8) << "k " << k;
    EXPECT_LE(e.Iterations, 10) << "k " << k;
    EXPECT_EQ(e.Difficulty, Estimate(s).Difficulty) << "k " << k << ": the same bits again";
  }
}

// Without standard errors: the same maximum, to the gradient tolerance.
TEST(EstimateCmlTest, WithoutStandardErrors) {
  Workers workers(8);
  for (std::size_t k : {5, 40, 120}) {
    const std::vector<double> d = EvenDifficulties(k, -2, 2);
    const BruteStatistics s = StatisticsOf(SimulateRasch(d, 20 * k, 1.0, 8), k);
    const CmlEstimate full = Estimate(s);
    const CmlEstimate bare = EstimateCml(workers, s.totals, s.counts, {.StandardErrors = false});
    ASSERT_EQ(bare.NoEstimate, CmlNoEstimate::kNone) << "k " << k;
    EXPECT_TRUE(bare.Se.empty()) << "k " << k;
    EXPECT_LT(bare.MaxGradient, 1e-8) << "k " << k;
    EXPECT_NEAR(bare.LogLikelihood, full.LogLikelihood, 1e-9) << "k " << k;
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_NEAR(bare.Difficulty[i], full.Difficulty[i], 1e-8) << "k " << k << " item " << i;
    }
  }
}

// The information of the scores split in two parts, summed, gives the same
// standard errors as the whole's own; a start with its information reaches
// the same maximum.
TEST(EstimateCmlTest, StandardErrorsFromTheInformationOfAPartition) {
  Workers workers(8);
  for (std::size_t k : {6, 40}) {
    const std::vector<double> d = EvenDifficulties(k, -2, 2);
    const BruteStatistics s = StatisticsOf(SimulateRasch(d, 30 * k, 1.0, 9), k);
    const CmlEstimate full = Estimate(s);
    const CmlEstimate bare = EstimateCml(workers, s.totals, s.counts, {.StandardErrors = false});
    std::vector<std::uint32_t> low(k + 1, 0), high(k + 1, 0);
    for (std::size_t r = 0; r <= k; ++r) (r <= k / 2 ? low : high)[r] = s.counts[r];
    const auto at = [&](const std::vector<std::uint32_t>& counts) {
      return ComputeCmlDerivatives(workers, bare.Difficulty, {s.totals, counts}, true).Information;
    };
    std::vector<double> sum = at(low);
    const std::vector<double> high_part = at(high);
    for (std::size_t x = 0; x < sum.size(); ++x) sum[x] += high_part[x];
    const CmlEstimate e = WithStandardErrors(workers, bare, s.totals, s.counts, sum);
    ASSERT_EQ(e.NoEstimate, CmlNoEstimate::kNone) << "k " << k;
    EXPECT_EQ(e.Iterations, bare.Iterations + 1) << "k " << k;
    EXPECT_NEAR(e.LogLikelihood, full.LogLikelihood, 1e-9) << "k " << k;
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_NEAR(e.Difficulty[i], full.Difficulty[i], 1e-9) << "k " << k << " item " << i;
      EXPECT_NEAR(e.Se[i], full.Se[i], 1e-12) << "k " << k << " item " << i;
    }
    std::vector<double> whole = at(s.counts);
    const CmlEstimate started = EstimateCml(workers, s.totals, s.counts,
                                            {.Start = bare.Difficulty, .StartInformation = &whole});
    ASSERT_EQ(started.NoEstimate, CmlNoEstimate::kNone) << "k " << k;
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_NEAR(started.Difficulty[i], full.Difficulty[i], 1e-9) << "k " << k << " item " << i;
    }
  }
}

TEST(EstimateCmlTest, NoEstimateReasons) {
  Workers workers(8);
  struct Case {
    const char* name;
    std::vector<std::uint32_t> totals, counts;
    CmlNoEstimate reason;
    std::size_t item;
  } cases[] = {
      {"one item", {3}, {2, 3}, CmlNoEstimate::kTooFewItems, 0},
      {"no items", {}, {5}, CmlNoEstimate::kTooFewItems, 0},
      {"item 2 none right", {3, 0, 2}, {1, 3, 1, 4}, CmlNoEstimate::kItemNoneRight, 1},
      {"item 3 all right", {1, 2, 4}, {0, 1, 3, 0}, CmlNoEstimate::kItemAllRight, 2},
      {"no counted subject", {0, 0}, {5, 0, 5}, CmlNoEstimate::kItemNoneRight, 0},
      // 1100 1110 1101 1000 0100: no one is right on item 3 or 4 and wrong
      // on item 1 or 2.
      {"Guttman split", {4, 4, 1, 1}, {0, 2, 1, 2, 0}, CmlNoEstimate::kNoFiniteMaximum, 0},
      // 0100 0001 0101 0101 1101 0111: items 2 and 4 before items 1 and 3.
      {"Guttman split, mixed order",
       {1, 5, 1, 5},
       {0, 2, 2, 2, 0},
       CmlNoEstimate::kNoFiniteMaximum,
       0},
  };
  for (const Case& c : cases) {
    const CmlEstimate e = EstimateCml(workers, c.totals, c.counts);
    EXPECT_EQ(e.NoEstimate, c.reason) << c.name;
    EXPECT_EQ(e.Item, c.item) << c.name;
    EXPECT_TRUE(e.Difficulty.empty() && e.Se.empty()) << c.name;
  }
}

// Just inside the Guttman boundary the maximum is finite and found.
TEST(EstimateCmlTest, OneSubjectAgainstTheSplitGivesAnEstimate) {
  Workers workers(8);
  // 1100 1110 1101 1000 0100 and 0011.
  const std::vector<std::uint32_t> totals = {4, 4, 2, 2}, counts = {0, 2, 2, 2, 0};
  const CmlEstimate e = EstimateCml(workers, totals, counts);
  ASSERT_EQ(e.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_LT(e.MaxGradient, 1e-8);
  EXPECT_GT(e.Difficulty[2], e.Difficulty[0] + 1);
}

// Random small matrices: an estimate exactly when Fischer's condition on the
// matrix holds, and then a converged one.
TEST(EstimateCmlTest, EstimatesExactlyWhenTheItemGraphIsConnected) {
  std::mt19937 random(12);
  int estimated = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const std::size_t k = 2 + random() % 5, n = 1 + random() % 12;
    std::vector<std::string> rows(n, std::string(k, '0'));
    for (std::string& row : rows) {
      for (char& c : row) c = random() % 3 ? '1' : '0';
    }
    std::string shown;
    for (const std::string& row : rows) shown += row + " ";
    const BruteStatistics s = StatisticsOf(rows, k);
    const CmlEstimate e = Estimate(s);
    ASSERT_EQ(e.NoEstimate == CmlNoEstimate::kNone, BruteHasFiniteMaximum(rows, k)) << shown;
    if (e.NoEstimate != CmlNoEstimate::kNone) continue;
    ++estimated;
    EXPECT_LT(e.MaxGradient, 1e-8) << shown;
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_TRUE(std::isfinite(e.Difficulty[i]) && e.Se[i] > 0) << shown << " item " << i;
    }
  }
  // Both kinds well represented.
  EXPECT_GT(estimated, 500);
  EXPECT_LT(estimated, 2500);
}

}  // namespace
}  // namespace prox::testing
