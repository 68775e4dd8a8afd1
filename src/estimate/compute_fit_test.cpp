#include "estimate/compute_fit.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "estimate/estimate_prox.h"
#include "support/compute_fit_reference.h"
#include "support/hand_built.h"
#include "support/pattern_key.h"
#include "support/prox_reference.h"

namespace prox::testing {
namespace {

std::string Four(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", x);
  return text;
}

using FitOutcome = std::variant<FitStatistics, NoEstimate>;

TEST(ComputeFitTest, TwoItemExampleCountsEachPatternOnce) {
  MemoryBudget memory;
  Workers workers(8);
  const PatternSet set = PatternSetOf(2, Patterns{{"10", 3}, {"01", 1}});
  const FitOutcome outcome = ComputeFit(workers, memory, set, EstimatesOf(set));
  const FitStatistics* fit = std::get_if<FitStatistics>(&outcome);
  ASSERT_NE(fit, nullptr);
  // Position 1 (01) adds 3 to both items, position 2 (10) adds 1/3.
  EXPECT_EQ(Four(fit->PatternChi[1]), "6.0000");
  EXPECT_EQ(Four(fit->PatternChi[2]), "0.6667");
  EXPECT_EQ(Four(fit->ItemChi[1]), "3.3333");
  EXPECT_EQ(Four(fit->ItemChi[2]), "3.3333");
}

TEST(ComputeFitTest, ThreeItemExample) {
  MemoryBudget memory;
  Workers workers(8);
  const PatternSet set = PatternSetOf(3, Patterns{{"100", 2}, {"010", 1}, {"110", 1}, {"011", 1}});
  const FitOutcome outcome = ComputeFit(workers, memory, set, EstimatesOf(set));
  const FitStatistics* fit = std::get_if<FitStatistics>(&outcome);
  ASSERT_NE(fit, nullptr);
  const char* item_chi[] = {"6.8301", "2.4630", "2.4936"};
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(Four(fit->ItemChi[j]), item_chi[j - 1]) << "item " << j;
  // The list in the order 010, 100, 011, 110.
  const char* pattern_chi[] = {"2.1373", "2.1373", "6.4791", "1.0329"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Four(fit->PatternChi[i]), pattern_chi[i - 1]) << "position " << i;
  }
}

// Screened-out items add nothing; patterns extreme on the items left are fit
// at their adjusted measure.
TEST(ComputeFitTest, AgreesWithTheFormulasOnRandomData) {
  MemoryBudget memory;
  Workers workers(8);
  std::mt19937 random(77);
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint32_t items = 2 + random() % 8;
    const std::uint32_t subjects = 2 + random() % 30;
    const std::vector<std::string> rows = RandomRows(random, items, subjects);
    const ProxReference ref = EvaluateProx(rows, items);
    if (!ref.estimated) continue;
    const PatternSet set = PatternSetOf(items, rows);
    const FitOutcome outcome = ComputeFit(workers, memory, set, EstimatesOf(set));
    const FitStatistics* fit = std::get_if<FitStatistics>(&outcome);
    ASSERT_NE(fit, nullptr) << "trial " << trial;
    for (std::uint32_t j = 1; j <= items; ++j) {
      EXPECT_NEAR(fit->ItemChi[j], ref.item_chi[j - 1], 1e-9 * (1 + ref.item_chi[j - 1]))
          << "trial " << trial << " item " << j;
    }
    std::size_t i = 0;
    for (const PatternNode& node : set.PatternList) {
      const double want = ref.pattern_chi.at(ResponseString(node.Responses, items));
      ++i;
      EXPECT_NEAR(fit->PatternChi[i], want, 1e-9 * (1 + want))
          << "trial " << trial << " position " << i;
    }
  }
}

// Every total the same to the last bit as the plain reference's; "" when
// they are, the first difference otherwise.
std::string FirstDifference(Workers& workers, const PatternSet& set, const ProxEstimates& e) {
  MemoryBudget memory;
  const FitOutcome outcome = ComputeFit(workers, memory, set, e);
  const FitOutcome reference = ReferenceComputeFit(set, e);
  const FitStatistics* fit = std::get_if<FitStatistics>(&outcome);
  const FitStatistics* want = std::get_if<FitStatistics>(&reference);
  if (fit == nullptr || want == nullptr) return fit == want ? "" : "one of them has no fit";
  char text[128];
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (fit->ItemChi[j] == want->ItemChi[j]) continue;
    std::snprintf(text, sizeof text, "ItemChi[%u] %a, reference %a", j, fit->ItemChi[j],
                  want->ItemChi[j]);
    return text;
  }
  for (std::size_t i = 1; i <= set.PatternList.size(); ++i) {
    if (fit->PatternChi[i] == want->PatternChi[i]) continue;
    std::snprintf(text, sizeof text, "PatternChi[%zu] %a, reference %a", i, fit->PatternChi[i],
                  want->PatternChi[i]);
    return text;
  }
  return "";
}

// Rows whose items r = 1..items-1 are right at scattered places: one
// pattern per score, a run and a row of terms for every position.
std::vector<std::string> OnePatternPerScore(std::uint32_t items) {
  std::vector<std::string> rows;
  for (std::uint32_t r = 1; r < items; ++r) {
    std::string row(items, '0');
    for (std::uint32_t k = 0; k < r; ++k) row[(k * 7919 + r) % items] = '1';
    rows.push_back(row);
  }
  return rows;
}

// The totals are summed in parallel pieces, eight patterns or four items at
// a time, a segment of runs of equal scores after the other, with few or
// many items and scores and items screened out among many; every total
// must be the reference's to the last bit, on any number of threads.
TEST(ComputeFitTest, SameBitsAsThePlainReferenceOnAnyNumberOfThreads) {
  struct Case {
    std::uint32_t items, subjects;
    bool distinct_scores;
    std::uint32_t screened;  // items answered right by everyone, every 7th from item 3
  } cases[] = {{60, 5000, false, 0},   {300, 3000, false, 0}, {130, 4000, false, 5},
               {67, 900, false, 9},    {2600, 0, true, 0},    {5, 300, false, 0},
               {1000, 2000, false, 40}};
  for (const Case& c : cases) {
    std::mt19937 random(c.items);
    std::vector<std::string> rows =
        c.distinct_scores ? OnePatternPerScore(c.items) : RandomRows(random, c.items, c.subjects);
    for (std::uint32_t s = 0; s < c.screened; ++s) {
      for (std::string& row : rows) row[2 + 7 * s] = '1';
    }
    const PatternSet set = PatternSetOf(c.items, rows);
    const ProxEstimates e = EstimatesOf(set);
    ASSERT_FALSE(::testing::Test::HasFailure()) << c.items << " items";
    EXPECT_LE(e.Screening.ActiveItemCount, c.items - c.screened) << c.items << " items";
    for (std::size_t threads : {1, 2, 3, 8}) {
      Workers workers(threads);
      EXPECT_EQ(FirstDifference(workers, set, e), "")
          << c.items << " items, " << set.PatternList.size() << " patterns, " << threads
          << " threads";
    }
  }
}

// Small sets, many with items screened out (answered alike by everyone), so
// that the analysed score is not the raw score: the totals are those of the
// plain reference, bit for bit.
TEST(ComputeFitTest, SameBitsAsThePlainReferenceWithItemsScreenedOut) {
  Workers workers(8);
  std::mt19937 random(2026);
  int screened = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::uint32_t items = 2 + random() % 8;
    const std::uint32_t subjects = 2 + random() % 30;
    const std::vector<std::string> rows = RandomRows(random, items, subjects);
    if (!EvaluateProx(rows, items).estimated) continue;
    const PatternSet set = PatternSetOf(items, rows);
    const ProxEstimates e = EstimatesOf(set);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "trial " << trial;
    screened += e.Screening.ActiveItemCount < items;
    EXPECT_EQ(FirstDifference(workers, set, e), "") << "trial " << trial;
  }
  EXPECT_GT(screened, 0) << "no trial had an item screened out";
}

// Estimates built by hand for a set without patterns: every total is 0.
TEST(ComputeFitTest, EmptyListLeavesTotalsAtZero) {
  MemoryBudget memory;
  Workers workers(8);
  const PatternSet empty = PatternSetOf(3, Patterns{});
  ProxEstimates e;
  e.Screening.ActiveItems = BitSet(3);
  for (std::uint32_t j = 1; j <= 3; ++j) e.Screening.ActiveItems.BitsSet(j);
  e.Screening.ActiveItemCount = 3;
  e.Delta.assign(4, 0.0);
  e.Beta.assign(4, 0.0);
  const FitOutcome outcome = ComputeFit(workers, memory, empty, e);
  const FitStatistics* fit = std::get_if<FitStatistics>(&outcome);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->ItemChi, std::vector<double>(4, 0.0));
  EXPECT_EQ(fit->PatternChi, std::vector<double>(1, 0.0));
}

// A residual beyond the doubles (estimates of some hundreds of logits, from
// expansion factors near their pole) turns into the no-estimate notice.
TEST(ComputeFitTest, TotalBeyondTheDoublesIsNoEstimate) {
  MemoryBudget memory;
  Workers workers(8);
  const PatternSet set = PatternSetOf(2, Patterns{{"10", 1}, {"01", 1}});
  ProxEstimates e = EstimatesOf(set);
  e.Delta = {0, 800, -800};
  const FitOutcome outcome = ComputeFit(workers, memory, set, e);
  const NoEstimate* reason = std::get_if<NoEstimate>(&outcome);
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(*reason, NoEstimate::kNotFinite);
}

// The rows of terms are charged to the memory budget: with less than a row
// of it the fit is run-time error 203, on one thread or on several.
TEST(ComputeFitTest, RowsPastTheBudgetRaise203) {
  Workers workers(8);
  std::mt19937 random(99);
  for (const std::uint32_t items : {4u, 2000u}) {
    const PatternSet set = PatternSetOf(items, RandomRows(random, items, 300));
    const ProxEstimates e = EstimatesOf(set);
    ASSERT_FALSE(HasFailure());
    MemoryBudget memory(sizeof(double) * items);
    std::string raised;
    try {
      ComputeFit(workers, memory, set, e);
    } catch (const RuntimeError& error) {
      raised = error.what();
    }
    EXPECT_EQ(raised, "Runtime error 203 at 0003:0010.") << items << " items";
    EXPECT_EQ(memory.Charged(), 0u) << items << " items";
  }
}

}  // namespace
}  // namespace prox::testing
