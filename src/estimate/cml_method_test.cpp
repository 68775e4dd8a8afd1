#include "estimate/cml_method.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
#include "estimate/person_measures.h"
#include "support/hand_built.h"

namespace prox {
namespace {

using testing::kScreenedRows;
using testing::PatternSetOf;

// On kScreenedRows items 4 and 5 are set aside; on items 1 to 3 the five
// subjects of score 1 or 2 give the totals 3, 2, 2, and the scores 0..3
// occur 1, 3, 2, 1 times.
TEST(CmlMethodTest, EstimatesFromTheStatisticsOfTheItemsLeft) {
  MemoryBudget memory;
  NoProgress meter;
  Workers workers(8);
  const PatternSet set = PatternSetOf(5, kScreenedRows);
  const CmlMethod m = EstimateCmlMethod(workers, memory, meter, set, ScreenItems(workers, set));
  ASSERT_TRUE(m.Estimates);
  const std::vector<std::uint32_t> totals = {3, 2, 2}, counts = {1, 3, 2, 1};
  const CmlEstimate want = EstimateCml(workers, totals, counts);
  ASSERT_EQ(want.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_EQ(m.Whole.LogLikelihood, want.LogLikelihood);
  const MethodEstimates& e = *m.Estimates;
  for (std::uint32_t j = 1; j <= 3; ++j) {
    EXPECT_EQ(e.Difficulty[j], want.Difficulty[j - 1]) << "item " << j;
    EXPECT_EQ(e.DifficultySe[j], want.Se[j - 1]) << "item " << j;
  }
  EXPECT_TRUE(std::isnan(e.Difficulty[4]) && std::isnan(e.DifficultySe[5]));
  const std::vector<ScoreMeasure> scores = MeasureScores(workers, want.Difficulty);
  ASSERT_EQ(e.ScoreMeasure.size(), 4u);
  for (std::size_t r = 0; r <= 3; ++r) {
    const bool extreme = r == 0 || r == 3;
    EXPECT_EQ(e.ScoreMeasure[r], extreme ? scores[r].Wle : scores[r].Ml) << "score " << r;
    EXPECT_EQ(e.ScoreSe[r], extreme ? scores[r].WleSe : scores[r].MlSe) << "score " << r;
    EXPECT_EQ(e.ScoreWle[r], scores[r].Wle) << "score " << r;
  }
}

// The analysed scores 1, 1, 0, 3, 2, 2, 1 have the median 1: the low group
// is the four subjects of 10010, 01010, 00010, 10010, none right on item 3,
// which leaves the test. On items 1 and 2 every informative subject scores
// 1, so the conditional likelihood is binomial: log L = s1 log(s1/n) +
// s2 log(s2/n), with the totals 3, 2 in the whole, 2, 1 in the low group
// and 1, 1 in the high group.
TEST(CmlMethodTest, AndersenTestLeavesOutAnItemAGroupHasAllWrong) {
  MemoryBudget memory;
  NoProgress meter;
  Workers workers(8);
  const PatternSet set = PatternSetOf(5, kScreenedRows);
  const CmlMethod m = EstimateCmlMethod(workers, memory, meter, set, ScreenItems(workers, set));
  ASSERT_TRUE(m.LikelihoodRatio);
  const AndersenTest& t = *m.LikelihoodRatio;
  EXPECT_EQ(t.Median, 1);
  EXPECT_EQ(t.Low, 4u);
  EXPECT_EQ(t.High, 3u);
  EXPECT_EQ(t.ItemsLeftOut, std::vector<std::uint32_t>{3});
  EXPECT_EQ(t.ItemsKept, 2u);
  ASSERT_EQ(t.NoEstimate, CmlNoEstimate::kNone);
  const auto binomial = [](double s1, double s2) {
    const double n = s1 + s2;
    return s1 * std::log(s1 / n) + s2 * std::log(s2 / n);
  };
  EXPECT_NEAR(t.LogLikelihoodWhole, binomial(3, 2), 1e-12);
  EXPECT_NEAR(t.LogLikelihoodLow, binomial(2, 1), 1e-12);
  EXPECT_NEAR(t.LogLikelihoodHigh, binomial(1, 1), 1e-12);
  EXPECT_NEAR(t.Test.Statistic, 2 * (binomial(2, 1) + binomial(1, 1) - binomial(3, 2)), 1e-12);
  EXPECT_EQ(t.Test.Df, 1);
}

// Three subjects set aside all right join the median: the scores 0, 1, 1,
// 1, 2, 2, 3, 3, 3, 3 have the median 2, the high group is the four of
// score 3, right on every item, and no item is left for the test.
TEST(CmlMethodTest, SubjectsSetAsideCountInTheSplit) {
  MemoryBudget memory;
  NoProgress meter;
  Workers workers(8);
  PatternSet set = PatternSetOf(5, kScreenedRows);
  set.SubjectCount += 3;
  set.AllRightCodes = " 8 9 10";
  set.AllRightCount = 3;
  const CmlMethod m = EstimateCmlMethod(workers, memory, meter, set, ScreenItems(workers, set));
  ASSERT_TRUE(m.LikelihoodRatio);
  EXPECT_EQ(m.LikelihoodRatio->Median, 2);
  EXPECT_EQ(m.LikelihoodRatio->Low, 6u);
  EXPECT_EQ(m.LikelihoodRatio->High, 4u);
  EXPECT_EQ(m.LikelihoodRatio->ItemsLeftOut, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(m.LikelihoodRatio->NoEstimate, CmlNoEstimate::kTooFewItems);
}

TEST(CmlMethodTest, NoEstimateSaysWhichItemOfTheRun) {
  MemoryBudget memory;
  NoProgress meter;
  Workers workers(8);
  struct Case {
    std::vector<std::string> rows;
    CmlNoEstimate reason;
    std::uint32_t item;
  } cases[] = {
      // Whoever is right on item 3 or 4 is right on items 1 and 2.
      {{"1110", "1101", "1000", "0100", "1100"}, CmlNoEstimate::kNoFiniteMaximum, 0},
      // Item 1 set aside (all wrong); item 4 right only for 0111, extreme on items 2-4.
      {{"0100", "0010", "0110", "0111"}, CmlNoEstimate::kItemNoneRight, 4},
  };
  for (const Case& c : cases) {
    const PatternSet set = PatternSetOf(4, c.rows);
    const CmlMethod m = EstimateCmlMethod(workers, memory, meter, set, ScreenItems(workers, set));
    EXPECT_EQ(m.Whole.NoEstimate, c.reason) << c.rows[0];
    EXPECT_FALSE(m.Estimates || m.LikelihoodRatio) << c.rows[0];
    EXPECT_EQ(m.NoEstimateItem, c.item) << c.rows[0];
  }
}

// The matrices of k items are charged to the memory budget before they are
// made: without room for them the estimation is run-time error 203.
TEST(CmlMethodTest, MatricesPastTheBudgetRaise203) {
  Workers workers(8);
  const PatternSet set = PatternSetOf(5, kScreenedRows);  // three items left
  MemoryBudget memory(4 * sizeof(double) * 3 * 3 - 1);
  NoProgress meter;
  std::string raised;
  try {
    EstimateCmlMethod(workers, memory, meter, set, ScreenItems(workers, set));
  } catch (const RuntimeError& error) {
    raised = error.what();
  }
  EXPECT_EQ(raised, "Runtime error 203 at 0003:0010.");
  EXPECT_EQ(memory.Charged(), 0u);
}

}  // namespace
}  // namespace prox
