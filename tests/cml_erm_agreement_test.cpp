// The CML estimation, the person measures and Andersen's LR test against
// eRm's results on the reference data sets of tests/fixtures/erm: the
// sufficient statistics are computed here from each data file, with the
// screening and the exclusions the README there describes.
//
// Two references: the exact maximum the fixture script computed beside eRm
// (the `_exact` columns), met to 1e-9 (1e-7 for the standard errors, which
// the script took from a numerical Hessian), and eRm's own numbers, met
// within eRm's distance from the exact ones (up to 2.7e-4 for a standard
// error, 2.4e-4 for the LR statistic).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/estimate_cml.h"
#include "estimate/likelihood_ratio.h"
#include "estimate/person_measures.h"
#include "support/erm_fixture.h"

namespace prox::testing {
namespace {

const std::string kFixtures = std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/";

// The answers of the chosen items only.
std::vector<std::string> Keep(const std::vector<std::string>& rows,
                              const std::vector<std::size_t>& items) {
  std::vector<std::string> kept;
  for (const std::string& row : rows) {
    std::string k;
    for (std::size_t i : items) k += row[i];
    kept.push_back(k);
  }
  return kept;
}

std::size_t Score(const std::string& row) { return std::count(row.begin(), row.end(), '1'); }

struct Statistics {
  std::vector<std::uint32_t> totals, counts;
};

// Every row counts in n_r; the totals over the rows not extreme.
Statistics StatisticsOf(const std::vector<std::string>& rows) {
  const std::size_t k = rows.empty() ? 0 : rows[0].size();
  Statistics s{std::vector<std::uint32_t>(k, 0), std::vector<std::uint32_t>(k + 1, 0)};
  for (const std::string& row : rows) {
    const std::size_t r = Score(row);
    ++s.counts[r];
    if (r == 0 || r == k) continue;
    for (std::size_t i = 0; i < k; ++i) s.totals[i] += row[i] == '1';
  }
  return s;
}

CmlEstimate Fit(const std::vector<std::string>& rows, const CmlOptions& options = {}) {
  Workers workers(8);
  const Statistics s = StatisticsOf(rows);
  return EstimateCml(workers, s.totals, s.counts, options);
}

// The program's screening: items all or none right among the subjects whose
// raw score is strictly between 0 and the number of items.
std::vector<std::size_t> ItemsLeft(const std::vector<std::string>& rows) {
  const std::size_t items = rows[0].size();
  std::vector<std::size_t> right(items, 0), left;
  std::size_t valid = 0;
  for (const std::string& row : rows) {
    const std::size_t r = Score(row);
    if (r == 0 || r == items) continue;
    ++valid;
    for (std::size_t i = 0; i < items; ++i) right[i] += row[i] == '1';
  }
  for (std::size_t i = 0; i < items; ++i) {
    if (right[i] > 0 && right[i] < valid) left.push_back(i);
  }
  return left;
}

double Median(std::vector<std::size_t> scores) {
  std::sort(scores.begin(), scores.end());
  const std::size_t n = scores.size();
  return n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
}

struct LrResult {
  LikelihoodRatio lr;
  double low = 0, high = 0, whole = 0;
};

// eRm's LRtest with the median split: an item that a group has all wrong or
// all right (its extreme rows counted) leaves the test, in both groups and
// in the whole, which is estimated again without it.
LrResult AndersenTest(const std::vector<std::string>& rows) {
  std::vector<std::size_t> scores;
  for (const std::string& row : rows) scores.push_back(Score(row));
  const double median = Median(scores);
  std::vector<std::string> low, high;
  for (std::size_t v = 0; v < rows.size(); ++v)
    (scores[v] <= median ? low : high).push_back(rows[v]);
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < rows[0].size(); ++i) {
    bool degenerate = false;
    for (const auto* group : {&low, &high}) {
      std::size_t right = 0;
      for (const std::string& row : *group) right += row[i] == '1';
      degenerate = degenerate || right == 0 || right == group->size();
    }
    if (!degenerate) kept.push_back(i);
  }
  const CmlEstimate whole = Fit(Keep(rows, kept)), l = Fit(Keep(low, kept)),
                    h = Fit(Keep(high, kept));
  const int parameters = static_cast<int>(kept.size()) - 1;
  const std::vector<GroupLikelihood> groups = {{l.LogLikelihood, parameters},
                                               {h.LogLikelihood, parameters}};
  return {AndersenLikelihoodRatio(whole.LogLikelihood, parameters, groups), l.LogLikelihood,
          h.LogLikelihood, whole.LogLikelihood};
}

struct Worst {
  double value = 0;
  void Add(double got, double want) {
    if (!std::isnan(want)) value = std::max(value, std::abs(got - want));
  }
};

class ErmAgreementTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ErmAgreementTest, DifficultiesErrorsAbilitiesAndLrTest) {
  Workers workers(8);
  const std::string name = GetParam();
  const std::string data = kFixtures + name + (name == "f_10000x100" ? ".dat.gz" : ".dat");
  const std::vector<std::string> rows = ReadAnswers(data);
  const CsvTable items = ReadCsv(kFixtures + name + "_items.csv");
  const CsvTable scores = ReadCsv(kFixtures + name + "_scores.csv");
  auto summary = ReadSummary(kFixtures + name + "_summary.csv");
  ASSERT_EQ(std::to_string(rows.size()), summary["subjects"]) << name;

  const std::vector<std::size_t> left = ItemsLeft(rows);
  std::vector<std::size_t> estimated;
  for (std::size_t i = 0; i < items.rows.size(); ++i) {
    if (items.rows[i].at("status") == "estimated") estimated.push_back(i);
  }
  ASSERT_EQ(left, estimated) << name << ": the items set aside";

  const CmlEstimate e = Fit(Keep(rows, left));
  ASSERT_EQ(e.NoEstimate, CmlNoEstimate::kNone) << name;
  Worst d_exact, se_exact, d_erm, se_erm;
  for (std::size_t j = 0; j < left.size(); ++j) {
    d_exact.Add(e.Difficulty[j], items.Number(left[j], "difficulty_exact"));
    se_exact.Add(e.Se[j], items.Number(left[j], "se_exact"));
    d_erm.Add(e.Difficulty[j], items.Number(left[j], "difficulty"));
    se_erm.Add(e.Se[j], items.Number(left[j], "se"));
  }
  EXPECT_LT(d_exact.value, 1e-9) << name;
  // The script's exact errors come from a Hessian by central differences.
  EXPECT_LT(se_exact.value, 1e-7) << name;
  EXPECT_LT(d_erm.value, 1e-4) << name;
  EXPECT_LT(se_erm.value, 5e-4) << name;
  EXPECT_NEAR(e.LogLikelihood, std::stod(summary["loglik_exact"]), 1e-7) << name;

  const std::vector<ScoreMeasure> m = MeasureScores(workers, e.Difficulty);
  ASSERT_EQ(m.size(), scores.rows.size()) << name;
  Worst ml_exact, ml_se_exact, wle, wle_se, ml_erm;
  for (std::size_t r = 0; r < m.size(); ++r) {
    if (r > 0 && r + 1 < m.size()) {
      ml_exact.Add(m[r].Ml, scores.Number(r, "theta_exact"));
      ml_se_exact.Add(m[r].MlSe, scores.Number(r, "se_exact"));
      ml_erm.Add(m[r].Ml, scores.Number(r, "theta"));
    }
    wle.Add(m[r].Wle, scores.Number(r, "wle"));
    wle_se.Add(m[r].WleSe, scores.Number(r, "wle_se"));
  }
  EXPECT_LT(ml_exact.value, 1e-9) << name;
  EXPECT_LT(ml_se_exact.value, 1e-9) << name;
  EXPECT_LT(wle.value, 1e-9) << name;
  EXPECT_LT(wle_se.value, 1e-9) << name;

  const LrResult lr = AndersenTest(rows);
  EXPECT_NEAR(lr.lr.Statistic, std::stod(summary["lr"]), 1e-3) << name;
  EXPECT_EQ(std::to_string(lr.lr.Df), summary["lr_df"]) << name;
  EXPECT_NEAR(lr.lr.P, std::stod(summary["lr_p_upper"]), 1e-4) << name;

  std::printf(
      "%-22s difficulty %.1e (eRm %.1e)  se %.1e (eRm %.1e)  ML %.1e (eRm %.1e)  ML se %.1e  "
      "WLE %.1e  WLE se %.1e  LR %.1e  iterations %d\n",
      name.c_str(), d_exact.value, d_erm.value, se_exact.value, se_erm.value, ml_exact.value,
      ml_erm.value, ml_se_exact.value, wle.value, wle_se.value,
      std::abs(lr.lr.Statistic - std::stod(summary["lr"])), e.Iterations);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ErmAgreementTest,
                         ::testing::Values("a_misfit_1000x5", "b_100x30", "c_2000x50",
                                           "d_screened_500x20", "e_small_300x10", "f_10000x100",
                                           "h_lr_left_out_150x12"));

}  // namespace
}  // namespace prox::testing
