/*
 * Tests the DIF analysis of items with several ordered categories, under the partial credit and
 * the rating scale model. Small hand-written tables pin the statuses and the cases without an
 * estimate; a larger fixture is compared with eRm's stored results, split again into three groups,
 * and run on different numbers of threads. Rows of digits pass through TableOf, ScreenPolytomous
 * and AnalysePolytomousDif, a path that Analyse wraps; one test calls the estimator itself to see
 * the locations before centring. Results number items from 1 but store them from index 0, so item
 * j is Items[j - 1].
 */
#include "estimate/polytomous_dif.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_screening.h"
#include "support/erm_fixture.h"

namespace prox {
namespace {

constexpr std::uint32_t kNo = kNoGroup;

// A table from rows of digits, one an item ('.' missing).
ResponseTable TableOf(const std::vector<std::string>& rows) {
  ResponseTable t;
  t.SubjectCount = static_cast<std::uint32_t>(rows.size());
  // Answers lie subject after subject, ItemCount to a row, so every row must be as long as the
  // first. An empty list of rows throws here.
  t.ItemCount = static_cast<std::uint32_t>(rows.at(0).size());
  // One entry more than there are items, so that an item number counted from 1 is a valid index.
  t.ItemNames.assign(t.ItemCount + 1, "");
  t.SubjectIds.assign(t.SubjectCount, "");
  for (const std::string& row : rows) {
    for (char c : row) {
      const bool missing = c == '.';
      t.Answers.push_back(missing ? kMissingAnswer : static_cast<std::uint8_t>(c - '0'));
      t.MissingCount += missing;
      // The code for a missing answer must not compete as a category: the row "1.2" gives
      // MaxAnswer 2 and MissingCount 1.
      if (!missing) t.MaxAnswer = std::max<std::uint8_t>(t.MaxAnswer, t.Answers.back());
    }
  }
  return t;
}

// The screening runs first because its result is an argument of the analysis, and both use the
// same workers. `group` has one entry a subject, in the order of `rows`: 0 to count - 1, or kNo.
DifAnalysis Analyse(const std::vector<std::string>& rows, const std::vector<std::uint32_t>& group,
                    std::uint32_t count, RaschModel model, std::size_t threads = 3) {
  Workers workers(threads);
  MemoryBudget memory;
  NoProgress meter;
  const ResponseTable table = TableOf(rows);
  return AnalysePolytomousDif(workers, memory, meter, table,
                              ScreenPolytomous(workers, table, model), SubjectGroups{group, count});
}

// Ten subjects a group over four items of categories 0..2. In group 1
// item 2 has no 1, item 3 no 0, item 4 only 0s; the last subject has no
// group (it would give group 1 item 4's 1 and 2).
const std::vector<std::string> kRows = {
    // group 0
    "0120", "1201", "2012", "1110", "0211", "2100", "1021", "2212", "0102", "1221",
    // group 1
    "0210", "1020", "2220", "1210", "0010", "2220", "1020", "2210", "1020", "0210",
    // no group
    "1212"};

// Subjects 0 to 9 are in group 0, 10 to 19 in group 1, and subject 20 in none. The groups go by
// position alone, so a change to the rows of kRows must keep this layout.
std::vector<std::uint32_t> KRowsGroups() {
  std::vector<std::uint32_t> g(kRows.size(), 1);
  std::fill(g.begin(), g.begin() + 10, 0);
  g.back() = kNo;
  return g;
}

TEST(PolytomousDif, SaysWhatEachItemIsInEachGroup) {
  const struct {
    RaschModel model;
    bool item2_kept;  // group 1 lacks its middle category
  } cases[] = {
      // Partial credit: a missing middle category leaves item 2 out.
      {RaschModel::kPartialCredit, false},
      // Rating scale: only the lowest or highest counts.
      {RaschModel::kRatingScale, true},
  };
  for (const auto& c : cases) {
    const DifAnalysis got = Analyse(kRows, KRowsGroups(), 2, c.model);
    const char* model = c.model == RaschModel::kPartialCredit ? "pcm" : "rsm";
    EXPECT_EQ(got.Ungrouped, 1u) << model;
    EXPECT_EQ(got.Groups[0].Subjects, 10u) << model;
    EXPECT_EQ(got.Groups[1].Subjects, 10u) << model;
    ASSERT_EQ(got.Items.size(), 4u);
    // In group 1 item 2 has only 0s and 2s. Partial credit gives each item its own category
    // parameters, so one for an unused category 1 has no finite estimate; the rating scale shares
    // its category parameters among the items, so the other items can supply it.
    if (!c.item2_kept) {
      EXPECT_EQ(got.Items[1].Groups[1].Status, DifItemStatus::kNoCategory) << model;
    }
    EXPECT_EQ(got.Items[2].Groups[1].Status, DifItemStatus::kNoCategory) << model;
    EXPECT_EQ(got.Items[3].Groups[1].Status, DifItemStatus::kAllWrong) << model;
    // In group 0 item 4 has all three categories. It is left out there because of group 1, since
    // the groups are compared over the same items.
    EXPECT_EQ(got.Items[3].Groups[0].Status, DifItemStatus::kLeftOut) << model;
    // Answers and the sum of their categories, the ungrouped subject not counted.
    EXPECT_EQ(got.Items[0].Groups[1].Answered, 10u) << model;
    // Item 1 in group 1 reads 0, 1, 2, 1, 0, 2, 1, 2, 1, 0, which sums to 10; the ungrouped
    // subject's 1 would make it 11.
    EXPECT_EQ(got.Items[0].Groups[1].Right, 10u) << model;
    EXPECT_EQ(got.Items[3].Groups[0].Right, 10u) << model;
    EXPECT_EQ(got.Items[3].Groups[1].Right, 0u) << model;
    std::vector<std::uint32_t> kept = {1};
    if (c.item2_kept) kept.push_back(2);
    EXPECT_EQ(got.ItemsKept, kept) << model;
    for (const DifItem& item : got.Items) {
      // Mantel-Haenszel is for right-and-wrong items only.
      EXPECT_FALSE(item.Focal[0].Mh.Given) << model;
      EXPECT_TRUE(std::isnan(item.Focal[0].Mh.ChiSquare)) << model;
    }
    // Partial credit keeps item 1 alone. The score on a single item is the answer itself, so
    // conditioning on the score leaves nothing to estimate, and even an item that passed the
    // screening ends without an estimate.
    if (kept.size() < 2) {
      EXPECT_EQ(got.NoEstimate, CmlNoEstimate::kTooFewItems) << model;
      EXPECT_TRUE(std::isnan(got.Test.Statistic)) << model;
      EXPECT_EQ(got.Items[0].Groups[0].Status, DifItemStatus::kNoEstimate) << model;
      EXPECT_TRUE(std::isnan(got.Items[0].P)) << model;
    }
  }
}

TEST(PolytomousDif, AGroupWithoutAnEstimateIsSaid) {
  // In group 1 every valid subject with item 2 above its category 0 has item
  // 1 at its top, and none chose item 2's category 2: no finite maximum.
  const std::vector<std::string> rows = {"01", "10", "12", "21", "11", "02", "20", "22", "00",
                                         "10", "20", "21", "20", "10", "22", "00", "21"};
  std::vector<std::uint32_t> group(rows.size(), 0);
  // Group 0 is the first nine rows, each pair of categories once; group 1 is the last eight. In
  // group 1 "00" and "22" have the lowest and highest score and so tell the conditional likelihood
  // nothing, yet they alone supply item 1's 0 and item 2's 2.
  std::fill(group.begin() + 9, group.end(), 1);
  const DifAnalysis got = Analyse(rows, group, 2, RaschModel::kPartialCredit);
  // Both items are kept because every category occurs in both groups; the trouble shows only when
  // group 1 is fitted.
  EXPECT_EQ(got.ItemsKept, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(got.Groups[0].Fit.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_NE(got.Groups[1].Fit.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_NE(got.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_TRUE(std::isnan(got.Test.Statistic));
  EXPECT_EQ(got.Items[0].Groups[1].Status, DifItemStatus::kNoEstimate);
  // One group's failure voids what needs both, the LR test and the contrast, but group 0 keeps its
  // own location.
  EXPECT_FALSE(std::isnan(got.Items[0].Groups[0].Difficulty));
  EXPECT_TRUE(std::isnan(got.Items[0].Focal[0].Contrast));
}

// eRm's fixture (tests/fixtures/erm/make_polytomous_dif.R).
struct Fixture {
  std::vector<std::string> rows;
  std::vector<std::uint32_t> group;
};

Fixture ReadFixture(const std::string& name) {
  const testing::CsvTable data =
      testing::ReadCsv(std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + name + ".csv");
  Fixture f;
  for (const auto& cells : data.rows) {
    std::string row;
    // The items' columns I1, I2, ... (the name built in steps: g++ 12 warns of
    // a false overlap in "I" + std::to_string(j)).
    const auto column = [](std::size_t j) {
      std::string name(1, 'I');
      name += std::to_string(j);
      return name;
    };
    // Reading stops at the first item column that is absent, so the columns must be numbered
    // without a gap.
    for (std::size_t j = 1; cells.count(column(j)) != 0; ++j) {
      const std::string& cell = cells.at(column(j));
      // Only the first character is taken, so a category must be a single digit, as TableOf
      // expects.
      row += cell == "NA" ? '.' : cell[0];
    }
    f.rows.push_back(row);
    const std::string& g = cells.at("group");
    // An empty cell means no group; a number is used as it stands as the group's index, counted
    // from 0.
    f.group.push_back(g.empty() ? kNo : static_cast<std::uint32_t>(std::stoul(g)));
  }
  return f;
}

// Within eRm's own distance from the maximum: it stops at its tolerance.
TEST(PolytomousDif, AgreesWithErm) {
  const char* const name = "pdif_two_1010x8";
  const Fixture f = ReadFixture(name);
  constexpr double kErmDistance = 1e-4;
  constexpr std::uint32_t kDifItem = 5;
  for (const RaschModel model : {RaschModel::kPartialCredit, RaschModel::kRatingScale}) {
    const std::string which =
        std::string(name) + (model == RaschModel::kPartialCredit ? "_pcm" : "_rsm");
    const std::string base = std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + which;
    const testing::CsvTable items = testing::ReadCsv(base + "_items.csv");
    const std::map<std::string, std::string> summary = testing::ReadSummary(base + "_summary.csv");
    const DifAnalysis got = Analyse(f.rows, f.group, 2, model);
    ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone) << which;
    EXPECT_EQ(got.Ungrouped, 10u) << which;
    EXPECT_EQ(got.ItemsKept.size(), items.rows.size()) << which;
    EXPECT_TRUE(got.ItemsLeftOut.empty()) << which;
    for (std::uint32_t g = 0; g < 2; ++g) {
      const double erm = std::stod(summary.at("loglik_" + std::to_string(g)));
      EXPECT_NEAR(got.Groups[g].Fit.LogLikelihood, erm, 1e-6) << which << " group " << g;
      // The estimate is a maximum, so it may lie above the value eRm stopped at but not below it,
      // save for rounding. The log likelihood is flat there: an error of 1e-4 in a location moves
      // it only by the order of its square.
      EXPECT_GE(got.Groups[g].Fit.LogLikelihood, erm - 1e-9) << which << " group " << g;
    }
    EXPECT_NEAR(got.Whole.LogLikelihood, std::stod(summary.at("loglik_whole")), 1e-6) << which;
    EXPECT_EQ(got.Test.Df, std::stoi(summary.at("lr_df"))) << which;
    // An LR statistic is twice a difference of log likelihoods. Three of them, each within 1e-6,
    // can move it by 6e-6, hence the wider 1e-5.
    EXPECT_NEAR(got.Test.Statistic, std::stod(summary.at("lr")), 1e-5) << which;
    EXPECT_NEAR(got.Test.P, std::stod(summary.at("lr_p")), 1e-6) << which;
    for (std::size_t r = 0; r < items.rows.size(); ++r) {
      // The item is taken from the row's own number, so the order of rows in the file does not
      // matter here.
      const std::uint32_t j = static_cast<std::uint32_t>(std::stoul(items.rows[r].at("item")));
      const DifItem& item = got.Items[j - 1];
      for (std::uint32_t g = 0; g < 2; ++g) {
        const std::string at = std::to_string(g);
        EXPECT_NEAR(item.Groups[g].Difficulty, items.Number(r, "centred_" + at), kErmDistance)
            << which << " item " << j << " group " << g;
        EXPECT_NEAR(item.Groups[g].Se, items.Number(r, "centred_se_" + at), kErmDistance)
            << which << " item " << j << " group " << g;
      }
      // eRm's distance in the locations, times up to the 8 items of Holm's factor.
      EXPECT_NEAR(item.HolmP, items.Number(r, "holm_p"), 1e-3) << which << " item " << j;
      // With two groups the chi-square about the weighted mean reduces to z squared. Locations 0
      // and 1 with standard errors of 0.5 have mean 0.5 and chi-square 1 + 1 = 2, and z squared is
      // 1 / (0.25 + 0.25) = 2.
      EXPECT_DOUBLE_EQ(item.ChiSquare, item.Focal[0].Z * item.Focal[0].Z);
      EXPECT_EQ(item.Df, 1);
      // The simulated DIF item flagged, and no other.
      EXPECT_EQ(item.HolmP < 0.05, j == kDifItem) << which << " item " << j << " " << item.HolmP;
      // With a single focal group the item's test and the group's are the same test, so the two
      // must be exactly equal.
      EXPECT_EQ(item.Focal[0].HolmP, item.HolmP) << which << " item " << j;
    }
    EXPECT_GT(got.Items[kDifItem - 1].Focal[0].Contrast, 0.5) << which;
  }
}

// Each fit's own locations, before they are centred, are eRm's; under the
// partial credit model their contrast's z is eRm's Waldtest z of the
// item's highest category parameter.
TEST(PolytomousDif, EachFitsOwnLocationsAreErms) {
  const char* const name = "pdif_two_1010x8";
  const Fixture f = ReadFixture(name);
  const ResponseTable table = TableOf(f.rows);
  Workers workers(3);
  NoProgress meter;
  for (const RaschModel model : {RaschModel::kPartialCredit, RaschModel::kRatingScale}) {
    const std::string which =
        std::string(name) + (model == RaschModel::kPartialCredit ? "_pcm" : "_rsm");
    const testing::CsvTable items = testing::ReadCsv(std::string(PROX_SOURCE_DIR) +
                                                     "/tests/fixtures/erm/" + which + "_items.csv");
    const PolytomousScreening screening = ScreenPolytomous(workers, table, model);
    std::vector<std::uint32_t> numbers;
    std::vector<std::uint8_t> base, top;
    // The screening's arrays are indexed by item number from 1, while those handed to the
    // estimator go by position: position p holds item p + 1. The checks below also read row p of
    // eRm's file as item p + 1.
    for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
      numbers.push_back(j);
      base.push_back(screening.Base[j]);
      top.push_back(screening.Top[j]);
    }
    std::vector<CmlEstimate> fits;
    for (std::uint32_t g = 0; g < 2; ++g) {
      std::vector<std::uint8_t> in_fit(table.SubjectCount);
      for (std::size_t s = 0; s < in_fit.size(); ++s) {
        // A subject enters the fit of its own group only, and only if the screening analyses it;
        // one without a group enters neither.
        in_fit[s] = f.group[s] == g && screening.SubjectStatus[s] == TableStatus::kAnalysed;
      }
      fits.push_back(EstimatePolytomousCmlOver(workers, meter, model, table, numbers, base, top,
                                               in_fit, true, false)
                         .Estimate);
      ASSERT_EQ(fits.back().NoEstimate, CmlNoEstimate::kNone) << which;
      for (std::size_t p = 0; p < numbers.size(); ++p) {
        EXPECT_NEAR(fits[g].Difficulty[p], items.Number(p, "location_" + std::to_string(g)), 1e-4)
            << which << " item " << p + 1;
        EXPECT_NEAR(fits[g].Se[p], items.Number(p, "se_" + std::to_string(g)), 1e-4)
            << which << " item " << p + 1;
      }
    }
    if (model != RaschModel::kPartialCredit) continue;
    for (std::size_t p = 0; p < numbers.size(); ++p) {
      // The groups share no subjects, so their estimates are independent and the variances add:
      // hypot gives the root of the sum of the squared standard errors.
      const double z = (fits[1].Difficulty[p] - fits[0].Difficulty[p]) /
                       std::hypot(fits[0].Se[p], fits[1].Se[p]);
      EXPECT_NEAR(z, items.Number(p, "wald_z"), 1e-3) << which << " item " << p + 1;
    }
  }
}

// Three groups: group 1 of the fixture split in two. Each group is fitted
// apart (its locations those of the same subjects as a group of two), the
// LR test has twice the free parameters as df, the test of equal location
// 2 df.
TEST(PolytomousDif, ThreeGroups) {
  const Fixture f = ReadFixture("pdif_two_1010x8");
  std::vector<std::uint32_t> three = f.group;
  // Every other subject of group 1 moves to group 2. Group 0 is untouched, so its results can be
  // held against those of the two-group run.
  for (std::size_t s = 0; s < three.size(); s += 2) {
    if (three[s] == 1) three[s] = 2;
  }
  const DifAnalysis got = Analyse(f.rows, three, 3, RaschModel::kPartialCredit);
  const DifAnalysis two = Analyse(f.rows, f.group, 2, RaschModel::kPartialCredit);
  ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone);
  // The LR test has the free parameters of one fit times the number of groups less one as its df:
  // once for two groups, twice for three.
  EXPECT_EQ(got.Test.Df, 2 * two.Test.Df);
  EXPECT_GT(got.Groups[1].Subjects, 200u);
  EXPECT_GT(got.Groups[2].Subjects, 200u);
  for (const DifItem& item : got.Items) {
    ASSERT_EQ(item.Focal.size(), 2u);
    EXPECT_EQ(item.Df, 2);
    EXPECT_NEAR(item.Groups[0].Difficulty, two.Items[item.Item - 1].Groups[0].Difficulty, 1e-8);
    EXPECT_NEAR(item.Groups[0].Se, two.Items[item.Item - 1].Groups[0].Se, 1e-8);
    // The w-weighted chi-square about the weighted mean.
    double w_sum = 0, wd = 0;
    for (const DifItemGroup& g : item.Groups) {
      // Each group weighs by the inverse of its squared standard error, so the more precise
      // locations pull the mean more.
      w_sum += 1 / (g.Se * g.Se), wd += g.Difficulty / (g.Se * g.Se);
    }
    double chi = 0;
    for (const DifItemGroup& g : item.Groups) {
      chi += std::pow((g.Difficulty - wd / w_sum) / g.Se, 2);
    }
    EXPECT_NEAR(item.ChiSquare, chi, 1e-9 * chi);
    // On 2 df the upper tail of the chi-square has this closed form: a chi-square of 5.99 gives
    // exp(-2.995), about 0.05.
    EXPECT_NEAR(item.P, std::exp(-chi / 2), 1e-12);  // chi-square on 2 df
    EXPECT_FALSE(std::isnan(item.Focal[1].HolmP));
  }
  // Index 4 is item 5, the one that the comparison with eRm expects to be flagged.
  EXPECT_LT(got.Items[4].HolmP, 0.05);
}

// Compares the bytes, which is stricter than ==: 0.0 and -0.0 differ, while a NaN equals another
// of the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PolytomousDif, TheSameBitsOnAnyNumberOfThreads) {
  const Fixture f = ReadFixture("pdif_two_1010x8");
  for (const RaschModel model : {RaschModel::kPartialCredit, RaschModel::kRatingScale}) {
    const DifAnalysis one = Analyse(f.rows, f.group, 2, model, 1);
    // Floating-point sums depend on their order, so equal bits require that work is divided and
    // its parts added up the same way whatever the number of threads. A sum gathered in the order
    // in which threads finish would break this.
    const DifAnalysis many = Analyse(f.rows, f.group, 2, model, 7);
    EXPECT_TRUE(SameBits(one.Test.Statistic, many.Test.Statistic));
    EXPECT_TRUE(SameBits(one.Whole.LogLikelihood, many.Whole.LogLikelihood));
    for (std::size_t i = 0; i < one.Items.size(); ++i) {
      const DifItem &a = one.Items[i], &b = many.Items[i];
      for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_TRUE(SameBits(a.Groups[g].Difficulty, b.Groups[g].Difficulty)) << i;
        EXPECT_TRUE(SameBits(a.Groups[g].Se, b.Groups[g].Se)) << i;
      }
      EXPECT_TRUE(SameBits(a.Focal[0].Z, b.Focal[0].Z)) << i;
      EXPECT_TRUE(SameBits(a.HolmP, b.HolmP)) << i;
    }
  }
}

}  // namespace
}  // namespace prox
