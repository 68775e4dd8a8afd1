#include "estimate/dif_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "estimate/table_screening.h"
#include "support/erm_fixture.h"
#include "support/rasch_sample.h"
#include "support/table_cml_reference.h"

namespace prox {
namespace {

using testing::DirectMaximum;
using testing::IncompleteRows;
using testing::ReferenceEstimate;
using testing::TableOf;

DifAnalysis Analyse(const IncompleteRows& rows, const std::vector<std::uint32_t>& group,
                    std::uint32_t count, std::size_t threads = 3) {
  Workers workers(threads);
  MemoryBudget memory;
  NoProgress meter;
  const ResponseTable table = TableOf(rows);
  return AnalyseDif(workers, memory, meter, table, ScreenTable(workers, table),
                    SubjectGroups{group, count});
}

constexpr std::uint32_t kNo = kNoGroup;

// Rows and groups from Rasch answers with item `dif_item` harder by `dif`
// in group 1, abilities N(mean of the group, 1), each answer missing with
// probability `missing`.
struct Simulated {
  IncompleteRows rows;
  std::vector<std::uint32_t> group;
};

Simulated SimulateGroups(const std::vector<double>& difficulty, std::size_t per_group,
                         std::size_t dif_item, double dif, double missing, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Simulated out;
  for (std::uint32_t g = 0; g < 2; ++g) {
    for (std::size_t v = 0; v < per_group; ++v) {
      const double theta = normal(random) - 0.4 * g;
      std::string row;
      for (std::size_t i = 0; i < difficulty.size(); ++i) {
        const double d = difficulty[i] + (g == 1 && i == dif_item ? dif : 0.0);
        const char x = uniform(random) < 1.0 / (1.0 + std::exp(d - theta)) ? '1' : '0';
        row += uniform(random) < missing ? '.' : x;
      }
      out.rows.push_back(row);
      out.group.push_back(g);
    }
  }
  return out;
}

TEST(DifGroups, SaysWhatEachItemIsInEachGroup) {
  // Item 1 right for every subject of group 1; item 4 nobody of group 0
  // answered; item 5 right for every valid subject (out of the analysis).
  // Subject 11 has no group.
  const IncompleteRows rows = {"100.10", "011.11", "110.10", "001.11", "101.10", "010.11", "110.11",
                               "101.10", "111.10", "100.11", "010.11", "110110", "101011", "110010",
                               "101110", "111010", "100111", "110011", "111110"};
  std::vector<std::uint32_t> group(rows.size(), 1);
  std::fill(group.begin(), group.begin() + 11, 0);
  group[10] = kNo;
  const DifAnalysis got = Analyse(rows, group, 2);
  EXPECT_EQ(got.Ungrouped, 1u);
  EXPECT_EQ(got.Groups[0].Subjects, 10u);
  EXPECT_EQ(got.Groups[1].Subjects, 8u);
  EXPECT_EQ(got.ItemsLeftOut, (std::vector<std::uint32_t>{1, 4}));
  EXPECT_EQ(got.ItemsKept, (std::vector<std::uint32_t>{2, 3, 6}));
  struct Expected {
    std::uint32_t item;
    DifItemStatus in0, in1;
  };
  const std::vector<Expected> expected = {
      {1, DifItemStatus::kLeftOut, DifItemStatus::kAllRight},
      {2, DifItemStatus::kEstimated, DifItemStatus::kEstimated},
      {4, DifItemStatus::kNoAnswers, DifItemStatus::kLeftOut},
      {5, DifItemStatus::kNotAnalysed, DifItemStatus::kNotAnalysed},
      {6, DifItemStatus::kEstimated, DifItemStatus::kEstimated},
  };
  ASSERT_EQ(got.Items.size(), 6u);
  for (const Expected& e : expected) {
    const DifItem& item = got.Items[e.item - 1];
    EXPECT_EQ(item.Item, e.item);
    EXPECT_EQ(item.Groups[0].Status, e.in0) << "item " << e.item;
    EXPECT_EQ(item.Groups[1].Status, e.in1) << "item " << e.item;
    const bool tested = e.in0 == DifItemStatus::kEstimated;
    EXPECT_EQ(!std::isnan(item.Focal[0].Contrast), tested) << "item " << e.item;
    EXPECT_EQ(!std::isnan(item.P), tested) << "item " << e.item;
    EXPECT_EQ(!std::isnan(item.HolmP), tested) << "item " << e.item;
  }
  // Group 1, item 1: 8 answers, all right; group 0 (subject 11 left out): 7 of 10.
  EXPECT_EQ(got.Items[0].Groups[1].Answered, 8u);
  EXPECT_EQ(got.Items[0].Groups[1].Right, 8u);
  EXPECT_EQ(got.Items[0].Groups[0].Answered, 10u);
  EXPECT_EQ(got.Items[0].Groups[0].Right, 7u);
  // Nobody of group 0 answered item 4.
  EXPECT_FALSE(got.Items[3].Focal[0].Mh.Given);
  EXPECT_EQ(got.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_EQ(got.Test.Df, 2);
}

TEST(DifGroups, FewerThanTwoItemsKeptGiveNoFit) {
  // Group 1 is right on items 1 and 2 throughout: item 3 alone is kept.
  const IncompleteRows rows = {"101", "011", "110", "100", "111", "111", "110", "110"};
  const std::vector<std::uint32_t> group = {0, 0, 0, 0, 1, 1, 1, 1};
  const DifAnalysis got = Analyse(rows, group, 2);
  EXPECT_EQ(got.ItemsKept, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(got.NoEstimate, CmlNoEstimate::kTooFewItems);
  EXPECT_EQ(got.Groups[0].Fit.NoEstimate, CmlNoEstimate::kTooFewItems);
  EXPECT_EQ(got.Groups[1].Fit.NoEstimate, CmlNoEstimate::kTooFewItems);
  EXPECT_EQ(got.Items[2].Groups[0].Status, DifItemStatus::kNoEstimate);
  EXPECT_TRUE(std::isnan(got.Test.Statistic));
  EXPECT_TRUE(std::isnan(got.Items[2].P));
  EXPECT_TRUE(std::isnan(got.Items[2].Focal[0].HolmP));
}

TEST(DifGroups, AGroupWithoutAnEstimateIsSaid) {
  // In group 1 only subject 8, right on every item, has item 3 right: it
  // varies in the group, but among the subjects who count none has it.
  const IncompleteRows rows = {"100", "010", "001", "110", "101",
                               "011", "100", "111", "010", "110"};
  const std::vector<std::uint32_t> group = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
  const DifAnalysis got = Analyse(rows, group, 2);
  EXPECT_EQ(got.ItemsKept, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(got.Groups[0].Fit.NoEstimate, CmlNoEstimate::kNone);
  EXPECT_EQ(got.Groups[1].Fit.NoEstimate, CmlNoEstimate::kItemNoneRight);
  EXPECT_EQ(got.Groups[1].NoEstimateItem, 3u);
  EXPECT_EQ(got.NoEstimate, CmlNoEstimate::kItemNoneRight);
  EXPECT_TRUE(std::isnan(got.Test.Statistic));
  for (const DifItem& item : got.Items) {
    EXPECT_EQ(item.Groups[0].Status, DifItemStatus::kEstimated) << "item " << item.Item;
    EXPECT_FALSE(std::isnan(item.Groups[0].Difficulty)) << "item " << item.Item;
    EXPECT_EQ(item.Groups[1].Status, DifItemStatus::kNoEstimate) << "item " << item.Item;
    EXPECT_TRUE(std::isnan(item.Focal[0].Z)) << "item " << item.Item;
    EXPECT_TRUE(std::isnan(item.HolmP)) << "item " << item.Item;
  }
}

// A column name: the prefix, then the number (built by append: g++ 12
// warns falsely on "..." + std::string).
std::string Column(const char* prefix, std::size_t number) {
  std::string name(prefix);
  name.append(std::to_string(number));
  return name;
}

// A data set of make_dif.R: the rows, and each subject's group.
struct Fixture {
  std::string name;
  IncompleteRows rows;
  std::vector<std::uint32_t> group;
  std::uint32_t groups = 0;
  testing::CsvTable items;
  std::map<std::string, std::string> summary;
};

Fixture ReadFixture(const std::string& name) {
  const std::string base = std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + name;
  Fixture f{name,
            {},
            {},
            0,
            testing::ReadCsv(base + "_items.csv"),
            testing::ReadSummary(base + "_summary.csv")};
  const testing::CsvTable data = testing::ReadCsv(base + ".csv");
  const std::size_t k = f.items.rows.size();
  for (const auto& row : data.rows) {
    std::string answers;
    for (std::size_t i = 1; i <= k; ++i) {
      const std::string& cell = row.at(Column("I", i));
      answers += cell == "NA" ? '.' : cell[0];
    }
    f.rows.push_back(answers);
    const std::string& g = row.at("group");
    f.group.push_back(g.empty() ? kNo : static_cast<std::uint32_t>(std::stoul(g)));
  }
  f.groups = static_cast<std::uint32_t>(std::stoul(f.summary.at("groups")));
  return f;
}

const char* const kFixtures[] = {"dif_two_2025x20", "dif_missing_2000x20", "dif_three_2100x15",
                                 "dif_left_out_300x8"};

// The rows of the subjects of group g (every group: kNo), and only the
// columns of `items` (item numbers).
IncompleteRows RowsOf(const Fixture& f, std::uint32_t g, const std::vector<std::uint32_t>& items) {
  IncompleteRows out;
  for (std::size_t v = 0; v < f.rows.size(); ++v) {
    if (f.group[v] == kNo || (g != kNo && f.group[v] != g)) continue;
    std::string row;
    for (std::uint32_t j : items) row += f.rows[v][j - 1];
    out.push_back(row);
  }
  return out;
}

std::vector<std::uint32_t> ItemList(const std::string& text) {
  std::vector<std::uint32_t> items;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(';', at), text.size());
    items.push_back(static_cast<std::uint32_t>(std::stoul(text.substr(at, end - at))));
    at = end + 1;
  }
  return items;
}

// The groups' fits, the contrasts and the LR test agree with eRm's within
// eRm's own distance from the exact maximum, which the direct reference
// gives; the Mantel-Haenszel tests, which estimate nothing, with R's to
// rounding.
TEST(DifGroups, AgreesWithErmAndR) {
  for (const char* name : kFixtures) {
    const Fixture f = ReadFixture(name);
    const DifAnalysis got = Analyse(f.rows, f.group, f.groups);
    const std::size_t k = f.items.rows.size();
    EXPECT_EQ(got.Ungrouped, std::stoull(f.summary.at("ungrouped"))) << name;
    EXPECT_EQ(got.ItemsLeftOut, ItemList(f.summary.at("items_left_out"))) << name;
    ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone) << name;
    // Each group's exact maximum, and eRm's distance from it.
    std::vector<ReferenceEstimate> exact;
    std::vector<double> erm_d(f.groups, 0), erm_se(f.groups, 0);
    double log_l_distance = 0;
    for (std::uint32_t g = 0; g < f.groups; ++g) {
      exact.push_back(DirectMaximum(RowsOf(f, g, got.ItemsKept), got.ItemsKept.size()));
      for (std::size_t q = 0; q < got.ItemsKept.size(); ++q) {
        const std::size_t row = got.ItemsKept[q] - 1;
        erm_d[g] = std::max(erm_d[g], std::abs(f.items.Number(row, Column("difficulty_", g)) -
                                               exact[g].difficulty[q]));
        erm_se[g] =
            std::max(erm_se[g], std::abs(f.items.Number(row, Column("se_", g)) - exact[g].se[q]));
      }
      const double erm_log_l = std::stod(f.summary.at(Column("loglik_", g)));
      EXPECT_GE(exact[g].log_l, erm_log_l - 1e-9) << name << " group " << g;
      log_l_distance += exact[g].log_l - erm_log_l;
      EXPECT_NEAR(got.Groups[g].Fit.LogLikelihood, exact[g].log_l, 1e-8) << name << " group " << g;
    }
    const ReferenceEstimate whole =
        DirectMaximum(RowsOf(f, kNo, got.ItemsKept), got.ItemsKept.size());
    EXPECT_NEAR(got.Whole.LogLikelihood, whole.log_l, 1e-8) << name;
    log_l_distance += std::abs(whole.log_l - std::stod(f.summary.at("loglik_whole")));
    EXPECT_EQ(got.Test.Df, std::stoi(f.summary.at("lr_df"))) << name;
    EXPECT_NEAR(got.Test.Statistic, std::stod(f.summary.at("lr")), 2 * log_l_distance + 1e-8)
        << name;
    for (std::size_t q = 0; q < got.ItemsKept.size(); ++q) {
      const std::size_t row = got.ItemsKept[q] - 1;
      const DifItem& item = got.Items[row];
      for (std::uint32_t g = 0; g < f.groups; ++g) {
        const DifItemGroup& cell = item.Groups[g];
        EXPECT_NEAR(cell.Difficulty, exact[g].difficulty[q], 1e-8) << name << " item " << row + 1;
        EXPECT_NEAR(cell.Se, exact[g].se[q], 1e-8) << name << " item " << row + 1;
        EXPECT_NEAR(cell.Difficulty, f.items.Number(row, Column("difficulty_", g)), erm_d[g] + 1e-8)
            << name << " item " << row + 1 << " group " << g;
        EXPECT_NEAR(cell.Se, f.items.Number(row, Column("se_", g)), erm_se[g] + 1e-8)
            << name << " item " << row + 1 << " group " << g;
      }
      for (std::uint32_t g = 1; g < f.groups; ++g) {
        const DifContrast& c = item.Focal[g - 1];
        const double se = f.items.Number(row, Column("contrast_se_", g));
        const double d_tolerance = erm_d[0] + erm_d[g], se_tolerance = erm_se[0] + erm_se[g];
        EXPECT_NEAR(c.Contrast, f.items.Number(row, Column("contrast_", g)), d_tolerance + 1e-8)
            << name << " item " << row + 1;
        EXPECT_NEAR(c.Se, se, se_tolerance + 1e-8) << name << " item " << row + 1;
        // z moves by at most the contrast's distance over the SE, and by
        // its relative SE's.
        const double z_tolerance = d_tolerance / se + std::abs(c.Z) * se_tolerance / se;
        if (f.groups == 2) {
          EXPECT_NEAR(c.Z, f.items.Number(row, "wald_z"), z_tolerance + 1e-8)
              << name << " item " << row + 1;
          EXPECT_NEAR(c.P, f.items.Number(row, "wald_p"), 0.8 * z_tolerance + 1e-8)
              << name << " item " << row + 1;
        }
        // The normal density is below 0.4: p moves by at most 0.8 times z.
        EXPECT_NEAR(c.P, f.items.Number(row, Column("contrast_p_", g)), 0.8 * z_tolerance + 1e-8)
            << name << " item " << row + 1;
        EXPECT_NEAR(c.HolmP, f.items.Number(row, Column("contrast_holm_", g)),
                    0.8 * k * z_tolerance + 1e-8)
            << name << " item " << row + 1;
      }
      if (f.groups > 2) {
        EXPECT_EQ(item.Df, static_cast<int>(f.groups) - 1);
        // From the exact estimates, then R's from eRm's.
        double w_sum = 0, wd_sum = 0, chi = 0;
        for (std::uint32_t g = 0; g < f.groups; ++g) {
          const double w = 1 / (exact[g].se[q] * exact[g].se[q]);
          w_sum += w, wd_sum += w * exact[g].difficulty[q];
        }
        for (std::uint32_t g = 0; g < f.groups; ++g) {
          const double e = exact[g].difficulty[q] - wd_sum / w_sum;
          chi += e * e / (exact[g].se[q] * exact[g].se[q]);
        }
        EXPECT_NEAR(item.ChiSquare, chi, 1e-7 * (1 + chi)) << name << " item " << row + 1;
        // Each standardised distance e_g = (d_g - dbar) / se_g moves by at
        // most 2 max|delta d| / se_g + |e_g| |delta se_g| / se_g.
        double chi_tolerance = 0;
        for (std::uint32_t g = 0; g < f.groups; ++g) {
          const double se = exact[g].se[q];
          const double e = std::abs(exact[g].difficulty[q] - wd_sum / w_sum) / se;
          const double de =
              2 * *std::max_element(erm_d.begin(), erm_d.end()) / se + e * erm_se[g] / se;
          chi_tolerance += 2 * e * de + de * de;
        }
        EXPECT_NEAR(item.ChiSquare, f.items.Number(row, "chi_square"), chi_tolerance + 1e-8)
            << name << " item " << row + 1;
        // On 2 df p = exp(-chi / 2): it moves by at most half as much.
        EXPECT_NEAR(item.HolmP, f.items.Number(row, "holm_p"), 0.5 * k * chi_tolerance + 1e-8)
            << name << " item " << row + 1;
      } else {
        EXPECT_EQ(item.P, item.Focal[0].P) << name << " item " << row + 1;
      }
    }
    for (std::size_t row = 0; row < k; ++row) {
      for (std::uint32_t g = 1; g < f.groups; ++g) {
        const MantelHaenszel& mh = got.Items[row].Focal[g - 1].Mh;
        ASSERT_TRUE(mh.Given) << name << " item " << row + 1;
        const double chi = f.items.Number(row, Column("mh_chi_", g));
        EXPECT_NEAR(mh.ChiSquare, chi, 1e-11 * (1 + chi)) << name << " item " << row + 1;
        const double p = f.items.Number(row, Column("mh_p_", g));
        EXPECT_NEAR(mh.P, p, 1e-11 * p + 1e-15) << name << " item " << row + 1;
        const double odds = f.items.Number(row, Column("mh_odds_", g));
        EXPECT_NEAR(mh.OddsRatio, odds, 1e-12 * odds) << name << " item " << row + 1;
        const double se = f.items.Number(row, Column("mh_log_odds_se_", g));
        if (std::isnan(se)) {
          EXPECT_TRUE(std::isnan(mh.LogOddsSe)) << name << " item " << row + 1;
        } else {
          EXPECT_NEAR(mh.LogOddsSe, se, 1e-11) << name << " item " << row + 1;
        }
        const std::string ets = f.items.rows[row].at(Column("mh_class_", g));
        const char* classes = "-ABC";
        EXPECT_EQ(std::string(1, classes[static_cast<int>(mh.Class)]), ets)
            << name << " item " << row + 1;
      }
    }
  }
}

// The simulated DIF item (0.8 logits) is flagged, by Holm's adjusted p of
// the test of equal difficulty and by an ETS class other than A, and the
// others are not.
TEST(DifGroups, FlagsTheSimulatedDifItemOfTheFixtures) {
  const std::map<std::string, std::uint32_t> dif_item = {{"dif_two_2025x20", 7},
                                                         {"dif_missing_2000x20", 7},
                                                         {"dif_three_2100x15", 4},
                                                         {"dif_left_out_300x8", 3}};
  for (const char* name : kFixtures) {
    const Fixture f = ReadFixture(name);
    const DifAnalysis got = Analyse(f.rows, f.group, f.groups);
    const std::uint32_t focal = f.groups - 1;  // the group with DIF
    for (std::uint32_t j : got.ItemsKept) {
      const DifItem& item = got.Items[j - 1];
      const bool flagged = item.HolmP < 0.05;
      const bool mh = item.Focal[focal - 1].Mh.Class != EtsClass::kA;
      // 150 a group are too few for the Holm-adjusted test to see 0.8
      // logits (p 0.07); Mantel-Haenszel classes the item C.
      if (j != dif_item.at(name) || f.rows.size() >= 1000) {
        EXPECT_EQ(flagged, j == dif_item.at(name)) << name << " item " << j;
      }
      EXPECT_EQ(mh, j == dif_item.at(name)) << name << " item " << j;
    }
  }
}

// Seeded simulations of two groups of 1000, 20 items, item 7 harder by 0.8
// in group 1: the DIF item flagged in every run; the items without DIF (19
// a run, 190 in all) seldom. The Holm adjustment keeps the chance of a run
// with a false flag at 5% for estimates without bias, but each group's
// difficulties sum to 0, so the DIF item's 0.8 moves the others' contrasts
// by 0.8 / 20 = 0.04 logits (about 0.3 of their SE) the other way, and they
// are flagged a little more often: 2 in make_dif.R's ten runs, 3 here.
// Mantel-Haenszel, matched on the score, has no such shift.
TEST(DifGroups, FewFalsePositivesOverSeededSimulations) {
  const std::vector<double> difficulty = testing::EvenDifficulties(20, -2, 2);
  int wald_false = 0, mh_false = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const Simulated s = SimulateGroups(difficulty, 1000, 6, 0.8, 0.0, 700 + seed);
    const DifAnalysis got = Analyse(s.rows, s.group, 2);
    ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone) << "seed " << seed;
    for (const DifItem& item : got.Items) {
      const bool flagged = item.HolmP < 0.05;
      const bool mh = item.Focal[0].Mh.Class != EtsClass::kA;
      if (item.Item == 7) {
        EXPECT_TRUE(flagged) << "seed " << seed;
        EXPECT_TRUE(mh) << "seed " << seed;
      } else {
        wald_false += flagged;
        mh_false += mh;
      }
    }
  }
  EXPECT_LE(wald_false, 3);
  EXPECT_EQ(mh_false, 0);
}

TEST(DifGroups, SameBitsWhateverTheThreads) {
  const Simulated s =
      SimulateGroups(testing::EvenDifficulties(12, -1.5, 1.5), 3000, 2, 0.5, 0.1, 9);
  const DifAnalysis one = Analyse(s.rows, s.group, 2, 1);
  for (std::size_t threads : {2, 5, 8}) {
    const DifAnalysis got = Analyse(s.rows, s.group, 2, threads);
    EXPECT_EQ(got.Test.Statistic, one.Test.Statistic) << threads;
    for (std::size_t i = 0; i < one.Items.size(); ++i) {
      for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(got.Items[i].Groups[g].Difficulty, one.Items[i].Groups[g].Difficulty) << threads;
        EXPECT_EQ(got.Items[i].Groups[g].Se, one.Items[i].Groups[g].Se) << threads;
      }
      EXPECT_EQ(got.Items[i].Focal[0].Mh.ChiSquare, one.Items[i].Focal[0].Mh.ChiSquare) << threads;
      EXPECT_EQ(got.Items[i].HolmP, one.Items[i].HolmP) << threads;
    }
  }
}

}  // namespace
}  // namespace prox
