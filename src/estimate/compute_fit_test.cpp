#include "estimate/compute_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include <random>

#include "estimate/estimate_prox.h"
#include "support/fake_run.h"
#include "support/prox_reference.h"
#include "report/number_format.h"

namespace prox::testing {
namespace {

std::string Four(double x) { return FormatReal(x, 0, 4); }

TEST(ComputeFitTest, TwoItemExampleCountsEachPatternOnce) {
  FakeRun f(2, 4);
  f.Add("10", 3);
  f.Add("01", 1);
  EstimateProx(f.run);
  ComputeFit(f.run);
  // Position 1 (01) adds 3 to both items, position 2 (10) adds 1/3.
  EXPECT_EQ(Four(f.run.PatternChi[1]), "6.0000");
  EXPECT_EQ(Four(f.run.PatternChi[2]), "0.6667");
  EXPECT_EQ(Four(f.run.ItemChi[1]), "3.3333");
  EXPECT_EQ(Four(f.run.ItemChi[2]), "3.3333");
}

TEST(ComputeFitTest, ThreeItemExample) {
  FakeRun f(3, 5);
  f.Add("100", 2);
  f.Add("010", 1);
  f.Add("110", 1);
  f.Add("011", 1);
  EstimateProx(f.run);
  ComputeFit(f.run);
  const char* item_chi[] = {"6.8301", "2.4630", "2.4936"};
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(Four(f.run.ItemChi[j]), item_chi[j - 1]) << "item " << j;
  // The list in the order 010, 100, 011, 110.
  const char* pattern_chi[] = {"2.1373", "2.1373", "6.4791", "1.0329"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Four(f.run.PatternChi[i]), pattern_chi[i - 1]) << "position " << i;
  }
}

// Screened-out items add nothing; patterns extreme on the items left are fit
// at their adjusted measure.
TEST(ComputeFitTest, AgreesWithTheFormulasOnRandomData) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint32_t items = 2 + random() % 8;
    const std::uint32_t subjects = 2 + random() % 30;
    const std::vector<std::string> rows = RandomRows(random, items, subjects);
    FakeRun f(items, subjects);
    f.AddAll(rows);
    EstimateProx(f.run);
    ComputeFit(f.run);
    const ProxReference ref = EvaluateProx(rows, items);
    if (!ref.estimated) continue;
    ASSERT_EQ(f.run.NoEstimate, 0u) << "trial " << trial;
    for (std::uint32_t j = 1; j <= items; ++j) {
      EXPECT_NEAR(f.run.ItemChi[j], ref.item_chi[j - 1], 1e-9 * (1 + ref.item_chi[j - 1]))
          << "trial " << trial << " item " << j;
    }
    std::size_t i = 0;
    for (const PatternNode& node : f.run.PatternList) {
      const double want = ref.pattern_chi.at(ResponseString(node.Responses, items));
      ++i;
      EXPECT_NEAR(f.run.PatternChi[i], want, 1e-9 * (1 + want)) << "trial " << trial << " position " << i;
    }
  }
}

// The fit as plainly written: pattern by pattern in list order, item by item,
// every term computed where it is used and added to both totals at once.
void SerialFit(const Run& run, std::vector<double>& item_chi, std::vector<double>& pattern_chi) {
  item_chi.assign(run.ItemCount + 1, 0.0);
  pattern_chi.assign(run.PatternList.size() + 1, 0.0);
  std::size_t i = 0;
  for (const PatternNode& node : run.PatternList) {
    ++i;
    const long double beta = run.Beta[AnalysedScore(run, node)];
    for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
      if (run.ItemActive[j] == 0) continue;
      const long double delta = run.Delta[j];
      const double t = static_cast<double>(node.Responses.IsSet(j) ? std::exp(delta - beta)
                                                                   : std::exp(beta - delta));
      item_chi[j] = static_cast<double>(item_chi[j] + static_cast<long double>(t));
      pattern_chi[i] = static_cast<double>(pattern_chi[i] + static_cast<long double>(t));
    }
  }
}

// The totals are summed in parallel pieces and from a table of terms, or,
// with many items and many scores, term by term; either way every total
// must be the same to the last bit as the plain serial sum.
TEST(ComputeFitTest, SameBitsAsThePlainSerialSum) {
  struct Case {
    std::uint32_t items, subjects;
    bool distinct_scores;  // one pattern per score: a table too large to keep
  } cases[] = {{60, 5000, false}, {300, 3000, false}, {2600, 2599, true}};
  for (const Case& c : cases) {
    std::mt19937 random(c.items);
    FakeRun f(c.items, c.subjects);
    if (c.distinct_scores) {
      for (std::uint32_t r = 1; r < c.items; ++r) {
        std::string row(c.items, '0');
        for (std::uint32_t k = 0; k < r; ++k) row[(k * 7919 + r) % c.items] = '1';
        f.Add(row);
      }
    } else {
      f.AddAll(RandomRows(random, c.items, c.subjects));
    }
    EstimateProx(f.run);
    ASSERT_EQ(f.run.NoEstimate, 0u) << c.items << " items";
    ComputeFit(f.run);
    std::vector<double> item_chi, pattern_chi;
    SerialFit(f.run, item_chi, pattern_chi);
    std::size_t differ = 0;
    for (std::uint32_t j = 1; j <= c.items; ++j) differ += f.run.ItemChi[j] != item_chi[j];
    for (std::size_t i = 1; i <= f.run.PatternList.size(); ++i) differ += f.run.PatternChi[i] != pattern_chi[i];
    EXPECT_EQ(differ, 0u) << c.items << " items, " << f.run.PatternList.size() << " patterns";
  }
}

TEST(ComputeFitTest, EmptyListOrNoEstimateLeavesTotalsAtZero) {
  FakeRun empty(3, 5);
  ComputeFit(empty.run);
  EXPECT_EQ(empty.run.ItemChi, std::vector<double>(4, 0.0));
  EXPECT_EQ(empty.run.NoEstimate, 0u);

  FakeRun none(3, 5);
  none.Add("110", 1);
  none.Add("100", 1);
  EstimateProx(none.run);
  ASSERT_EQ(none.run.NoEstimate, kTooFewItems);
  ComputeFit(none.run);
  EXPECT_EQ(none.run.ItemChi, std::vector<double>(4, 0.0));
  EXPECT_EQ(none.run.PatternChi, std::vector<double>(6, 0.0));
}

// A residual beyond the doubles (estimates of some hundreds of logits, from
// expansion factors near their pole) turns into the no-estimate notice.
TEST(ComputeFitTest, TotalBeyondTheDoublesIsNoEstimate) {
  FakeRun f(2, 2);
  f.Add("10", 1);
  f.Add("01", 1);
  f.run.Delta = {0, 800, -800};
  ComputeFit(f.run);
  EXPECT_EQ(f.run.NoEstimate, kNotFinite);
}

}  // namespace
}  // namespace prox::testing
