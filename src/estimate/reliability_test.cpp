/*
 * Tests the reliability and alpha functions in two ways: on small cases whose fractions are worked
 * out by hand, and against independent figures. The separation is compared with eRm fixtures, one
 * entry per subject and again with equal entries merged into weights, which must make no
 * difference beyond rounding. Alpha is compared with a reference computed from randomly generated
 * answer matrices, some of whose items are marked inactive. ExpectValue lets one table hold
 * finite, infinite and missing expectations.
 */
#include "estimate/reliability.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/erm_fit_fixture.h"
#include "support/fit_reference.h"

namespace prox::testing {
namespace {

struct SeparationCase {
  const char* what;
  std::vector<WeightedMeasure> measures;
  double mean, sd, error_variance, reliability, separation;  // NaN: no value
};

// NaN equals nothing, itself included, and the difference of two infinities is NaN, so neither
// kind of expectation can be checked by a tolerance; each has its own branch.
void ExpectValue(double got, double want, const std::string& what) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
  } else if (std::isinf(want)) {
    EXPECT_EQ(got, want) << what;
  } else {
    EXPECT_NEAR(got, want, 1e-14) << what;
  }
}

const double kNaN = std::nan("");

// -1, 0, 0, 2 (0 twice) with SEs 1/2, 1/2, 1/2, 1: mean 1/4, squares 19/4,
// V = 19/12, E = (3/4 + 1) / 4 = 7/16, R = 1 - (7/16)(12/19) = 55/76,
// G = sqrt((55/76) / (21/76)) = sqrt(55/21).
// 0 and 1 with SE 1: V = 1/2 < E = 1, R = -1, G = 0.
// 0 and 1 with SE 0: R = 1, G infinite.
TEST(SeparationReliabilityTest, HandCheckedCases) {
  // A mean and an error variance need only one measure, so "one measure" still expects 1.5 and
  // 0.3^2 = 0.09 where sd, R and G have no value. "no spread" has an sd of 0 instead of NaN, yet R
  // and G are missing there too.
  const SeparationCase cases[] = {
      {"weighted",
       {{-1, 0.5, 1}, {0, 0.5, 2}, {2, 1, 1}},
       0.25,
       std::sqrt(19.0 / 12),
       7.0 / 16,
       55.0 / 76,
       std::sqrt(55.0 / 21)},
      {"error above spread", {{0, 1, 1}, {1, 1, 1}}, 0.5, std::sqrt(0.5), 1, -1, 0},
      {"no error", {{0, 0, 1}, {1, 0, 1}}, 0.5, std::sqrt(0.5), 0, 1, INFINITY},
      {"one measure", {{1.5, 0.3, 1}}, 1.5, kNaN, 0.09, kNaN, kNaN},
      {"no spread", {{1.5, 0.3, 2}, {1.5, 0.3, 1}}, 1.5, 0, 0.09, kNaN, kNaN},
      {"none", {}, kNaN, kNaN, kNaN, kNaN, kNaN},
  };
  for (const SeparationCase& c : cases) {
    const Separation s = SeparationReliability(c.measures);
    ExpectValue(s.Mean, c.mean, std::string(c.what) + " mean");
    ExpectValue(s.Sd, c.sd, std::string(c.what) + " sd");
    ExpectValue(s.ErrorVariance, c.error_variance, std::string(c.what) + " error");
    ExpectValue(s.Reliability, c.reliability, std::string(c.what) + " reliability");
    ExpectValue(s.SeparationIndex, c.separation, std::string(c.what) + " separation");
  }
}

// eRm's SepRel over the subjects it does not leave out as extreme, one by
// one, and again grouped by measure with weights.
void ExpectAsErmSepRel(const ErmFitReference& r, const std::string& name) {
  std::vector<WeightedMeasure> each;
  // The key holds the SE as well as the measure, so subjects merge only when both are exactly
  // equal. The map also sorts the entries, which changes the order of summation; the two lists may
  // therefore differ in the last bits.
  std::map<std::pair<double, double>, std::uint64_t> grouped;
  for (std::size_t i = 0; i < r.se.size(); ++i) {
    each.push_back({r.matrix.measures[i], r.se[i], 1});
    ++grouped[{r.matrix.measures[i], r.se[i]}];
  }
  std::vector<WeightedMeasure> weighted;
  for (const auto& [key, count] : grouped) weighted.push_back({key.first, key.second, count});
  for (const auto& [how, list] : {std::pair{"each", each}, {"grouped", weighted}}) {
    const Separation s = SeparationReliability(list);
    const std::string what = name + " " + how;
    EXPECT_NEAR(s.Reliability, r.sep_rel, 1e-12) << what;
    // A fixture may carry the reliability without its two parts, marked by NaN; then only the
    // ratio is compared. The reference spread is a variance, hence the squared Sd.
    if (!std::isnan(r.sep_ssd)) {
      EXPECT_NEAR(s.Sd * s.Sd, r.sep_ssd, 1e-12) << what;
      EXPECT_NEAR(s.ErrorVariance, r.sep_mse, 1e-12) << what;
    }
    EXPECT_NEAR(s.Reliability, ReferenceReliability(r.matrix.measures, r.se), 1e-12) << what;
    std::printf("%s: reliability %.9f (fixture %.9f), separation %.6f\n", what.c_str(),
                s.Reliability, r.sep_rel, s.SeparationIndex);
  }
}

TEST(SeparationReliabilityTest, AgreesWithErmSepRel) {
  for (const char* name : {"misfit_1000x5", "rasch_300x12"}) {
    ExpectAsErmSepRel(ReadFitFixture(name), name);
  }
  for (const char* name : {"a_misfit_1000x5", "b_100x30", "c_2000x50", "d_screened_500x20",
                           "e_small_300x10", "h_lr_left_out_150x12"}) {
    ExpectAsErmSepRel(ReadErmReference(name), name);
    ExpectAsErmSepRel(ReadErmReference(name, true), std::string(name) + " exact");
  }
}

// Scores 2, 1, 3, 0 on three items right for 3, 2 and 1 of the 4 subjects:
// V = 5/4, sum p q = 3/16 + 4/16 + 3/16 = 5/8, alpha = 3/2 (1 - 1/2) = 3/4.
// Two subjects with 1 and 2 of three items right, each item right for one
// of them: V = 1/4, sum p q = 3/4, alpha = 3/2 (1 - 3) = -3.
TEST(KuderRichardson20Test, HandCheckedCases) {
  // In the cases that yield a number both lists describe the same answers: 3 + 2 + 1 = 6 right by
  // item, and 0 + 1 + 2 + 3 = 6 by score. The one-item case returns before its counts are read.
  const struct {
    std::vector<std::uint64_t> right_by_item, subjects_by_score;
    double alpha;
  } cases[] = {
      {{3, 2, 1}, {1, 1, 1, 1}, 0.75},
      {{1, 1, 1}, {0, 1, 1, 0}, -3},
      {{2}, {1, 1}, kNaN},              // one item
      {{1, 1, 1}, {0, 3, 0, 0}, kNaN},  // no spread of scores
      {{0, 0}, {0, 0, 0}, kNaN},        // no subjects
  };
  for (const auto& c : cases) {
    std::string input = "right";
    for (auto r : c.right_by_item) input.append(" ").append(std::to_string(r));
    ExpectValue(KuderRichardson20(c.right_by_item, c.subjects_by_score), c.alpha, input);
  }
}

TEST(KuderRichardson20Test, AgreesWithCronbachsAlphaOfTheMatrix) {
  // The fixed seed makes a failing trial number repeatable with the same standard library.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0, 1), logit(-2, 2);
  for (int trial = 0; trial < 200; ++trial) {
    // Between 2 and 13 items and between 3 and 62 subjects.
    const std::size_t items = 2 + random() % 12, subjects = 3 + random() % 60;
    FitMatrix m;
    m.active.assign(items, true);
    // The first two items always stay, so k is at least 2 and alpha can lack a value only for want
    // of spread. Of the others about one in five is dropped.
    for (std::size_t j = 0; j < items; ++j) m.active[j] = j < 2 || unit(random) < 0.8;
    std::vector<std::uint64_t> by_score(items + 1, 0), right(items, 0);
    for (std::size_t i = 0; i < subjects; ++i) {
      const double ability = logit(random);
      std::string row(items, '0');
      std::size_t score = 0;
      for (std::size_t j = 0; j < items; ++j) {
        // Inactive items get answers too, which both computations must ignore. The chance of a
        // right answer falls with j: at ability 0, item 0 has 1 / (1 + e^-1), about 0.73.
        if (unit(random) < 1 / (1 + std::exp(-ability + 0.3 * j - 1))) row[j] = '1';
        if (m.active[j] && row[j] == '1') ++score;
      }
      m.rows.push_back(row);
      ++by_score[score];
    }
    std::vector<std::uint64_t> right_left;
    // Recounts the right answers from the rows, active items only, and closes the gaps so that the
    // list has k entries.
    for (std::size_t j = 0; j < items; ++j) {
      if (!m.active[j]) continue;
      right_left.push_back(0);
      for (const std::string& row : m.rows) right_left.back() += row[j] == '1';
    }
    // The tally was sized for all the items, but scores count active ones only, so the entries cut
    // off are all 0 and no subject is lost. The formula expects exactly k + 1 entries.
    by_score.resize(right_left.size() + 1);
    const double want = ReferenceCronbachAlpha(m);
    const double got = KuderRichardson20(right_left, by_score);
    const std::string input = "trial " + std::to_string(trial);
    // Where the scores do not vary, a plain division by the variance can give NaN or an infinity;
    // KuderRichardson20 answers NaN in either case.
    if (std::isnan(want) || std::isinf(want)) {
      EXPECT_TRUE(std::isnan(got)) << input;
    } else {
      EXPECT_NEAR(got, want, 1e-11) << input;
    }
  }
}

}  // namespace
}  // namespace prox::testing
