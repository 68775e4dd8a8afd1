/*
 * Checks the conditional maximum likelihood analysis of tables with missing answers against
 * results reached by other routes: a direct maximisation, the complete-design estimator and stored
 * eRm output. Rows are strings of '1', '0' and '.', one character per item; Estimate turns them
 * into a table, screens it and runs the analysis, while the direct reference reads the same
 * strings. The likelihood ratio test is covered along two branches of EstimateTableCml. With an
 * item left out, three new fits run over the items kept; with none left out, as in the eRm
 * fixtures, the groups' information is summed to give the whole's standard errors.
 */
#include "estimate/table_cml.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "estimate/estimate_cml.h"
#include "estimate/table_screening.h"
#include "support/erm_fixture.h"
#include "support/table_cml_reference.h"

namespace prox {
namespace {

using testing::Columns;
using testing::DirectMaximum;
using testing::IncompleteRows;
using testing::ReferenceEstimate;
using testing::SimulateIncomplete;
using testing::TableOf;

// Screening and analysis must see the same table, since the screening's subject statuses and
// active items are looked up by that table's subjects and item numbers. The thread count is a
// parameter so that one test can vary it.
TableCml Estimate(const IncompleteRows& rows, std::size_t threads = 3) {
  Workers workers(threads);
  MemoryBudget memory;
  NoProgress meter;
  const ResponseTable table = TableOf(rows);
  return EstimateTableCml(workers, memory, meter, table, ScreenTable(workers, table));
}

// Difficulties used to simulate answers; estimates are never compared with them, only with a
// reference fitted to the same rows. They need not sum to 0, though the estimates do.
const std::vector<double> kSpread = {-1.6, -1.1, -0.6, -0.2, 0.1, 0.5, 0.8, 1.2, 1.7};

// Subject v answers the blocks of its booklet (v % 3) of three items each.
IncompleteRows Booklets(IncompleteRows rows) {
  // Any two blocks appear together in one of the booklets, which lets subjects link items across
  // blocks. Subject 4 has booklet 4 % 3 = 1, "011": items 0 to 2 become '.', and items 3 to 8 keep
  // their answers. The patterns cover three blocks, so rows are expected to have nine items.
  const char* booklets[] = {"110", "011", "101"};
  for (std::size_t v = 0; v < rows.size(); ++v) {
    for (std::size_t i = 0; i < rows[v].size(); ++i) {
      if (booklets[v % 3][i / 3] == '0') rows[v][i] = '.';
    }
  }
  return rows;
}

struct Case {
  std::string name;
  IncompleteRows rows;
};

// Covers gaps scattered over the table, gaps by design only, and both together. Row counts
// divisible by 3 give the booklets equal shares: 150 subjects each of 450, and 100 each of 300.
std::vector<Case> Cases() {
  return {
      {"15% missing at random", SimulateIncomplete(kSpread, 400, 0.15, 21)},
      {"three booklets", Booklets(SimulateIncomplete(kSpread, 450, 0.0, 22))},
      {"booklets with missing answers", Booklets(SimulateIncomplete(kSpread, 300, 0.1, 23))},
  };
}

TEST(TableCml, ReachesTheExactMaximum) {
  for (const Case& c : Cases()) {
    const TableCml got = Estimate(c.rows);
    // Stops here on failure, because an analysis without estimates leaves empty the vectors
    // indexed below.
    ASSERT_EQ(got.Whole.NoEstimate, CmlNoEstimate::kNone) << c.name;
    const ReferenceEstimate want = DirectMaximum(c.rows, kSpread.size());
    EXPECT_NEAR(got.Whole.LogLikelihood, want.log_l, 1e-8) << c.name;
    for (std::size_t i = 0; i < kSpread.size(); ++i) {
      EXPECT_NEAR(got.Whole.Difficulty[i], want.difficulty[i], 1e-8) << c.name << " item " << i;
      EXPECT_NEAR(got.Whole.Se[i], want.se[i], 1e-8) << c.name << " item " << i;
    }
    EXPECT_LT(got.Whole.MaxGradient, 1e-8) << c.name;
  }
}

// R's median of the scores (right answers) of the rows.
double Median(std::vector<int> scores) {
  // Sorts its own copy, so the caller's scores stay in row order. The list must not be empty.
  // Dividing by 2.0 keeps halves: scores 4, 1, 2, 3 give (2 + 3) / 2.0 = 2.5.
  std::sort(scores.begin(), scores.end());
  const std::size_t n = scores.size();
  return n % 2 == 1 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
}

// The test's groups, fitted directly over the items each group has neither
// all right nor all wrong among those who answered them.
TEST(TableCml, SplitsAtTheMedianForTheLikelihoodRatioTest) {
  // Item 0 very easy: the high group has it all right, and it is left out.
  std::vector<double> d = kSpread;
  d[0] = -4.5;
  const IncompleteRows rows = SimulateIncomplete(d, 150, 0.1, 24);
  std::vector<int> score;
  for (const std::string& row : rows)
    score.push_back(static_cast<int>(std::count(row.begin(), row.end(), '1')));
  const double median = Median(score);
  IncompleteRows low, high;
  // Ties go to the low group, as in SplitForTest. Counting '1' over the full row equals the
  // analysed score only while screening keeps all the items.
  for (std::size_t v = 0; v < rows.size(); ++v)
    (score[v] <= median ? low : high).push_back(rows[v]);
  std::vector<std::size_t> kept;
  std::vector<std::uint32_t> left_out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    bool varies = true;
    for (const IncompleteRows* g : {&low, &high}) {
      int right = 0, answered = 0;
      // Missing answers count in neither number, so an item is judged only by those of the group
      // who answered it.
      for (const std::string& row : *g) right += row[i] == '1', answered += row[i] != '.';
      varies = varies && right != 0 && right != answered;
    }
    if (varies) {
      kept.push_back(i);
    } else {
      left_out.push_back(static_cast<std::uint32_t>(i + 1));
    }
  }
  // Guards the setup: the simulated rows must lose exactly item 1, otherwise the branch that
  // refits over the kept items would not be reached.
  ASSERT_EQ(left_out, std::vector<std::uint32_t>{1});
  const TableCml got = Estimate(rows);
  ASSERT_TRUE(got.LikelihoodRatio.has_value());
  const AndersenTest& t = *got.LikelihoodRatio;
  EXPECT_EQ(t.Median, median);
  EXPECT_EQ(t.Low, low.size());
  EXPECT_EQ(t.High, high.size());
  EXPECT_EQ(t.ItemsLeftOut, left_out);
  EXPECT_EQ(t.ItemsKept, kept.size());
  // The whole is refitted over the kept columns too. Its likelihood over all nine items could not
  // be compared with group likelihoods over eight.
  const double whole = DirectMaximum(Columns(rows, kept), kept.size()).log_l;
  const double l = DirectMaximum(Columns(low, kept), kept.size()).log_l;
  const double h = DirectMaximum(Columns(high, kept), kept.size()).log_l;
  EXPECT_NEAR(t.LogLikelihoodWhole, whole, 1e-8);
  EXPECT_NEAR(t.LogLikelihoodLow, l, 1e-8);
  EXPECT_NEAR(t.LogLikelihoodHigh, h, 1e-8);
  // Three log-likelihoods each off by up to 1e-8 can move the statistic by 2 * 3e-8 = 6e-8, hence
  // the wider tolerance.
  EXPECT_NEAR(t.Test.Statistic, 2 * (l + h - whole), 1e-7);
  // Two groups with m - 1 free difficulties each, less the whole's m - 1, leave m - 1: eight kept
  // items give 7.
  EXPECT_EQ(t.Test.Df, static_cast<int>(kept.size()) - 1);
}

// A complete table: the estimates of the complete design.
TEST(TableCml, AgreesWithTheCompleteDesignWhenNothingIsMissing) {
  const IncompleteRows rows = SimulateIncomplete(kSpread, 300, 0.0, 25);
  const std::size_t k = kSpread.size();
  std::vector<std::uint32_t> totals(k, 0), counts(k + 1, 0);
  for (const std::string& row : rows) {
    const std::size_t r = static_cast<std::size_t>(std::count(row.begin(), row.end(), '1'));
    ++counts[r];
    // Rows with score 0 or k add nothing to the item totals, although they are still counted by
    // score above. The table path drops the same rows in AddCounts.
    for (std::size_t i = 0; i < k && r > 0 && r < k; ++i) totals[i] += row[i] == '1';
  }
  Workers workers(2);
  const CmlEstimate want = EstimateCml(workers, totals, counts);
  const TableCml got = Estimate(rows);
  for (std::size_t i = 0; i < k; ++i) {
    EXPECT_NEAR(got.Whole.Difficulty[i], want.Difficulty[i], 1e-10) << i;
    EXPECT_NEAR(got.Whole.Se[i], want.Se[i], 1e-10) << i;
  }
  EXPECT_NEAR(got.Whole.LogLikelihood, want.LogLikelihood, 1e-8);
}

// Compares doubles for exact equality, so a sum whose order depended on the threads could fail
// here. The 3000 subjects fill only one counting piece of 4096; the derivative and maximisation
// steps receive the workers as well.
TEST(TableCml, GivesTheSameBitsWhateverTheThreads) {
  const IncompleteRows rows = SimulateIncomplete(kSpread, 3000, 0.1, 26);
  const TableCml a = Estimate(rows, 1), b = Estimate(rows, 8);
  EXPECT_EQ(a.Whole.Difficulty, b.Whole.Difficulty);
  EXPECT_EQ(a.Whole.Se, b.Whole.Se);
  EXPECT_EQ(a.Whole.LogLikelihood, b.Whole.LogLikelihood);
  ASSERT_TRUE(a.LikelihoodRatio && b.LikelihoodRatio);
  EXPECT_EQ(a.LikelihoodRatio->Test.Statistic, b.LikelihoodRatio->Test.Statistic);
}

struct NoEstimateCase {
  const char* name;
  IncompleteRows rows;
  CmlNoEstimate reason;
  std::uint32_t item;  // the item number named, or 0
};

// The reasons follow the order of checks in CheckFit: too few items, an item with none or all
// right, then the graph. In the second case position 3 among the active items is reported as item
// number 4. In the third, the forward search from item 1 reaches all four items, but the reversed
// one stops at items 1 and 2, as no counting subject has item 3 or 4 right and item 1 or 2 wrong.
TEST(TableCml, SaysWhyThereIsNoEstimate) {
  const NoEstimateCase cases[] = {
      // The valid subjects have item 1 right and item 2 wrong: both set aside.
      {"no item in the analysis", {"10", "10", "1.", ".0"}, CmlNoEstimate::kTooFewItems, 0},
      // Item 5 wrong for everyone, out of the analysis; subject 5 then has
      // only item 4, right: no subject that counts has item 4 right.
      {"an item right only for subjects that do not count",
       {"10000", "01100", "11000", "00100", "...10", "1.100"},
       CmlNoEstimate::kItemNoneRight,
       4},
      // Whoever has item 3 or 4 right has items 1 and 2 right (among those
      // answered): the two pairs drift apart.
      {"two sets of items drifting apart",
       {"1110", "1101", "1100", "1000", "0100", "11.1", ".110", "1.00", "0.00", "111."},
       CmlNoEstimate::kNoFiniteMaximum,
       0},
  };
  for (const NoEstimateCase& c : cases) {
    const TableCml got = Estimate(c.rows);
    EXPECT_EQ(got.Whole.NoEstimate, c.reason) << c.name;
    EXPECT_EQ(got.NoEstimateItem, c.item) << c.name;
    EXPECT_TRUE(got.Whole.Difficulty.empty()) << c.name;
    EXPECT_FALSE(got.LikelihoodRatio.has_value()) << c.name;
  }
}

// eRm's fits of incomplete designs (tests/fixtures/erm/make_incomplete.R):
// the estimates agree with eRm's within eRm's own distance from the exact
// maximum, which the direct reference gives.
IncompleteRows FixtureRows(const std::string& name, std::size_t k) {
  // Columns are looked up by name, I1 to Ik, so the order of columns in the file does not matter.
  // "NA" becomes '.', and other cells keep their first character.
  const testing::CsvTable data =
      testing::ReadCsv(std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + name + ".csv");
  IncompleteRows rows;
  for (std::size_t v = 0; v < data.rows.size(); ++v) {
    std::string row;
    for (std::size_t i = 1; i <= k; ++i) {
      std::string column(1, 'I');
      column.append(std::to_string(i));
      const std::string& cell = data.rows[v].at(column);
      row += cell == "NA" ? '.' : cell[0];
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(TableCml, AgreesWithErmOnIncompleteDesigns) {
  for (const char* name : {"j_missing_400x10", "k_booklets_600x12"}) {
    const std::string base = std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + name;
    const testing::CsvTable items = testing::ReadCsv(base + "_items.csv");
    std::map<std::string, std::string> summary = testing::ReadSummary(base + "_summary.csv");
    const std::size_t k = items.rows.size();
    const IncompleteRows rows = FixtureRows(name, k);
    const TableCml got = Estimate(rows);
    ASSERT_EQ(got.Whole.NoEstimate, CmlNoEstimate::kNone) << name;
    const ReferenceEstimate exact = DirectMaximum(rows, k);
    double erm_d = 0, erm_se = 0;
    for (std::size_t i = 0; i < k; ++i) {
      // Takes eRm's largest distance from the exact maximum over the items as the tolerance. An
      // estimate within 1e-8 of the exact value is then within erm_d + 1e-8 of eRm's, by the
      // triangle inequality.
      erm_d = std::max(erm_d, std::abs(items.Number(i, "difficulty") - exact.difficulty[i]));
      erm_se = std::max(erm_se, std::abs(items.Number(i, "se") - exact.se[i]));
    }
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_NEAR(got.Whole.Difficulty[i], exact.difficulty[i], 1e-8) << name << " item " << i;
      EXPECT_NEAR(got.Whole.Se[i], exact.se[i], 1e-8) << name << " item " << i;
      EXPECT_NEAR(got.Whole.Difficulty[i], items.Number(i, "difficulty"), erm_d + 1e-8)
          << name << " item " << i;
      EXPECT_NEAR(got.Whole.Se[i], items.Number(i, "se"), erm_se + 1e-8) << name << " item " << i;
    }
    const double erm_log_l = std::stod(summary.at("loglik"));
    EXPECT_NEAR(got.Whole.LogLikelihood, erm_log_l, std::abs(erm_log_l - exact.log_l) + 1e-8)
        << name;
    ASSERT_TRUE(got.LikelihoodRatio.has_value()) << name;
    const AndersenTest& t = *got.LikelihoodRatio;
    // Exact comparison works because a median of whole scores is a whole or half number, which a
    // double holds exactly.
    EXPECT_EQ(t.Median, std::stod(summary.at("lr_median"))) << name;
    EXPECT_EQ(t.Low, std::stoull(summary.at("lr_low"))) << name;
    EXPECT_EQ(t.High, std::stoull(summary.at("lr_high"))) << name;
    // With nothing left out, the whole's log-likelihood over all items is also the one the test
    // uses, so exact.log_l can serve in the bound below.
    EXPECT_TRUE(t.ItemsLeftOut.empty()) << name;
    EXPECT_EQ(t.Test.Df, std::stoi(summary.at("lr_df"))) << name;
    // eRm's groups stop short of their maxima, as its whole does: its
    // statistic's distance from the exact one is at most the sum of its
    // three fits' distances, twice.
    const double erm_low = std::stod(summary.at("lr_loglik_low"));
    const double erm_high = std::stod(summary.at("lr_loglik_high"));
    // No fit can exceed the maximum, so eRm's value may only be lower, apart from rounding. This
    // also keeps the differences in the distance below from being negative beyond that rounding.
    EXPECT_GE(t.LogLikelihoodLow, erm_low - 1e-9) << name;
    EXPECT_GE(t.LogLikelihoodHigh, erm_high - 1e-9) << name;
    // The whole's shortfall is added although it enters the statistic with the opposite sign,
    // which makes this an upper bound. Shortfalls of 0.001 and 0.002 in the groups and 0.001 in
    // the whole shift the statistic by 0.004, within the bound of 0.008.
    const double distance = 2 * ((t.LogLikelihoodLow - erm_low) + (t.LogLikelihoodHigh - erm_high) +
                                 (exact.log_l - erm_log_l));
    EXPECT_NEAR(t.Test.Statistic, std::stod(summary.at("lr")), distance + 1e-8) << name;
  }
}

}  // namespace
}  // namespace prox
