/*
 * Runs the table measures end to end on small and simulated answer tables and compares them with
 * an independent reference, with stored results of eRm and with themselves at another thread
 * count. Answers are written as one string a subject, '1', '0' or '.' for missing, and go through
 * screening before measuring, because the screening decides which items keep a difficulty. Inputs
 * and results by item number have an unused entry 0, while the literals, the reference and the
 * fixtures count items from 0, hence the shifts by one throughout. NaN is an expected result, not
 * an error: it marks a measure that a subject or an item does not have, and the comparisons treat
 * two NaNs as equal.
 */
#include "estimate/table_measures.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/erm_fit_fixture.h"
#include "support/rasch_sample.h"
#include "support/response_rows.h"
#include "support/table_measures_reference.h"

namespace prox {
namespace {

using testing::TableOfRows;
using testing::WithMissing;

// Stands for "no value" both in the difficulties handed to the code under test and in the results
// expected of it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two values agree: both NaN, or within `tolerance` of each other.
::testing::AssertionResult Agree(double got, double want, double tolerance) {
  // NaN must be tested first, since every comparison with it is false. For the same reason a NaN
  // on one side only falls through both tests and fails, so a measure that is missing or present
  // by mistake is caught.
  if (std::isnan(got) && std::isnan(want)) return ::testing::AssertionSuccess();
  // The bound is inclusive, so a tolerance of 0 asks for equal values.
  if (std::abs(got - want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << got << " against " << want << " (tolerance " << tolerance << ")";
}

// The difficulties by item number for a table's screening: `by_item` (0-based)
// for the items in the analysis, NaN for the others.
std::vector<double> InAnalysis(const TableScreening& screening,
                               const std::vector<double>& by_item) {
  // Entry 0 stays NaN, like the items left out. With item 4 of four out of the analysis, {-0.5,
  // 0.2, 0.3, 0} becomes {NaN, -0.5, 0.2, 0.3, NaN}.
  std::vector<double> d(by_item.size() + 1, kNaN);
  for (std::uint32_t j = 1; j <= by_item.size(); ++j) {
    if (screening.ActiveItems.BitsIsSet(j)) d[j] = by_item[j - 1];
  }
  return d;
}

// One run's results with the screening and the inputs behind them, so that a test can check which
// items stayed in and hand the same difficulties to the reference.
struct MeasuredTable {
  TableScreening screening;
  std::vector<double> difficulty, se;  // by item number
  TableMeasures measures;
};

// Takes `difficulty` and `se` 0-based with an entry for every item, those that the screening will
// drop included; their values are replaced by NaN here.
MeasuredTable Measure(const std::vector<std::string>& rows, const std::vector<double>& difficulty,
                      const std::vector<double>& se, std::size_t threads = 4) {
  Workers workers(threads);
  const ResponseTable table = TableOfRows(rows);
  MeasuredTable run;
  // Has to come before the next two lines, which read ActiveItems, and must be of the same table
  // that is measured, as ComputeTableMeasures requires.
  run.screening = ScreenTable(workers, table);
  run.difficulty = InAnalysis(run.screening, difficulty);
  run.se = InAnalysis(run.screening, se);
  run.measures = ComputeTableMeasures(workers, table, run.screening, run.difficulty, run.se);
  return run;
}

// Mean squares and their standardized forms have separate tolerances. The checks do not stop at a
// failure, so one call reports all the statistics that differ.
void ExpectFit(const MeanSquareFit& got, const testing::ReferenceFit& want, double msq_tolerance,
               double zstd_tolerance, const std::string& what) {
  EXPECT_TRUE(Agree(got.InfitMsq, want.infit_msq, msq_tolerance)) << what << " infit";
  EXPECT_TRUE(Agree(got.InfitZstd, want.infit_zstd, zstd_tolerance)) << what << " infit zstd";
  EXPECT_TRUE(Agree(got.OutfitMsq, want.outfit_msq, msq_tolerance)) << what << " outfit";
  EXPECT_TRUE(Agree(got.OutfitZstd, want.outfit_zstd, zstd_tolerance)) << what << " outfit zstd";
}

// Rasch data on 15 items with subjects and items at the extremes: subject 0
// all wrong, subject 1 all right, item 4 right for everyone, and subjects
// 2 and 3 right (wrong) on every item but item 4 (wrong) and item 9 (right).
std::vector<std::string> SampleRows(std::size_t subjects, unsigned seed) {
  std::vector<std::string> rows =
      testing::SimulateRasch(testing::EvenDifficulties(15, -2, 2), subjects, 1.2, seed);
  // Index 3 is item 4. This runs before the extreme rows are written, so subject 0 ends up wrong
  // on item 4 too.
  for (std::string& row : rows) row[3] = '1';
  rows[0] = std::string(15, '0');
  rows[1] = std::string(15, '1');
  rows[2] = std::string(15, '1');
  rows[3] = std::string(15, '0');
  // Item 4 is this subject's one right answer. Where that item leaves the analysis, the subject's
  // score over the rest is 0, which has a Warm estimate but no ML measure.
  rows[3][3] = '1';
  return rows;
}

// Each subject answers two of three blocks of five items, in turn.
std::vector<std::string> Booklets(std::vector<std::string> rows) {
  // Subject 4, for example, has 4 % 3 = 1, so the indexes 5 to 9 (items 6 to 10) are blanked. Rows
  // must have at least 15 characters. Subjects of different blocks share only one block of items,
  // so their equal scores must not be grouped together.
  for (std::size_t s = 0; s < rows.size(); ++s) {
    const std::size_t left_out = s % 3;
    for (std::size_t j = 5 * left_out; j < 5 * left_out + 5; ++j) rows[s][j] = '.';
  }
  return rows;
}

TEST(TableMeasuresTest, AgreeWithThePlainReference) {
  // These need not be the difficulties the data were simulated with: the measures and the fit are
  // defined for whatever difficulties are given, and both sides get the same ones.
  const std::vector<double> d = {-1.9, -1.6, -1.2, -3.0, -0.8, -0.5, -0.3, 0,
                                 0.2,  0.5,  0.7,  1.0,  1.3,  1.7,  2.1};
  std::vector<double> se;
  for (std::size_t j = 0; j < d.size(); ++j) se.push_back(0.1 + 0.01 * j);
  struct Case {
    const char* name;
    // Fifteen items make seven pairs and one left over, so every case runs both the paired loop of
    // AddSubject and its separate last item. The hand-made rows add a subject with no answers, one
    // with all of them right, and ones that answered alternate items.
    std::vector<std::string> rows;
  } cases[] = {
      {"10% missing", WithMissing(SampleRows(500, 1), 0.1, 11)},
      {"50% missing", WithMissing(SampleRows(500, 2), 0.5, 12)},
      {"booklets", Booklets(SampleRows(900, 3))},
      {"hand-made",
       {"10.1...........", "0.1001.........", "...............", "1.11...........",
        "...1....1......", "..0..1..1..0.10", "111111111111111", "0.0.0.0.0.0.0.1",
        "1.1.1.1.1.1.1.0", ".............01"}},
  };
  for (const Case& c : cases) {
    const MeasuredTable run = Measure(c.rows, d, se);
    const TableMeasures& m = run.measures;
    // Entry 0 is dropped because the reference counts items from 0. The NaN of an item out of the
    // analysis is kept and tells the reference to leave it out.
    std::vector<double> d_ref(run.difficulty.begin() + 1, run.difficulty.end());
    std::vector<double> se_ref(run.se.begin() + 1, run.se.end());
    const testing::TableMeasuresReference ref =
        testing::EvaluateTableMeasures(c.rows, d_ref, se_ref);
    for (std::size_t s = 0; s < c.rows.size(); ++s) {
      const std::string what =
          std::string(c.name) + " subject " + std::to_string(s) + " " + c.rows[s];
      EXPECT_TRUE(Agree(m.Measure[s], ref.measure[s], 1e-10)) << what;
      EXPECT_TRUE(Agree(m.MeasureSe[s], ref.se[s], 1e-10)) << what;
      EXPECT_TRUE(Agree(m.Wle[s], ref.wle[s], 1e-10)) << what;
      EXPECT_TRUE(Agree(m.WleSe[s], ref.wle_se[s], 1e-10)) << what;
      ExpectFit(m.SubjectFit[s], ref.subject_fit[s], 1e-10, 1e-9, what);
    }
    for (std::size_t j = 0; j < d.size(); ++j) {
      const std::string what = std::string(c.name) + " item " + std::to_string(j + 1);
      ExpectFit(m.ItemFit[j + 1], ref.item_fit[j], 1e-10, 1e-9, what);
      EXPECT_TRUE(Agree(m.PointMeasure[j + 1], ref.point_measure[j], 1e-10)) << what;
      // The difficulties are passed through, not computed, so no rounding is allowed for.
      EXPECT_TRUE(Agree(m.Difficulty[j + 1], run.difficulty[j + 1], 0)) << what;
    }
    EXPECT_TRUE(Agree(m.Persons.Reliability, ref.person_reliability, 1e-10)) << c.name;
    EXPECT_TRUE(Agree(m.Items.Reliability, ref.item_reliability, 1e-10)) << c.name;
  }
}

TEST(TableMeasuresTest, EachKindOfSubjectGetsTheMeasuresItHas) {
  // Item 4 is right for every valid subject who answered it.
  const std::vector<std::string> rows = {
      "1011", "0101", "0011", "1101", "0111", "1001",
      "....",  // no answers
      "1.1.",  // right on all it answered: set aside
      "...1",  // answered only an item out of the analysis
      "1..1",  // valid, but right on all its analysed answers
  };
  // Over items 1 to 3 the first six rows score 2, 1, 1, 2, 2 and 1 of 3, none of them extreme, so
  // each has an ML measure.
  const MeasuredTable run = Measure(rows, {-0.5, 0.2, 0.3, 0}, {0.5, 0.5, 0.5, 0.5}, 1);
  const TableMeasures& m = run.measures;
  // Everything below rests on item 4 being out: with it in, subject 8 would have an analysed
  // answer and a Warm estimate.
  ASSERT_FALSE(run.screening.ActiveItems.BitsIsSet(4));
  for (std::size_t s = 0; s < 6; ++s) {
    EXPECT_TRUE(std::isfinite(m.Measure[s])) << s;
    EXPECT_TRUE(std::isfinite(m.SubjectFit[s].InfitMsq)) << s;
  }
  // Subjects without an ML measure, and whether a Warm estimate is still due: it needs one
  // analysed answer, not a valid subject or a score short of the extremes.
  struct Want {
    std::size_t subject;
    bool wle;
  } cases[] = {{6, false}, {7, true}, {8, false}, {9, true}};
  for (const Want& w : cases) {
    EXPECT_TRUE(std::isnan(m.Measure[w.subject])) << w.subject;
    EXPECT_TRUE(std::isnan(m.MeasureSe[w.subject])) << w.subject;
    EXPECT_TRUE(std::isnan(m.SubjectFit[w.subject].OutfitMsq)) << w.subject;
    EXPECT_EQ(std::isfinite(m.Wle[w.subject]), w.wle) << w.subject;
    EXPECT_EQ(std::isfinite(m.WleSe[w.subject]), w.wle) << w.subject;
  }
  // Two right of two, on difficulties -0.5 and 0.3. For two items of equal difficulty d Warm's
  // estimate is d + log(2.5 / 0.5), about d + 1.6, so here it lies near 1.5.
  EXPECT_GT(m.Wle[7], 0);
  EXPECT_TRUE(std::isnan(m.ItemFit[4].InfitMsq));
  EXPECT_TRUE(std::isnan(m.PointMeasure[4]));
  // Subjects 7 and 9 have a Warm estimate but do not count here: the separation takes ML measures
  // only.
  EXPECT_EQ(m.Persons.N, 6);
  EXPECT_EQ(m.Items.N, 3);
}

TEST(TableMeasuresTest, TheMeasuresAreTheSameWhateverTheThreads) {
  // With 4096 subjects a share, 12000 make three shares, so the items' totals really are added up
  // from several partial sums. A table of one share would not test that order.
  std::vector<std::string> rows =
      testing::SimulateRasch(testing::EvenDifficulties(60, -2, 2), 12000, 1, 5);
  rows = WithMissing(rows, 0.1, 6);
  const std::vector<double> d = testing::EvenDifficulties(60, -2, 2), se(60, 0.05);
  const TableMeasures one = Measure(rows, d, se, 1).measures;
  const TableMeasures eight = Measure(rows, d, se, 8).measures;
  // Exact equality, not a tolerance: a different order of summation would show up only in the last
  // bits.
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (std::size_t j = 1; j <= 60; ++j) {
    EXPECT_TRUE(same(one.ItemFit[j].InfitZstd, eight.ItemFit[j].InfitZstd)) << j;
    EXPECT_TRUE(same(one.ItemFit[j].OutfitMsq, eight.ItemFit[j].OutfitMsq)) << j;
    EXPECT_TRUE(same(one.PointMeasure[j], eight.PointMeasure[j])) << j;
  }
  for (std::size_t s = 0; s < rows.size(); ++s) {
    // Stops at the first subject that differs, rather than reporting up to 12000 of them.
    ASSERT_TRUE(same(one.Measure[s], eight.Measure[s])) << s;
    ASSERT_TRUE(same(one.Wle[s], eight.Wle[s])) << s;
    ASSERT_TRUE(same(one.SubjectFit[s].InfitMsq, eight.SubjectFit[s].InfitMsq)) << s;
  }
  EXPECT_EQ(one.Persons.Reliability, eight.Persons.Reliability);
}

// A data set of tests/fixtures/erm made by make_missing_measures.R: the
// answers, one string a subject, '.' for NA.
std::vector<std::string> ReadMissingData(const std::string& name, std::size_t items) {
  const testing::CsvColumns data =
      testing::ReadCsvColumns(testing::FixturePath("erm", name + ".csv"));
  // The id column only gives the number of subjects; each starts with an empty string.
  std::vector<std::string> rows(data.Text("id").size());
  for (std::size_t j = 1; j <= items; ++j) {
    std::string name = "I";
    name += std::to_string(j);
    const std::vector<std::string>& column = data.Text(name);
    // Columns are appended in item order, so character j - 1 of a row is item j. "NA" is compared
    // as a whole cell, and an answer is taken from the cell's first character.
    for (std::size_t s = 0; s < rows.size(); ++s) rows[s] += column[s] == "NA" ? '.' : column[s][0];
  }
  return rows;
}

// The value of a key of a fixture's summary (key,value rows).
double SummaryValue(const testing::CsvColumns& summary, const std::string& key) {
  const std::vector<std::string>& keys = summary.Text("key");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return summary.at("value")[i];
  }
  // Recorded as a failure here because the NaN returned could otherwise agree with a NaN result
  // and let the test pass.
  ADD_FAILURE() << "no " << key << " in the summary";
  return kNaN;
}

// eRm's person.parameter, itemfit, personfit and SepRel on data with NA, at
// eRm's own difficulties: within eRm's distance from the exact values (its
// nlm stops short of the maximum), and the exact values, which the script
// computed apart from eRm, to 1e-8.
TEST(TableMeasuresTest, AgreeWithErmOnDataWithMissingAnswers) {
  struct Case {
    const char* name;
    std::size_t items;
    double measure, se, msq, zstd;  // eRm's own distance, from the fixture's summary, rounded up
  } cases[] = {
      {"m_random_300x10", 10, 2e-5, 2e-4, 5e-5, 5e-5},
      {"m_booklet_400x12", 12, 3e-5, 3e-4, 5e-5, 5e-5},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rows = ReadMissingData(c.name, c.items);
    const testing::CsvColumns items =
        testing::ReadCsvColumns(testing::FixturePath("erm", std::string(c.name) + "_items.csv"));
    const testing::CsvColumns persons =
        testing::ReadCsvColumns(testing::FixturePath("erm", std::string(c.name) + "_persons.csv"));
    const testing::CsvColumns summary =
        testing::ReadCsvColumns(testing::FixturePath("erm", std::string(c.name) + "_summary.csv"));
    const MeasuredTable run = Measure(rows, items.at("difficulty"), items.at("se"));
    // The fixtures keep all their items. If one were screened out, its difficulty would turn to
    // NaN and the subjects would be measured on fewer items than in the stored results.
    ASSERT_EQ(run.screening.ActiveItemCount, c.items) << c.name;
    const TableMeasures& m = run.measures;

    const std::vector<double> measure = persons.at("measure"), se = persons.at("se"),
                              measure_exact = persons.at("measure_exact"),
                              se_exact = persons.at("se_exact"), wle = persons.at("wle"),
                              wle_se = persons.at("wle_se");
    const std::vector<MeanSquareFit> fit = testing::FitColumns(persons),
                                     fit_exact = testing::FitColumns(persons, "_exact");
    std::size_t measured = 0;
    for (std::size_t s = 0; s < rows.size(); ++s) {
      const std::string what = std::string(c.name) + " subject " + std::to_string(s + 1);
      // Adds 1 for each subject with an ML measure; the total is checked against the summary after
      // the loop.
      measured += std::isfinite(m.Measure[s]);
      EXPECT_TRUE(Agree(m.Measure[s], measure[s], c.measure)) << what;
      EXPECT_TRUE(Agree(m.MeasureSe[s], se[s], c.se)) << what;
      // The same result is held to two standards: loosely to eRm's value above, tightly to the
      // exact one here. A failure of the tight check alone points to a small numerical error that
      // eRm's own distance would hide.
      EXPECT_TRUE(Agree(m.Measure[s], measure_exact[s], 1e-8)) << what;
      EXPECT_TRUE(Agree(m.MeasureSe[s], se_exact[s], 1e-8)) << what;
      EXPECT_TRUE(Agree(m.Wle[s], wle[s], 1e-8)) << what;
      EXPECT_TRUE(Agree(m.WleSe[s], wle_se[s], 1e-8)) << what;
      const MeanSquareFit& got = m.SubjectFit[s];
      EXPECT_TRUE(Agree(got.InfitMsq, fit[s].InfitMsq, c.msq)) << what;
      EXPECT_TRUE(Agree(got.InfitZstd, fit[s].InfitZstd, c.zstd)) << what;
      EXPECT_TRUE(Agree(got.OutfitMsq, fit[s].OutfitMsq, c.msq)) << what;
      EXPECT_TRUE(Agree(got.OutfitZstd, fit[s].OutfitZstd, c.zstd)) << what;
      EXPECT_TRUE(Agree(got.InfitMsq, fit_exact[s].InfitMsq, 1e-8)) << what;
      EXPECT_TRUE(Agree(got.InfitZstd, fit_exact[s].InfitZstd, 1e-8)) << what;
      EXPECT_TRUE(Agree(got.OutfitMsq, fit_exact[s].OutfitMsq, 1e-8)) << what;
      EXPECT_TRUE(Agree(got.OutfitZstd, fit_exact[s].OutfitZstd, 1e-8)) << what;
    }
    EXPECT_EQ(measured, SummaryValue(summary, "measured")) << c.name;

    const std::vector<MeanSquareFit> item_fit = testing::FitColumns(items),
                                     item_exact = testing::FitColumns(items, "_exact");
    for (std::size_t j = 0; j < c.items; ++j) {
      const std::string what = std::string(c.name) + " item " + std::to_string(j + 1);
      const MeanSquareFit& got = m.ItemFit[j + 1];
      EXPECT_TRUE(Agree(got.InfitMsq, item_fit[j].InfitMsq, c.msq)) << what;
      EXPECT_TRUE(Agree(got.InfitZstd, item_fit[j].InfitZstd, c.zstd)) << what;
      EXPECT_TRUE(Agree(got.OutfitMsq, item_fit[j].OutfitMsq, c.msq)) << what;
      EXPECT_TRUE(Agree(got.OutfitZstd, item_fit[j].OutfitZstd, c.zstd)) << what;
      EXPECT_TRUE(Agree(got.InfitMsq, item_exact[j].InfitMsq, 1e-8)) << what;
      EXPECT_TRUE(Agree(got.InfitZstd, item_exact[j].InfitZstd, 1e-8)) << what;
      EXPECT_TRUE(Agree(got.OutfitMsq, item_exact[j].OutfitMsq, 1e-8)) << what;
      EXPECT_TRUE(Agree(got.OutfitZstd, item_exact[j].OutfitZstd, 1e-8)) << what;
    }
    // The reliability is built from all the measures and their standard errors, so eRm's distance
    // in those carries over into its value and needs the wider tolerance.
    EXPECT_TRUE(Agree(m.Persons.Reliability, SummaryValue(summary, "sep_rel"), 1e-5)) << c.name;
    EXPECT_TRUE(Agree(m.Persons.Reliability, SummaryValue(summary, "sep_rel_exact"), 1e-8))
        << c.name;
  }
}

}  // namespace
}  // namespace prox
