#include "estimate/table_prox.h"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/estimate_prox.h"
#include "support/hand_built.h"
#include "support/rasch_sample.h"
#include "support/response_rows.h"
#include "support/table_prox_reference.h"

namespace prox {
namespace {

using testing::EvaluateTableProx;
using testing::TableOfRows;
using testing::WithMissing;

TableProx Estimate(const std::vector<std::string>& rows, std::size_t threads = 4) {
  Workers workers(threads);
  const ResponseTable table = TableOfRows(rows);
  return EstimateTableProx(workers, table, ScreenTable(workers, table));
}

// Rasch data with a wide spread and a few subjects and items at the
// extremes: subjects 0 and 1 all wrong and all right, item 3 right for every
// subject, item 5 wrong for every subject.
std::vector<std::string> CompleteRows() {
  std::vector<std::string> rows =
      testing::SimulateRasch(testing::EvenDifficulties(12, -2.5, 2.5), 400, 1.3, 20261226);
  for (std::string& row : rows) row[3] = '1', row[5] = '0';
  rows[0] = std::string(12, '0');
  rows[1] = std::string(12, '1');
  return rows;
}

std::vector<std::string> ValidRows(const std::vector<std::string>& rows) {
  std::vector<std::string> valid;
  for (const std::string& row : rows) {
    if (row.find('0') != std::string::npos && row.find('1') != std::string::npos) {
      valid.push_back(row);
    }
  }
  return valid;
}

// With complete data the iteration reaches the fixed point that
// EstimateProx writes in closed form: the same difficulties, errors and
// abilities, to a little more than the iteration's tolerance.
TEST(TableProxTest, CompleteDataComeOutAsThePatternPathsProx) {
  const std::vector<std::string> rows = CompleteRows();
  const TableProx t = Estimate(rows);
  ASSERT_FALSE(t.Reason);
  Workers workers(1);
  const PatternSet set = testing::PatternSetOf(12, ValidRows(rows));
  const auto result = EstimateProx(workers, set);
  ASSERT_TRUE(std::holds_alternative<ProxEstimates>(result));
  const ProxEstimates& e = std::get<ProxEstimates>(result);
  constexpr double kClose = 1e-9;
  for (std::uint32_t j = 1; j <= 12; ++j) {
    EXPECT_NEAR(t.Difficulty[j], e.Delta[j], kClose) << "item " << j;
    EXPECT_NEAR(t.DifficultySe[j], e.SeDelta[j], kClose) << "item " << j;
  }
  const std::uint32_t k = e.Screening.ActiveItemCount;
  ASSERT_EQ(k, 10u);
  for (std::size_t s = 0; s < rows.size(); ++s) {
    std::uint32_t a = 0;
    for (std::uint32_t j = 1; j <= 12; ++j) a += e.Screening.IsActive(j) && rows[s][j - 1] == '1';
    const double beta = a == 0 ? e.LowExtremeBeta : a == k ? e.HighExtremeBeta : e.Beta[a];
    const double se = a == 0 || a == k ? e.ExtremeSeBeta : e.SeBeta[a];
    EXPECT_NEAR(t.Ability[s], beta, kClose) << "subject " << s << " of score " << a;
    EXPECT_NEAR(t.AbilitySe[s], se, kClose) << "subject " << s << " of score " << a;
  }
}

TEST(TableProxTest, MissingAnswersAgreeWithThePlainReference) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  } cases[] = {
      {"10% missing", WithMissing(CompleteRows(), 0.1, 7)},
      {"40% missing", WithMissing(CompleteRows(), 0.4, 8)},
      {"hand-made",
       {"10.1", "0.10", ".011", "1.0.", "01..", "..10", "1..1", "....", "0110", "1.00"}},
  };
  for (const Case& c : cases) {
    const TableProx t = Estimate(c.rows);
    const testing::TableProxReference ref = EvaluateTableProx(c.rows);
    ASSERT_TRUE(ref.estimated) << c.name;
    ASSERT_FALSE(t.Reason) << c.name;
    EXPECT_NEAR(t.Iterations, ref.iterations, 1) << c.name;
    for (std::size_t j = 0; j < ref.delta.size(); ++j) {
      if (std::isnan(ref.delta[j])) {
        EXPECT_TRUE(std::isnan(t.Difficulty[j + 1])) << c.name << " item " << j + 1;
        continue;
      }
      EXPECT_NEAR(t.Difficulty[j + 1], ref.delta[j], 1e-9) << c.name << " item " << j + 1;
      EXPECT_NEAR(t.DifficultySe[j + 1], ref.se_delta[j], 1e-9) << c.name << " item " << j + 1;
    }
    for (std::size_t s = 0; s < ref.ability.size(); ++s) {
      if (std::isnan(ref.ability[s])) {
        EXPECT_TRUE(std::isnan(t.Ability[s])) << c.name << " subject " << s;
        continue;
      }
      EXPECT_NEAR(t.Ability[s], ref.ability[s], 1e-9) << c.name << " subject " << s;
      EXPECT_NEAR(t.AbilitySe[s], ref.se[s], 1e-9) << c.name << " subject " << s;
    }
  }
}

TEST(TableProxTest, AnItemNobodyAnsweredHasNoDifficulty) {
  std::vector<std::string> rows = WithMissing(CompleteRows(), 0.1, 9);
  for (std::string& row : rows) row[7] = '.';
  const TableProx t = Estimate(rows);
  ASSERT_FALSE(t.Reason);
  EXPECT_TRUE(std::isnan(t.Difficulty[8]));
  EXPECT_TRUE(std::isnan(t.DifficultySe[8]));
  // The others are finite and the items in the analysis average 0.
  double total = 0;
  for (std::uint32_t j : {1, 2, 3, 5, 7, 9, 10, 11, 12}) {
    ASSERT_TRUE(std::isfinite(t.Difficulty[j])) << j;
    total += t.Difficulty[j];
  }
  EXPECT_NEAR(total, 0, 1e-12);
  // Items 4 and 6, right and wrong for all, lie beyond the others.
  EXPECT_LT(t.Difficulty[4], t.Difficulty[1]);
  EXPECT_GT(t.Difficulty[6], t.Difficulty[12]);
}

TEST(TableProxTest, TheEstimatesAreTheSameWhateverTheThreads) {
  std::vector<std::string> rows =
      testing::SimulateRasch(testing::EvenDifficulties(40, -2, 2), 9000, 1, 77);
  rows = WithMissing(rows, 0.15, 10);
  const TableProx one = Estimate(rows, 1), eight = Estimate(rows, 8);
  EXPECT_EQ(one.Iterations, eight.Iterations);
  for (std::size_t j = 1; j <= 40; ++j) {
    EXPECT_EQ(one.Difficulty[j], eight.Difficulty[j]) << j;
    EXPECT_EQ(one.DifficultySe[j], eight.DifficultySe[j]) << j;
  }
  for (std::size_t s = 0; s < rows.size(); ++s) {
    ASSERT_EQ(std::isnan(one.Ability[s]), std::isnan(eight.Ability[s])) << s;
    if (!std::isnan(one.Ability[s])) {
      ASSERT_EQ(one.Ability[s], eight.Ability[s]) << s;
    }
  }
}

TEST(TableProxTest, TheDataAllowNoEstimate) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    NoEstimate want;
  } cases[] = {
      {"no valid subject", {"1.1", "0.0", "..."}, NoEstimate::kTooFewItems},
      {"one item left", {"110", "100", "10."}, NoEstimate::kTooFewItems},
      // Items 3 and 4 are right for all and none; on items 1 and 2 only the
      // subject of 1010 has a score between the extremes (1.1. is right on
      // all it answered).
      {"one scored", {"1110", "0010", "1010", "1.1."}, NoEstimate::kTooFewSubjects},
      // The pattern path's U x V = 8.38, where its expansions are not real:
      // the iteration runs away.
      {"spread too wide",
       [] {
         std::vector<std::string> rows;
         for (int i = 0; i < 16; ++i) rows.push_back("100000");
         for (int i = 0; i < 17; ++i) rows.push_back("111110");
         rows.push_back("000001");
         rows.push_back("011111");
         return rows;
       }(),
       NoEstimate::kSpreadTooWide},
  };
  for (const Case& c : cases) {
    const TableProx t = Estimate(c.rows);
    ASSERT_TRUE(t.Reason) << c.name;
    EXPECT_EQ(*t.Reason, c.want) << c.name;
    for (double d : t.Difficulty) EXPECT_TRUE(std::isnan(d)) << c.name;
    for (double b : t.Ability) EXPECT_TRUE(std::isnan(b)) << c.name;
  }
}

}  // namespace
}  // namespace prox
