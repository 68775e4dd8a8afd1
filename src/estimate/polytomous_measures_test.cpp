#include "estimate/polytomous_measures.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/erm_fit_fixture.h"
#include "support/polytomous_persons_reference.h"
#include "support/response_rows.h"

namespace prox {
namespace {

using testing::TableOfRows;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two values agree: both NaN, or within `tolerance` of each other.
::testing::AssertionResult Agree(double got, double want, double tolerance) {
  if (std::isnan(got) && std::isnan(want)) return ::testing::AssertionSuccess();
  if (std::abs(got - want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << got << " against " << want << " (tolerance " << tolerance << ")";
}

// The estimates as the CML gives them, by item number, from each item's
// betas for categories 1..Top (0-based by item; empty for an item out of
// the analysis) and its location's SE: the thresholds and location follow
// from the betas.
PolytomousCml CmlOf(const std::vector<std::vector<double>>& betas,
                    const std::vector<double>& location_se) {
  PolytomousCml cml;
  cml.Beta.assign(1, {});
  cml.Threshold.assign(1, {});
  cml.Location.assign(1, kNaN);
  cml.LocationSe.assign(1, kNaN);
  for (std::size_t j = 0; j < betas.size(); ++j) {
    const std::vector<double>& beta = betas[j];
    cml.Beta.push_back(beta);
    std::vector<double> threshold;
    for (std::size_t h = 0; h < beta.size(); ++h) {
      threshold.push_back((h == 0 ? 0.0 : beta[h - 1]) - beta[h]);
    }
    cml.Threshold.push_back(threshold);
    cml.Location.push_back(beta.empty() ? kNaN : -beta.back() / static_cast<double>(beta.size()));
    cml.LocationSe.push_back(beta.empty() ? kNaN : location_se[j]);
  }
  return cml;
}

struct MeasuredTable {
  ResponseTable table;
  PolytomousScreening screening;
  PolytomousMeasures measures;
};

MeasuredTable Measure(const std::vector<std::string>& rows, RaschModel model,
                      const std::vector<std::vector<double>>& betas,
                      const std::vector<double>& location_se, std::size_t threads = 4) {
  Workers workers(threads);
  MeasuredTable run;
  run.table = TableOfRows(rows);
  run.screening = ScreenPolytomous(workers, run.table, model);
  run.measures =
      ComputePolytomousMeasures(workers, run.table, run.screening, CmlOf(betas, location_se));
  return run;
}

// A data set of tests/fixtures/erm made by make_polytomous_measures.R: the
// answers, one string a subject, '.' for NA.
std::vector<std::string> ReadData(const std::string& name, std::size_t items) {
  const testing::CsvColumns data =
      testing::ReadCsvColumns(testing::FixturePath("erm", name + ".csv"));
  std::vector<std::string> rows(data.Text("id").size());
  for (std::size_t j = 1; j <= items; ++j) {
    std::string item = "I";
    item += std::to_string(j);
    const std::vector<std::string>& column = data.Text(item);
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
  ADD_FAILURE() << "no " << key << " in the summary";
  return kNaN;
}

void ExpectFit(const MeanSquareFit& got, const MeanSquareFit& want, double msq, double zstd,
               const std::string& what) {
  EXPECT_TRUE(Agree(got.InfitMsq, want.InfitMsq, msq)) << what << " infit";
  EXPECT_TRUE(Agree(got.InfitZstd, want.InfitZstd, zstd)) << what << " infit zstd";
  EXPECT_TRUE(Agree(got.OutfitMsq, want.OutfitMsq, msq)) << what << " outfit";
  EXPECT_TRUE(Agree(got.OutfitZstd, want.OutfitZstd, zstd)) << what << " outfit zstd";
}

struct Fixture {
  std::vector<std::string> rows;
  std::vector<std::vector<double>> betas;  // by item, 0-based
  testing::CsvColumns items, categories, persons, scores, summary;
};

Fixture ReadFixture(const std::string& name, std::size_t k) {
  auto read = [&](const char* part) {
    return testing::ReadCsvColumns(testing::FixturePath("erm", name + part + ".csv"));
  };
  Fixture f{ReadData(name, k), std::vector<std::vector<double>>(k),
            read("_items"),    read("_categories"),
            read("_persons"),  read("_scores"),
            read("_summary")};
  const std::vector<double> item = f.categories.at("item"), category = f.categories.at("category"),
                            beta = f.categories.at("beta");
  for (std::size_t c = 0; c < item.size(); ++c) {
    if (category[c] > 0) f.betas[static_cast<std::size_t>(item[c]) - 1].push_back(beta[c]);
  }
  return f;
}

// eRm's person.parameter, itemfit, personfit and SepRel at eRm's own betas:
// within eRm's distance from the exact values (its nlm stops short of the
// ML measures), and the exact values, which the script computed apart from
// eRm, to 1e-8; so too the WLE, the point-measure correlations, the
// category statistics and the item separation, which eRm does not give.
TEST(PolytomousMeasuresTest, AgreeWithErm) {
  struct Case {
    const char* name;
    RaschModel model;
    std::size_t items;
    double measure, se, msq, zstd, sep;  // eRm's own distance, from the fixture, rounded up
  } cases[] = {
      {"p_pcmdat_20x7", RaschModel::kPartialCredit, 7, 1e-5, 6e-5, 1e-5, 1e-5, 2e-5},
      {"p_pcmdat2_300x4", RaschModel::kPartialCredit, 4, 1e-5, 1e-4, 2e-5, 2e-5, 3e-5},
      {"p_rsmdat_20x6", RaschModel::kRatingScale, 6, 2e-6, 3e-5, 3e-6, 4e-6, 2e-5},
      {"q_missing_500x8", RaschModel::kPartialCredit, 8, 3e-5, 2e-4, 9e-5, 4e-5, 1e-5},
  };
  for (const Case& c : cases) {
    const Fixture f = ReadFixture(c.name, c.items);
    const MeasuredTable run = Measure(f.rows, c.model, f.betas, f.items.at("location_se"));
    ASSERT_EQ(run.screening.ActiveItemCount, c.items) << c.name;
    const PolytomousMeasures& m = run.measures;

    const std::vector<double> measure = f.persons.at("measure"), se = f.persons.at("se"),
                              measure_exact = f.persons.at("measure_exact"),
                              se_exact = f.persons.at("se_exact"), wle = f.persons.at("wle"),
                              wle_se = f.persons.at("wle_se");
    const std::vector<MeanSquareFit> fit = testing::FitColumns(f.persons),
                                     fit_exact = testing::FitColumns(f.persons, "_exact");
    std::size_t measured = 0;
    for (std::size_t s = 0; s < f.rows.size(); ++s) {
      const std::string what = std::string(c.name) + " subject " + std::to_string(s + 1);
      measured += std::isfinite(m.Measure[s]);
      EXPECT_TRUE(Agree(m.Measure[s], measure[s], c.measure)) << what;
      EXPECT_TRUE(Agree(m.MeasureSe[s], se[s], c.se)) << what;
      EXPECT_TRUE(Agree(m.Measure[s], measure_exact[s], 1e-8)) << what;
      EXPECT_TRUE(Agree(m.MeasureSe[s], se_exact[s], 1e-8)) << what;
      EXPECT_TRUE(Agree(m.Wle[s], wle[s], 1e-8)) << what;
      EXPECT_TRUE(Agree(m.WleSe[s], wle_se[s], 1e-8)) << what;
      ExpectFit(m.SubjectFit[s], fit[s], c.msq, c.zstd, what);
      ExpectFit(m.SubjectFit[s], fit_exact[s], 1e-8, 1e-8, what + " exact");
    }
    EXPECT_EQ(measured, SummaryValue(f.summary, "measured")) << c.name;

    const std::vector<MeanSquareFit> item_fit = testing::FitColumns(f.items),
                                     item_exact = testing::FitColumns(f.items, "_exact");
    const std::vector<double> point_measure = f.items.at("point_measure");
    for (std::size_t j = 0; j < c.items; ++j) {
      const std::string what = std::string(c.name) + " item " + std::to_string(j + 1);
      ExpectFit(m.ItemFit[j + 1], item_fit[j], c.msq, c.zstd, what);
      ExpectFit(m.ItemFit[j + 1], item_exact[j], 1e-8, 1e-8, what + " exact");
      EXPECT_TRUE(Agree(m.PointMeasure[j + 1], point_measure[j], 1e-8)) << what;
    }

    const std::vector<double> item = f.categories.at("item"),
                              category = f.categories.at("category"),
                              count = f.categories.at("count"),
                              average = f.categories.at("average_measure"),
                              infit = f.categories.at("infit_msq"),
                              outfit = f.categories.at("outfit_msq");
    std::size_t rows = 0;
    for (std::size_t j = 1; j <= c.items; ++j) rows += m.Categories[j].size();
    ASSERT_EQ(rows, item.size()) << c.name;
    for (std::size_t i = 0; i < item.size(); ++i) {
      const std::string what = std::string(c.name) + " item " + f.categories.Text("item")[i] +
                               " category " + f.categories.Text("category")[i];
      const CategoryStatistics& got = m.Categories.at(static_cast<std::size_t>(item[i]))
                                          .at(static_cast<std::size_t>(category[i]));
      EXPECT_EQ(got.Count, count[i]) << what;
      EXPECT_TRUE(Agree(got.AverageMeasure, average[i], 1e-8)) << what;
      EXPECT_TRUE(Agree(got.InfitMsq, infit[i], 1e-8)) << what;
      EXPECT_TRUE(Agree(got.OutfitMsq, outfit[i], 1e-8)) << what;
    }

    const std::vector<double> score_measure = f.scores.at("measure"), score_se = f.scores.at("se"),
                              score_exact = f.scores.at("measure_exact"),
                              score_se_exact = f.scores.at("se_exact"),
                              score_wle = f.scores.at("wle"), score_wle_se = f.scores.at("wle_se");
    ASSERT_EQ(m.ScoreTable.size(), score_exact.size()) << c.name;
    for (std::size_t r = 0; r < score_exact.size(); ++r) {
      const std::string what = std::string(c.name) + " score " + std::to_string(r);
      const PolytomousScoreMeasure& got = m.ScoreTable[r];
      EXPECT_EQ(got.Score, r) << what;
      if (!std::isnan(score_measure[r])) {
        EXPECT_TRUE(Agree(got.Measure, score_measure[r], c.measure)) << what;
        EXPECT_TRUE(Agree(got.Se, score_se[r], c.se)) << what;
      }
      EXPECT_TRUE(Agree(got.Measure, score_exact[r], 1e-8)) << what;
      EXPECT_TRUE(Agree(got.Se, score_se_exact[r], 1e-8)) << what;
      EXPECT_TRUE(Agree(got.Wle, score_wle[r], 1e-8)) << what;
      EXPECT_TRUE(Agree(got.WleSe, score_wle_se[r], 1e-8)) << what;
    }

    EXPECT_TRUE(Agree(m.Persons.Reliability, SummaryValue(f.summary, "sep_rel"), c.sep)) << c.name;
    EXPECT_TRUE(Agree(m.Persons.Reliability, SummaryValue(f.summary, "sep_rel_exact"), 1e-8))
        << c.name;
    EXPECT_EQ(m.Persons.N, SummaryValue(f.summary, "measured")) << c.name;
    EXPECT_TRUE(Agree(m.Items.Reliability, SummaryValue(f.summary, "item_reliability"), 1e-12))
        << c.name;
    EXPECT_TRUE(Agree(m.Items.SeparationIndex, SummaryValue(f.summary, "item_separation"), 1e-10))
        << c.name;
  }
}

// Simulated answers under the partial credit model from a fixed seed (a
// plain linear congruential generator): item j has tops[j] + 1 categories
// with betas[j], each answer missing with probability `missing`.
std::vector<std::string> SimulateRows(const std::vector<std::vector<double>>& betas,
                                      std::size_t subjects, double missing, std::uint64_t seed) {
  std::uint64_t x = seed;
  auto uniform = [&] {
    x = x * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(x >> 11) * 0x1.0p-53;
  };
  std::vector<std::string> rows;
  for (std::size_t s = 0; s < subjects; ++s) {
    const double theta = 3 * (uniform() + uniform() + uniform() - 1.5);
    std::string row;
    for (const std::vector<double>& beta : betas) {
      std::vector<double> w(beta.size() + 1);
      double total = 0;
      for (std::size_t h = 0; h < w.size(); ++h) {
        w[h] = std::exp(static_cast<double>(h) * theta + (h == 0 ? 0.0 : beta[h - 1]));
        total += w[h];
      }
      double u = uniform() * total;
      std::size_t h = 0;
      while (h + 1 < w.size() && u >= w[h]) u -= w[h++];
      row += uniform() < missing ? '.' : static_cast<char>('0' + h);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::vector<double>> SampleBetas() {
  return {{0.5, 0.2}, {-0.3, -1.1, -0.9}, {1.2, 1.5, 1.0, 0.2},
          {0.1},      {-0.8, -1.0},       {0.4, 0.0, -0.7, -1.6, -2.8}};
}

// More subjects than one share of the sums holds, with missing answers: the
// same results to the last bit on one thread and on eight.
TEST(PolytomousMeasuresTest, ResultsDoNotDependOnTheThreads) {
  const std::vector<std::vector<double>> betas = SampleBetas();
  const std::vector<double> se(betas.size(), 0.1);
  const std::vector<std::string> rows = SimulateRows(betas, 9000, 0.15, 7);
  const PolytomousMeasures one = Measure(rows, RaschModel::kPartialCredit, betas, se, 1).measures;
  const PolytomousMeasures eight = Measure(rows, RaschModel::kPartialCredit, betas, se, 8).measures;
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  auto same_fit = [&](const MeanSquareFit& a, const MeanSquareFit& b) {
    return same(a.InfitMsq, b.InfitMsq) && same(a.InfitZstd, b.InfitZstd) &&
           same(a.OutfitMsq, b.OutfitMsq) && same(a.OutfitZstd, b.OutfitZstd);
  };
  for (std::size_t j = 1; j <= betas.size(); ++j) {
    EXPECT_TRUE(same_fit(one.ItemFit[j], eight.ItemFit[j])) << j;
    EXPECT_TRUE(same(one.PointMeasure[j], eight.PointMeasure[j])) << j;
    ASSERT_EQ(one.Categories[j].size(), eight.Categories[j].size()) << j;
    for (std::size_t h = 0; h < one.Categories[j].size(); ++h) {
      const CategoryStatistics &a = one.Categories[j][h], &b = eight.Categories[j][h];
      EXPECT_EQ(a.Count, b.Count) << j << " " << h;
      EXPECT_TRUE(same(a.AverageMeasure, b.AverageMeasure)) << j << " " << h;
      EXPECT_TRUE(same(a.InfitMsq, b.InfitMsq) && same(a.OutfitMsq, b.OutfitMsq)) << j << " " << h;
    }
  }
  for (std::size_t s = 0; s < rows.size(); ++s) {
    ASSERT_TRUE(same(one.Measure[s], eight.Measure[s])) << s;
    ASSERT_TRUE(same(one.Wle[s], eight.Wle[s])) << s;
    ASSERT_TRUE(same_fit(one.SubjectFit[s], eight.SubjectFit[s])) << s;
  }
  EXPECT_EQ(one.Persons.Reliability, eight.Persons.Reliability);
}

// A direct evaluation of each subject: its ML measure by the plain
// reference over its own answered items, and its fit from the formulas;
// the item sums from the same terms.
TEST(PolytomousMeasuresTest, SubjectsAgreeWithADirectEvaluation) {
  const std::vector<std::vector<double>> betas = SampleBetas();
  const std::vector<double> se(betas.size(), 0.1);
  const std::vector<std::string> rows = SimulateRows(betas, 300, 0.2, 11);
  const MeasuredTable run = Measure(rows, RaschModel::kPartialCredit, betas, se);
  for (std::size_t s = 0; s < rows.size(); ++s) {
    testing::ItemBetas own;
    unsigned score = 0, most = 0;
    for (std::size_t j = 0; j < betas.size(); ++j) {
      if (rows[s][j] == '.') continue;
      own.push_back(betas[j]);
      score += static_cast<unsigned>(rows[s][j] - '0');
      most += static_cast<unsigned>(betas[j].size());
    }
    const std::string what = "subject " + std::to_string(s) + " " + rows[s];
    if (own.empty()) {
      EXPECT_TRUE(std::isnan(run.measures.Wle[s])) << what;
      continue;
    }
    const testing::ReferenceScoreMeasure want = testing::ReferenceMeasureScore(own, score);
    EXPECT_TRUE(Agree(run.measures.Wle[s], want.wle, 1e-9)) << what;
    if (score == 0 || score == most) {
      EXPECT_TRUE(std::isnan(run.measures.Measure[s])) << what;
      EXPECT_TRUE(std::isnan(run.measures.SubjectFit[s].InfitMsq)) << what;
      continue;
    }
    EXPECT_TRUE(Agree(run.measures.Measure[s], want.ml, 1e-9)) << what;
    EXPECT_TRUE(Agree(run.measures.MeasureSe[s], want.ml_se, 1e-9)) << what;
    // Outfit: the mean of (x - E)^2 / V over the answers; infit: sum (x -
    // E)^2 over sum V.
    double z2 = 0, r2 = 0, v = 0, n = 0;
    std::size_t i = 0;
    for (std::size_t j = 0; j < betas.size(); ++j) {
      if (rows[s][j] == '.') continue;
      const testing::ItemBetas item = {own[i++]};
      const testing::ReferenceMoments mo = testing::ReferenceMomentsAt(item, want.ml);
      const double d = (rows[s][j] - '0') - static_cast<double>(mo.expected);
      z2 += d * d / static_cast<double>(mo.variance);
      r2 += d * d;
      v += static_cast<double>(mo.variance);
      n += 1;
    }
    EXPECT_TRUE(Agree(run.measures.SubjectFit[s].OutfitMsq, z2 / n, 1e-9)) << what;
    EXPECT_TRUE(Agree(run.measures.SubjectFit[s].InfitMsq, r2 / v, 1e-9)) << what;
  }
}

// An item whose valid subjects all chose one category is out of the
// analysis: no fit, no categories, no correlation; a subject whose only
// other answers are then all in the lowest categories is valid but has an
// extreme analysed score: a WLE, no ML measure and no fit. The subjects set
// aside (lowest or highest on all they answered) are counted in the
// categories but in no measure's sums.
TEST(PolytomousMeasuresTest, ItemsAndSubjectsOutOfTheAnalysis) {
  // Item 3 is 1 for every valid subject; subject 6 is 0 on items 1, 2 and
  // 4 and 1 on item 3 (valid, analysed score 0); subject 7 answered 0
  // everywhere, subject 8 the top of every item it answered.
  const std::vector<std::string> rows = {"1211", "0110", "2011", "1210", "2110",
                                         "0010", "0000", "22.1", "1011"};
  const std::vector<std::vector<double>> betas = {{0.2, 0.1}, {-0.3, -0.5}, {}, {0.4}};
  const MeasuredTable run = Measure(rows, RaschModel::kPartialCredit, betas, {0.3, 0.3, kNaN, 0.3});
  ASSERT_FALSE(run.screening.ActiveItems.BitsIsSet(3));
  const PolytomousMeasures& m = run.measures;
  EXPECT_TRUE(std::isnan(m.ItemFit[3].InfitMsq));
  EXPECT_TRUE(std::isnan(m.PointMeasure[3]));
  EXPECT_TRUE(m.Categories[3].empty());
  EXPECT_TRUE(m.Categories[0].empty());
  EXPECT_EQ(run.screening.SubjectStatus[5], TableStatus::kAnalysed);
  EXPECT_TRUE(std::isnan(m.Measure[5]));
  EXPECT_TRUE(std::isfinite(m.Wle[5]));
  EXPECT_TRUE(std::isnan(m.SubjectFit[5].OutfitMsq));
  EXPECT_NE(run.screening.SubjectStatus[6], TableStatus::kAnalysed);
  EXPECT_NE(run.screening.SubjectStatus[7], TableStatus::kAnalysed);
  EXPECT_TRUE(std::isfinite(m.Wle[6]) && std::isfinite(m.Wle[7]));
  EXPECT_TRUE(std::isnan(m.Measure[6]) && std::isnan(m.Measure[7]));
  // Item 1's categories: 0 in rows 2, 6, 7; 1 in rows 1, 4, 9; 2 in rows 3,
  // 5, 8; rows 7 and 8 are set aside and not counted.
  ASSERT_EQ(m.Categories[1].size(), 3u);
  EXPECT_EQ(m.Categories[1][0].Count, 2u);
  EXPECT_EQ(m.Categories[1][1].Count, 3u);
  EXPECT_EQ(m.Categories[1][2].Count, 2u);
  for (std::size_t h = 0; h < 3; ++h) {
    EXPECT_EQ(m.Categories[1][h].Count, run.screening.CategoryCount[1][h]);
  }
  // Category 0 of item 1: valid subjects 2 (ML) and 6 (WLE); subject 7 is
  // set aside and adds no measure.
  EXPECT_NEAR(m.Categories[1][0].AverageMeasure, (m.Measure[1] + m.Wle[5]) / 2, 1e-15);
  // The item fit runs over the measured subjects only: 6 of the 9 answers
  // of item 1 (not subjects 6, 7, 8).
  std::size_t measured = 0;
  for (std::size_t s = 0; s < rows.size(); ++s) measured += std::isfinite(m.Measure[s]);
  EXPECT_EQ(measured, 6u);
  EXPECT_EQ(m.Persons.N, 6);
  // The score table runs over items 1, 2 and 4: scores 0..5.
  ASSERT_EQ(m.ScoreTable.size(), 6u);
  const testing::ReferenceScoreMeasure want =
      testing::ReferenceMeasureScore({betas[0], betas[1], betas[3]}, 2);
  EXPECT_NEAR(m.ScoreTable[2].Measure, want.ml, 1e-10);
  // The items' separation over the three items' locations.
  EXPECT_EQ(m.Items.N, 3);
}

}  // namespace
}  // namespace prox
