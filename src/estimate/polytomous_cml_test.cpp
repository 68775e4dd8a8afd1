/*
 * Checks conditional maximum likelihood fits of the rating scale and partial credit models in
 * three ways: against a direct reference evaluated at the estimates, against eRm's stored results,
 * and against identities the results must satisfy. Rows of categories, simulated from fixed seeds,
 * written out or read from CSV, pass through TableOf into a response table. Estimate then screens
 * that table and fits it with the same workers. A negative category means a missing answer from
 * end to end. Results are indexed by item number from 1, whereas the rows and the reference count
 * items from 0.
 */
#include "estimate/polytomous_cml.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "estimate/polytomous_screening.h"
#include "support/erm_fixture.h"
#include "support/polytomous_cml_reference.h"
#include "support/raised.h"

namespace prox {
namespace {

using testing::CategoryRows;
using testing::SeOfBetas;

// Answers are laid out subject by subject, so every row must be as long as the first. An empty
// `rows` throws at rows.at(0). ItemNames gets one entry more than there are items because items
// are numbered from 1.
ResponseTable TableOf(const CategoryRows& rows) {
  ResponseTable t;
  t.SubjectCount = static_cast<std::uint32_t>(rows.size());
  t.ItemCount = static_cast<std::uint32_t>(rows.at(0).size());
  t.ItemNames.assign(t.ItemCount + 1, "");
  t.SubjectIds.assign(t.SubjectCount, "");
  for (const auto& row : rows) {
    for (int x : row) {
      t.Answers.push_back(x < 0 ? kMissingAnswer : static_cast<std::uint8_t>(x));
      t.MissingCount += x < 0;
      // The test for a missing answer comes before the cast: -1 cast to eight bits is 255 and
      // would become the greatest answer.
      if (x >= 0) t.MaxAnswer = std::max<std::uint8_t>(t.MaxAnswer, static_cast<std::uint8_t>(x));
    }
  }
  return t;
}

// Each call screens the table anew for `model`, so one set of rows can be fitted under both
// models. The default of 3 threads makes the ordinary tests run the threaded path too.
PolytomousCml Estimate(const CategoryRows& rows, RaschModel model, std::size_t threads = 3) {
  Workers workers(threads);
  MemoryBudget memory;
  NoProgress meter;
  const ResponseTable table = TableOf(rows);
  return EstimatePolytomousCml(workers, memory, meter, table,
                               ScreenPolytomous(workers, table, model));
}

// Answers under the partial credit model: item j's thresholds tau[j].
CategoryRows Simulate(const std::vector<std::vector<double>>& tau, std::size_t n, double missing,
                      unsigned seed) {
  // The engine's sequence is fixed by the seed, but the standard leaves the distributions'
  // algorithms to the library, so another standard library may draw other rows. Tests should
  // therefore rest on properties of the fit and not on particular simulated answers.
  std::mt19937_64 random(seed);
  std::normal_distribution<double> ability(0.0, 1.2);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  CategoryRows rows(n);
  for (auto& row : rows) {
    const double theta = ability(random);
    for (const auto& t : tau) {
      // Category 0 has weight 1 and category h has exp(h * theta - the sum of the first h
      // thresholds); `e` carries that exponent from step to step. With theta 0 and thresholds -1.0
      // and 0.4 the weights are 1, exp(1.0) = 2.718 and exp(0.6) = 1.822.
      std::vector<double> weight{1.0};
      double e = 0;
      for (double step : t) weight.push_back(std::exp(e += theta - step));
      double total = 0;
      for (double w : weight) total += w;
      // Picks a category with probability proportional to its weight by walking down the weights.
      // With weights 1, 2.718 and 1.822, u = 2.0 passes category 0, leaves 1.0 and stops at
      // category 1. The bound on h keeps the walk at the top category if rounding leaves u too
      // large.
      double u = uniform(random) * total;
      int h = 0;
      while (h + 1 < static_cast<int>(weight.size()) && u >= weight[h]) u -= weight[h++];
      // The draw is never below 0, so a `missing` of 0.0 drops no answer. It is taken even then,
      // which keeps two draws per answer whatever the share missing.
      row.push_back(uniform(random) < missing ? -1 : h);
    }
  }
  return rows;
}

// Starting from 0 means that missing answers, held as -1, never lower a top; an item without
// answers gets 0.
std::vector<int> TopsOf(const CategoryRows& rows) {
  std::vector<int> tops(rows[0].size(), 0);
  for (const auto& row : rows) {
    for (std::size_t j = 0; j < row.size(); ++j) tops[j] = std::max(tops[j], row[j]);
  }
  return tops;
}

std::vector<long double> Long(const std::vector<double>& x) { return {x.begin(), x.end()}; }

struct SmallCase {
  std::string name;
  RaschModel model;
  CategoryRows rows;
};

// Calls return the same data within one build, as every case has its own fixed seed. The rating
// scale cases use items whose thresholds are not equally spaced from item to item, so the model
// does not hold exactly; the maximum is still well defined, and that is what gets tested.
std::vector<SmallCase> SmallCases() {
  const std::vector<std::vector<double>> three = {
      {-1.0, 0.4}, {-0.3, 0.2}, {0.1, 1.1}, {-0.8, 0.9}};
  const std::vector<std::vector<double>> mixed = {
      {-1.2, -0.1, 0.8}, {-0.5, 0.6}, {0.2, 0.4, 1.5}, {-1.0}, {-0.2, 0.3, 0.9}};
  const std::vector<std::vector<double>> four = {
      {-1.2, -0.1, 0.8}, {-0.5, 0.0, 0.6}, {0.2, 0.4, 1.5}, {-1.0, 0.1, 0.4}};
  return {
      {"partial credit, 4 items of 3 categories", RaschModel::kPartialCredit,
       Simulate(three, 300, 0.0, 1)},
      {"partial credit, mixed categories", RaschModel::kPartialCredit,
       Simulate(mixed, 400, 0.0, 2)},
      {"partial credit, 15% missing", RaschModel::kPartialCredit, Simulate(mixed, 500, 0.15, 3)},
      {"rating scale, 4 items of 4 categories", RaschModel::kRatingScale,
       Simulate(four, 400, 0.0, 4)},
      {"rating scale, 10% missing", RaschModel::kRatingScale, Simulate(four, 500, 0.1, 5)},
  };
}

// The estimates are the maximum: the direct reference's gradient vanishes
// there and its Newton step is below 1e-8; log L and the standard errors
// agree with it.
TEST(PolytomousCml, IsTheMaximumOfTheEnumeratedLikelihood) {
  for (const SmallCase& c : SmallCases()) {
    const PolytomousCml got = Estimate(c.rows, c.model);
    // The checks below index the estimates, so a case without them has to end the test here.
    ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone) << c.name;
    // The reference is evaluated at the estimates under test and does not search for a maximum
    // itself. Its gradient and Newton step there measure how far the estimates are from the
    // maximum.
    const auto at = testing::ReferenceAt(c.rows, TopsOf(c.rows), c.model, Long(got.Eta));
    EXPECT_NEAR(got.LogLikelihood, static_cast<double>(at.log_l), 1e-9) << c.name;
    ASSERT_EQ(got.Eta.size(), at.step.size()) << c.name;
    EXPECT_EQ(got.Parameters, static_cast<int>(got.Eta.size())) << c.name;
    for (std::size_t a = 0; a < at.step.size(); ++a) {
      EXPECT_LT(std::abs(static_cast<double>(at.gradient[a])), 1e-7) << c.name << " eta " << a;
      // The step adds to the gradient check: where the likelihood is flat, a small gradient can
      // still lie far from the maximum, and the step takes the curvature into account.
      EXPECT_LT(std::abs(static_cast<double>(at.step[a])), 1e-8) << c.name << " eta " << a;
      EXPECT_NEAR(got.EtaSe[a], static_cast<double>(at.se[a]), 1e-6) << c.name << " eta " << a;
    }
    EXPECT_LT(got.MaxGradient, 1e-8) << c.name;
    // The thresholds' and locations' errors: those of linear functions of
    // the betas, from the reference's covariance.
    const std::vector<int> tops = TopsOf(c.rows);
    // `offset` is where item j's betas start in the reference's order, and `betas` is the number
    // over all items. With tops 3, 2, 3, 1, 3 there are 12 betas and the third item starts at 5.
    std::size_t offset = 0, betas = 0;
    for (int t : tops) betas += static_cast<std::size_t>(t);
    for (std::size_t j = 0; j < tops.size(); ++j) {
      const std::size_t m = static_cast<std::size_t>(tops[j]);
      for (std::size_t h = 1; h <= m; ++h) {
        std::vector<long double> f(betas, 0);
        // The coefficients of Beta_{h-1} - Beta_h. For h = 1 the lower beta is category 0's, fixed
        // at 0 and not among the parameters, so only the -1 remains.
        f[offset + h - 1] = -1;
        if (h >= 2) f[offset + h - 2] = 1;
        EXPECT_NEAR(got.ThresholdSe[j + 1][h - 1], static_cast<double>(SeOfBetas(at, f)), 1e-6)
            << c.name << " item " << j + 1 << " threshold " << h;
      }
      std::vector<long double> f(betas, 0);
      // The mean of the thresholds telescopes to minus the top beta over m. For m = 3: ((0 - b1) +
      // (b1 - b2) + (b2 - b3)) / 3 = -b3 / 3.
      f[offset + m - 1] = -1.0L / static_cast<long double>(m);
      EXPECT_NEAR(got.LocationSe[j + 1], static_cast<double>(SeOfBetas(at, f)), 1e-6)
          << c.name << " item " << j + 1;
      offset += m;
    }
  }
}

// Bit for bit the same whatever the number of threads.
TEST(PolytomousCml, SameBitsForAnyThreadCount) {
  for (const SmallCase& c : SmallCases()) {
    const PolytomousCml one = Estimate(c.rows, c.model, 1);
    const PolytomousCml many = Estimate(c.rows, c.model, 7);
    // Compared with exact equality and no tolerance: a sum whose order of adding depended on the
    // threads would show up here in its last bits.
    EXPECT_EQ(one.Eta, many.Eta) << c.name;
    EXPECT_EQ(one.EtaSe, many.EtaSe) << c.name;
    EXPECT_EQ(one.LogLikelihood, many.LogLikelihood) << c.name;
    // Both tests must exist before the optionals are dereferenced below.
    ASSERT_TRUE(one.LikelihoodRatio && many.LikelihoodRatio) << c.name;
    EXPECT_EQ(one.LikelihoodRatio->Test.Statistic, many.LikelihoodRatio->Test.Statistic) << c.name;
  }
}

// The thresholds, locations and their errors as linear functions of the
// betas: Threshold_h = Beta_{h-1} - Beta_h, the location their mean; for
// the rating scale model every item's thresholds less its location are the
// shared ones.
TEST(PolytomousCml, ThresholdsFollowFromTheBetas) {
  for (const SmallCase& c : SmallCases()) {
    const PolytomousCml got = Estimate(c.rows, c.model);
    ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone) << c.name;
    double sum = 0;
    // Index 0 belongs to no item, hence the start at 1.
    for (std::size_t j = 1; j < got.Beta.size(); ++j) {
      const auto& beta = got.Beta[j];
      double mean = 0;
      for (std::size_t h = 0; h < beta.size(); ++h) {
        // The stored betas begin with category 1, so beta[h] is category h + 1's, and category 0's
        // value of 0 has to be supplied here.
        const double below = h == 0 ? 0.0 : beta[h - 1];
        EXPECT_NEAR(got.Threshold[j][h], below - beta[h], 1e-12) << c.name << " item " << j;
        mean += got.Threshold[j][h] / static_cast<double>(beta.size());
        sum += beta[h];
        if (c.model == RaschModel::kRatingScale) {
          EXPECT_NEAR(got.Threshold[j][h] - got.Location[j], got.SharedThreshold[h], 1e-12)
              << c.name;
        }
      }
      EXPECT_NEAR(got.Location[j], mean, 1e-12) << c.name << " item " << j;
      EXPECT_GT(got.LocationSe[j], 0) << c.name;
    }
    // The betas' sum over all items is held at 0 under partial credit; nothing is asserted about
    // the sum for the rating scale.
    if (c.model == RaschModel::kPartialCredit) {
      EXPECT_NEAR(sum, 0, 1e-10) << c.name;
    }
  }
}

// Designs without estimates, and the item each names.
TEST(PolytomousCml, SaysWhyThereIsNoEstimate) {
  // Every subject has items 1 and 2 at their top or items 3 and 4 at 0: the
  // likelihood grows without bound as items 1 and 2 get easier, though
  // every category is used.
  CategoryRows apart;
  // Copies multiply the log likelihood by 3 and so do not change whether it has a maximum. The
  // nine patterns give 27 subjects.
  for (int copy = 0; copy < 3; ++copy) {
    for (const std::vector<int>& row : std::vector<std::vector<int>>{{2, 2, 1, 0},
                                                                     {2, 2, 0, 1},
                                                                     {2, 2, 0, 0},
                                                                     {1, 0, 0, 0},
                                                                     {0, 1, 0, 0},
                                                                     {2, 1, 0, 0},
                                                                     {1, 2, 0, 0},
                                                                     {0, 2, 0, 0},
                                                                     {2, 0, 0, 0}}) {
      apart.push_back(row);
    }
  }
  // The items are connected and every category is used, but no subject at
  // score 2 has both items at 1: the likelihood grows without bound as
  // both categories 1 get less likely.
  CategoryRows never_middle;
  // Score 2 occurs only as {2, 0} and {0, 2}, which gain probability as {1, 1} loses it. At scores
  // 1 and 3 both possible patterns hold exactly one category 1, so lowering the two items'
  // category 1 alike leaves their probabilities as they were, and nothing stops the drift.
  for (int copy = 0; copy < 4; ++copy) {
    for (const std::vector<int>& row :
         std::vector<std::vector<int>>{{1, 0}, {0, 1}, {2, 0}, {0, 2}, {2, 1}, {1, 2}}) {
      never_middle.push_back(row);
    }
  }
  CategoryRows one_left = Simulate({{-0.5, 0.5}, {0.0, 0.4}}, 60, 0.0, 9);
  for (auto& row : one_left) row[1] = 1;  // item 2 one category: screened out
  // Item 3 is 0 for every valid subject and so screened out; item 2's top
  // category is then chosen only by a subject whose score on items 1 and 2
  // is the greatest, who counts for nothing.
  CategoryRows unused = Simulate({{-0.5, 0.5}, {0.0}}, 60, 0.0, 10);
  for (auto& row : unused) row.push_back(0);
  // This subject scores 4 out of 5 while item 3 is counted, but without item 3 it has the greatest
  // score, 2 + 2. Only one pattern gives that score, so its conditional probability is 1 whatever
  // the parameters.
  unused.push_back({2, 2, 0});
  unused.push_back({2, 2, 1});  // set aside: the greatest score
  const struct {
    std::string name;
    RaschModel model;
    CategoryRows rows;
    CmlNoEstimate reason;
    // 0 where no single item is the cause; otherwise the item's number, counted from 1.
    std::uint32_t item;
  } cases[] = {
      {"items 1 and 2 apart", RaschModel::kPartialCredit, apart, CmlNoEstimate::kNoFiniteMaximum,
       0},
      {"rating scale, items 1 and 2 apart", RaschModel::kRatingScale, apart,
       CmlNoEstimate::kNoFiniteMaximum, 0},
      {"never both in the middle", RaschModel::kPartialCredit, never_middle,
       CmlNoEstimate::kNoFiniteMaximum, 0},
      {"a category chosen only where nothing counts", RaschModel::kPartialCredit, unused,
       CmlNoEstimate::kNoFiniteMaximum, 2},
      {"one item left", RaschModel::kPartialCredit, one_left, CmlNoEstimate::kTooFewItems, 0},
  };
  for (const auto& c : cases) {
    const PolytomousCml got = Estimate(c.rows, c.model);
    EXPECT_EQ(got.NoEstimate, c.reason) << c.name;
    EXPECT_EQ(got.NoEstimateItem, c.item) << c.name;
    // A failed fit must leave no partial results that a caller could take for estimates.
    EXPECT_TRUE(got.Beta.empty() && got.Eta.empty()) << c.name;
    EXPECT_FALSE(got.LikelihoodRatio.has_value()) << c.name;
  }
}

// The matrices are charged to the budget; each iteration is told.
class CountingMeter final : public ProgressMeter {
 public:
  // Keeps only the latest count of the estimation stage; reports of other stages would otherwise
  // overwrite it.
  void Report(ProgressStage stage, std::uint64_t done, std::uint64_t) override {
    if (stage == ProgressStage::kCmlEstimates) last = done;
  }
  void Erase() override {}
  std::uint64_t last = 0;
};

TEST(PolytomousCml, ChargesItsMatricesAndTellsTheMeter) {
  const SmallCase c = SmallCases()[1];
  Workers workers(2);
  const ResponseTable table = TableOf(c.rows);
  const PolytomousScreening screening = ScreenPolytomous(workers, table, c.model);
  // Far too small for the matrices of this case, so the charge has to raise the run-time error.
  // The whole message is compared, its address included.
  MemoryBudget small(1000);
  NoProgress quiet;
  EXPECT_EQ(
      testing::Raised([&] { EstimatePolytomousCml(workers, small, quiet, table, screening); }),
      "Runtime error 203 at 0003:0010.");
  MemoryBudget memory;
  CountingMeter meter;
  const PolytomousCml got = EstimatePolytomousCml(workers, memory, meter, table, screening);
  ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone);
  // A lower bound and not an equality, so the meter may be told more than this fit's own
  // iterations.
  EXPECT_GE(meter.last, static_cast<std::uint64_t>(got.Iterations));
  // Without this check, zero iterations and a meter never told would pass the line above.
  EXPECT_GT(got.Iterations, 0);
}

// eRm's fits (tests/fixtures/erm/make_polytomous_cml.R), within eRm's own
// distance from the maximum (it stops at its own tolerance).
CategoryRows FixtureRows(const std::string& name) {
  const testing::CsvTable data =
      testing::ReadCsv(std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + name + ".csv");
  CategoryRows rows;
  for (const auto& cells : data.rows) {
    std::vector<int> row;
    // Cells are looked up by the names I1, I2 and so on, which keeps the items in numerical order:
    // sorted as text, I10 would come before I2. Every column of the file must follow that naming,
    // since the count of cells sets the range.
    for (std::size_t j = 1; j <= cells.size(); ++j) {
      std::string column(1, 'I');
      column.append(std::to_string(j));
      const std::string& cell = cells.at(column);
      row.push_back(cell == "NA" ? -1 : std::stoi(cell));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(PolytomousCml, AgreesWithErm) {
  const struct {
    const char* data;
    RaschModel model;
  } cases[] = {
      {"pcmdat", RaschModel::kPartialCredit},
      {"pcmdat2", RaschModel::kPartialCredit},
      {"pcmdat2", RaschModel::kRatingScale},
      {"rsmdat", RaschModel::kPartialCredit},
      {"rsmdat", RaschModel::kRatingScale},
      {"p_missing_500x8", RaschModel::kPartialCredit},
      {"p_missing_500x8", RaschModel::kRatingScale},
  };
  constexpr double kErmDistance = 1e-4;
  for (const auto& c : cases) {
    // The answers come from the file named by `data`, and eRm's results from the same name with
    // the model's suffix, such as pcmdat2.csv and pcmdat2_rsm.csv.
    const std::string name =
        std::string(c.data) + (c.model == RaschModel::kPartialCredit ? "_pcm" : "_rsm");
    const testing::CsvTable erm =
        testing::ReadCsv(std::string(PROX_SOURCE_DIR) + "/tests/fixtures/erm/" + name + ".csv");
    const PolytomousCml got = Estimate(FixtureRows(c.data), c.model);
    ASSERT_EQ(got.NoEstimate, CmlNoEstimate::kNone) << name;
    std::vector<std::uint32_t> left_out;
    std::size_t checked = 0;
    for (std::size_t r = 0; r < erm.rows.size(); ++r) {
      const std::string& what = erm.rows[r].at("what");
      const std::string& item = erm.rows[r].at("item");
      const std::string& category = erm.rows[r].at("category");
      const double value = erm.Number(r, "value");
      // An absent item or category becomes 0. If a row that needs a category lacks one, h - 1
      // wraps to a huge index and at() throws, so the row cannot be passed over in silence. For
      // the eta rows, the category column holds the parameter's number.
      const std::size_t j = item.empty() ? 0 : std::stoul(item);
      const std::size_t h = category.empty() ? 0 : std::stoul(category);
      const std::string where = name + " " + what + " " + item + " " + category;
      ++checked;
      if (what == "loglik") {
        EXPECT_NEAR(got.LogLikelihood, value, 1e-6) << where;
        // A true maximum can't lie below the value eRm reached, apart from rounding, so this side
        // is held much tighter than the distance above.
        EXPECT_GE(got.LogLikelihood, value - 1e-9) << where;
      } else if (what == "npar") {
        EXPECT_EQ(got.Parameters, static_cast<int>(value)) << where;
      } else if (what == "eta") {
        EXPECT_NEAR(got.Eta.at(h - 1), value, kErmDistance) << where;
      } else if (what == "eta_se") {
        EXPECT_NEAR(got.EtaSe.at(h - 1), value, kErmDistance) << where;
      } else if (what == "beta") {
        EXPECT_NEAR(got.Beta.at(j).at(h - 1), value, kErmDistance) << where;
      } else if (what == "threshold") {
        EXPECT_NEAR(got.Threshold.at(j).at(h - 1), value, kErmDistance) << where;
      } else if (what == "threshold_se") {
        EXPECT_NEAR(got.ThresholdSe.at(j).at(h - 1), value, kErmDistance) << where;
      } else if (what == "location") {
        EXPECT_NEAR(got.Location.at(j), value, kErmDistance) << where;
      } else if (what == "lr") {
        ASSERT_TRUE(got.LikelihoodRatio.has_value()) << where;
        EXPECT_NEAR(got.LikelihoodRatio->Test.Statistic, value, 1e-3) << where;
      } else if (what == "lr_df") {
        ASSERT_TRUE(got.LikelihoodRatio.has_value()) << where;
        EXPECT_EQ(got.LikelihoodRatio->Test.Df, static_cast<int>(value)) << where;
      } else if (what == "lr_no_maximum") {
        ASSERT_TRUE(got.LikelihoodRatio.has_value()) << where;
        EXPECT_EQ(got.LikelihoodRatio->NoEstimate, CmlNoEstimate::kNoFiniteMaximum) << where;
      } else if (what == "lr_left_out") {
        left_out.push_back(static_cast<std::uint32_t>(j));
      } else {
        // Takes back the count for a kind of row that is not compared, so that `checked` covers
        // only rows that were used.
        --checked;
      }
    }
    // Guards against a results file that is nearly empty or has unknown row names, which would
    // otherwise pass with nothing compared.
    EXPECT_GT(checked, 10u) << name;
    ASSERT_TRUE(got.LikelihoodRatio.has_value()) << name;
    // Order matters in this comparison. A file without lr_left_out rows demands that no item was
    // left out.
    EXPECT_EQ(got.LikelihoodRatio->ItemsLeftOut, left_out) << name;
  }
}

}  // namespace
}  // namespace prox
