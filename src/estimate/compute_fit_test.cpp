#include "estimate/compute_fit.h"

#include <gtest/gtest.h>

#include <random>

#include "estimate/estimate_prox.h"
#include "estimate/fake_run.h"
#include "estimate/prox_reference.h"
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
