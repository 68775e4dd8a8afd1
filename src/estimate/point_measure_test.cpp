/*
 * Checks PointMeasureCorrelations against a worked example, inputs without spread, a
 * subject-by-subject reference on random answers, and values from R. The small tests build their
 * patterns by hand from bit sets; the larger ones let FitPatterns make them from a matrix of
 * answers. Items are numbered from 1 in the bit sets but from 0 in the result.
 */
#include "estimate/point_measure.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/bit_set.h"
#include "base/parallel.h"
#include "support/erm_fit_fixture.h"
#include "support/fit_patterns.h"
#include "support/fit_reference.h"

namespace prox::testing {
namespace {

// Patterns 011 at measure -1 (once), 111 at 0 (twice), 101 at 2 (once): four
// subjects, mean measure 1/4, deviations -5/4, -1/4, -1/4, 7/4, sum of
// squares 19/4. Item 1, answered 0 1 1 1: sum x (m - M) = 5/4, R = 3 and
// R (N - R) / N = 3/4, so r = (5/4) / sqrt(19/4 * 3/4) = 5 / sqrt(57).
// Item 2, answered 1 1 1 0: -7/4 and r = -7 / sqrt(57). Item 3 is right for
// all: no value.
TEST(PointMeasureTest, HandCheckedThreePatterns) {
  Workers workers(8);
  std::vector<BitSet> bits(3, BitSet(3));
  for (const auto& [pattern, item] :
       {std::pair{0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}) {
    bits[pattern].BitsSet(item);
  }
  // Each entry holds the answers with the bit number of the first item (1), then the number of
  // subjects, then their measure.
  const std::vector<FitPattern> patterns = {
      {{bits[0], 1}, 1, -1.0}, {{bits[1], 1}, 2, 0.0}, {{bits[2], 1}, 1, 2.0}};
  const std::vector<double> r = PointMeasureCorrelations(workers, patterns, 3);
  ASSERT_EQ(r.size(), 3u);
  // Both values lie between 1/2 and 1 in size, where doubles are about 1.1e-16 apart, so the
  // tolerance leaves roughly nine such steps.
  EXPECT_NEAR(r[0], 5 / std::sqrt(57.0), 1e-15);
  EXPECT_NEAR(r[1], -7 / std::sqrt(57.0), 1e-15);
  // All four subjects are right, so R (N - R) / N = 4 * 0 / 4 = 0 and the denominator vanishes.
  EXPECT_TRUE(std::isnan(r[2]));
}

TEST(PointMeasureTest, NoValueWithoutSpread) {
  Workers workers(8);
  BitSet a(2), b(2);
  a.BitsSet(1);
  b.BitsSet(2);
  // The answers do vary (item 1 is right for 3 of 4), but both measures are 0.5. The mean is then
  // exactly 0.5 and the sum of squares exactly 0, which gives NaN.
  const std::vector<FitPattern> same = {{{a, 1}, 3, 0.5}, {{b, 1}, 1, 0.5}};
  for (double r : PointMeasureCorrelations(workers, same, 2)) EXPECT_TRUE(std::isnan(r));
  // With no patterns the function returns before dividing by the number of subjects, still with
  // one entry per item.
  EXPECT_EQ(PointMeasureCorrelations(workers, std::span<const FitPattern>(), 2).size(), 2u);
}

TEST(PointMeasureTest, AgreesWithPearsonSubjectBySubject) {
  Workers workers(8);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1), logit(-3, 3);
  for (int trial = 0; trial < 200; ++trial) {
    const std::size_t items = 1 + random() % 20, subjects = 3 + random() % 100;
    FitMatrix m;
    m.difficulty.assign(items, 0);
    m.active.assign(items, true);
    // One measure for each raw score 0..items, so subjects with identical answers also share a
    // measure.
    std::vector<double> by_score(items + 1);
    for (double& b : by_score) b = logit(random);
    for (std::size_t i = 0; i < subjects; ++i) {
      std::string row(items, '0');
      // With only 3 subjects, an item is right for all or wrong for all with chance 0.6^3 + 0.4^3
      // = 0.28, so small trials also reach the case without a value.
      for (char& c : row) c = unit(random) < 0.6 ? '1' : '0';
      m.rows.push_back(row);
      m.measures.push_back(by_score[std::count(row.begin(), row.end(), '1')]);
    }
    const FitPatterns grouped(m, true);
    const std::vector<double> r = PointMeasureCorrelations(workers, grouped.patterns(), items);
    for (std::size_t j = 0; j < items; ++j) {
      const double want = ReferencePointMeasure(m, j);
      const std::string input = "trial " + std::to_string(trial) + ", item " + std::to_string(j);
      // Both sides must agree on which items have no value, since a tolerance cannot compare NaN.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(r[j])) << input;
      } else {
        EXPECT_NEAR(r[j], want, 1e-12) << input;
      }
    }
  }
}

// R's cor() of each item's answers with eRm's measures, over the subjects
// eRm fits.
TEST(PointMeasureTest, AgreesWithRsCor) {
  Workers workers(8);
  for (const char* name : {"misfit_1000x5", "rasch_300x12"}) {
    const ErmFitReference r = ReadFitFixture(name);
    const FitPatterns grouped(r.matrix, true);
    const std::vector<double> got =
        PointMeasureCorrelations(workers, grouped.patterns(), r.matrix.difficulty.size());
    const std::vector<double> want =
        ReadCsvColumns(FixturePath("fit", name) + "_items.csv").at("ptmeasure");
    // The fixture's column sets the length of the loop, so it must not have more rows than the
    // matrix has items.
    for (std::size_t j = 0; j < want.size(); ++j) {
      EXPECT_NEAR(got[j], want[j], 1e-12) << name << " item " << j + 1;
    }
  }
}

}  // namespace
}  // namespace prox::testing
