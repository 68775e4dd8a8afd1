/*
 * Tests the likelihood ratio on log-likelihoods given by hand, where statistic, df and tail are
 * known, and on simulated answers fitted by EstimateCml. For the latter the rows are split by
 * score, the whole and both parts are fitted alike, and the three log-likelihoods go into the
 * ratio.
 */
#include "estimate/likelihood_ratio.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/estimate_cml.h"
#include "support/cml_reference.h"
#include "support/rasch_sample.h"

namespace prox::testing {
namespace {

TEST(AndersenLikelihoodRatioTest, StatisticDegreesOfFreedomAndTail) {
  // In the first case the groups sum to -195.0792605, so the statistic is 2 x 1.9207395 = 3.841479
  // on 1 + 1 - 1 = 1 df.
  struct Case {
    double whole;
    int whole_parameters;
    std::vector<GroupLikelihood> groups;
    double statistic;
    int df;
    double p;
  } cases[] = {
      // The tails from R: pchisq(LR, df, lower.tail = FALSE).
      {-197, 1, {{-100, 1}, {-95.0792605, 1}}, 3.841479, 1, 0.049999398267799436},
      // df 2: p = exp(-LR / 2).
      {-50, 2, {{-24, 2}, {-25, 2}}, 2, 2, std::exp(-1.0)},
      // An item left out of one group: 4 + 3 - 4 = 3.
      {-300, 4, {{-140, 4}, {-150, 3}}, 20, 3, 0.00016974243555282649},
      // Rounding below the whole's likelihood.
      {-10, 1, {{-6, 1}, {-4.0000000001, 1}}, 2e-10, 1, 0.99998871620832941},
  };
  for (const Case& c : cases) {
    const LikelihoodRatio lr = AndersenLikelihoodRatio(c.whole, c.whole_parameters, c.groups);
    EXPECT_NEAR(lr.Statistic, c.statistic, 1e-6) << "whole " << c.whole;
    EXPECT_EQ(lr.Df, c.df) << "whole " << c.whole;
    // The tolerance scales with p, so a tail near 0.00017 is held to the same relative accuracy as
    // one near 1.
    EXPECT_NEAR(lr.P, c.p, 1e-6 * c.p) << "whole " << c.whole;
  }
  EXPECT_TRUE(std::isnan(AndersenLikelihoodRatio(-5, 2, std::vector<GroupLikelihood>{{-5, 2}}).P));
}

// Data from the model, split at the median score: the groups' likelihoods
// together exceed the whole's, and the test keeps the model.
TEST(AndersenLikelihoodRatioTest, SplitOfModelData) {
  Workers workers(8);
  const std::vector<double> d = EvenDifficulties(8, -1.5, 1.5);
  const std::vector<std::string> rows = SimulateRasch(d, 600, 1.0, 9);
  std::vector<std::string> low, high;
  // With eight items, scores 0 to 4 go low and 5 to 8 high.
  for (const std::string& row : rows) {
    (std::count(row.begin(), row.end(), '1') <= 4 ? low : high).push_back(row);
  }
  auto fit = [&](const std::vector<std::string>& part) {
    const BruteStatistics s = StatisticsOf(part, d.size());
    return EstimateCml(workers, s.totals, s.counts);
  };
  const CmlEstimate whole = fit(rows), l = fit(low), h = fit(high);
  ASSERT_EQ(whole.NoEstimate, CmlNoEstimate::kNone);
  ASSERT_EQ(l.NoEstimate, CmlNoEstimate::kNone);
  ASSERT_EQ(h.NoEstimate, CmlNoEstimate::kNone);
  // Eight items leave 7 free parameters in each fit, so df is 7 + 7 - 7 = 7.
  const std::vector<GroupLikelihood> groups = {{l.LogLikelihood, 7}, {h.LogLikelihood, 7}};
  const LikelihoodRatio lr = AndersenLikelihoodRatio(whole.LogLikelihood, 7, groups);
  // The statistic is an absolute value and would hide a reversed sign, so the order is checked on
  // the likelihoods themselves.
  EXPECT_GT(l.LogLikelihood + h.LogLikelihood, whole.LogLikelihood);
  EXPECT_EQ(lr.Df, 7);
  EXPECT_GT(lr.P, 0.01) << "LR " << lr.Statistic;
}

}  // namespace
}  // namespace prox::testing
