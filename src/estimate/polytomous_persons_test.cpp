#include "estimate/polytomous_persons.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/polytomous_persons_reference.h"

namespace prox {
namespace {

using testing::ItemBetas;

// Every item in the analysis, its categories 0..betas[j].size().
CategoryItems ItemsOf(const ItemBetas& betas) {
  CategoryItems items;
  for (const std::vector<double>& beta : betas) {
    items.offset.push_back(static_cast<std::uint32_t>(items.beta.size()));
    items.base.push_back(0);
    items.top.push_back(static_cast<std::uint8_t>(beta.size()));
    items.beta.push_back(0);
    items.ratio.push_back(1);
    for (double b : beta) {
      items.ratio.push_back(std::exp(b - items.beta.back()));
      items.beta.push_back(b);
    }
    items.location.push_back(-beta.back() / static_cast<double>(beta.size()));
  }
  items.offset.push_back(static_cast<std::uint32_t>(items.beta.size()));
  return items;
}

std::vector<std::uint32_t> All(const ItemBetas& betas) {
  std::vector<std::uint32_t> all(betas.size());
  std::iota(all.begin(), all.end(), 0u);
  return all;
}

// `count` items of `categories` - 1 thresholds each, the items' locations
// spread over -spread..spread and each item's thresholds over -1.5..1.5
// about it, every other item's in reverse (disordered) order.
ItemBetas SpreadItems(std::size_t count, std::size_t categories, double spread) {
  ItemBetas betas(count);
  for (std::size_t j = 0; j < count; ++j) {
    const double location =
        count > 1 ? -spread + 2 * spread * static_cast<double>(j) / (count - 1.0) : 0.0;
    double beta = 0;
    for (std::size_t h = 1; h < categories; ++h) {
      double step = categories > 2 ? -1.5 + 3.0 * (h - 1.0) / (categories - 2.0) : 0.0;
      if (j % 2 == 1) step = -step;
      beta -= location + step;  // beta_h = beta_{h-1} - threshold_h
      betas[j].push_back(beta);
    }
  }
  return betas;
}

TEST(PolytomousPersonsTest, MomentsAreTheCategoriesMeanAndCentralMoments) {
  // One item of categories 0..2 at t = 0.3, betas 0.5 and -0.4: the
  // probabilities are proportional to 1, e^0.8 and e^0.2.
  const CategoryItems items = ItemsOf({{0.5, -0.4}});
  const double w[3] = {1, std::exp(0.8), std::exp(0.2)};
  const double total = w[0] + w[1] + w[2];
  double mean = 0;
  for (int h = 0; h < 3; ++h) mean += h * w[h] / total;
  double central[5] = {};
  for (int h = 0; h < 3; ++h) {
    for (int power = 2; power <= 4; ++power) {
      central[power] += std::pow(h - mean, power) * w[h] / total;
    }
  }
  const CategoryMoments m = MomentsAt(items, 0, 0.3, std::exp(0.3));
  EXPECT_NEAR(m.Mean, mean, 1e-15);
  EXPECT_NEAR(m.Variance, central[2], 1e-15);
  EXPECT_NEAR(m.Third, central[3], 1e-15);
  EXPECT_NEAR(m.Fourth, central[4], 1e-15);
}

TEST(PolytomousPersonsTest, ProbabilitiesStayFiniteFarFromTheItems) {
  const CategoryItems items = ItemsOf(SpreadItems(1, 10, 0));
  std::vector<double> p(10);
  for (double t : {-800.0, -50.0, 50.0, 800.0}) {
    CategoryProbabilities(items, 0, t, std::exp(t), p);
    double sum = 0;
    for (double x : p) {
      ASSERT_TRUE(std::isfinite(x)) << t;
      sum += x;
    }
    EXPECT_NEAR(sum, 1, 1e-15) << t;
    EXPECT_NEAR(t < 0 ? p.front() : p.back(), 1, 1e-15) << t;
  }
}

// Far above an item of 10 categories the weights overflow and the moments
// come from the probabilities themselves: the answer is the top category,
// with no spread; far below, the bottom one.
TEST(PolytomousPersonsTest, MomentsStayFiniteFarFromTheItems) {
  const CategoryItems items = ItemsOf(SpreadItems(1, 10, 0));
  for (double t : {-800.0, -60.0, 60.0, 800.0}) {
    const CategoryMoments m = MomentsAt(items, 0, t, std::exp(t));
    EXPECT_NEAR(m.Mean, t < 0 ? 0 : 9, 1e-12) << t;
    for (double moment : {m.Variance, m.Third, m.Fourth}) {
      EXPECT_TRUE(std::isfinite(moment)) << t;
      EXPECT_NEAR(moment, 0, 1e-12) << t;
    }
  }
  // Where the weights just fit, the two ways agree.
  const CategoryMoments near = MomentsAt(items, 0, 5, std::exp(5.0));
  const testing::ReferenceMoments want = testing::ReferenceMomentsAt(SpreadItems(1, 10, 0), 5.0L);
  EXPECT_NEAR(near.Mean, static_cast<double>(want.expected), 1e-13);
  EXPECT_NEAR(near.Variance, static_cast<double>(want.variance), 1e-13);
}

// Every score's ML and WLE and their SEs, against the plain bisection in
// long double, on item sets from two categories to 100 items of 10.
TEST(PolytomousPersonsTest, EveryScoreAgreesWithTheReference) {
  struct Case {
    std::size_t items, categories;
    double spread;
    unsigned score_step;  // every score_step-th score, and the last ones
  } cases[] = {
      {1, 2, 0, 1},  {1, 5, 0, 1},     {3, 3, 1, 1},       {7, 4, 2, 1},  {20, 5, 3, 1},
      {40, 2, 4, 1}, {100, 10, 3, 37}, {100, 10, 0.5, 41}, {12, 7, 6, 1}, {2, 10, 2, 1},
  };
  for (const Case& c : cases) {
    const ItemBetas betas = SpreadItems(c.items, c.categories, c.spread);
    const CategoryItems items = ItemsOf(betas);
    const std::vector<std::uint32_t> all = All(betas);
    const unsigned most = static_cast<unsigned>(c.items * (c.categories - 1));
    for (unsigned r = 0; r <= most; ++r) {
      if (r % c.score_step != 0 && r + 2 < most && r > 2) continue;
      const std::string what = std::to_string(c.items) + " items of " +
                               std::to_string(c.categories) + ", spread " +
                               std::to_string(c.spread) + ", score " + std::to_string(r);
      const PolytomousScoreMeasure got = MeasureCategoryScore(items, all, r);
      const testing::ReferenceScoreMeasure want = testing::ReferenceMeasureScore(betas, r);
      EXPECT_EQ(got.Score, r) << what;
      if (r == 0 || r == most) {
        EXPECT_TRUE(std::isnan(got.Measure) && std::isnan(got.Se)) << what;
      } else {
        EXPECT_NEAR(got.Measure, want.ml, 1e-10 * (1 + std::abs(want.ml))) << what;
        EXPECT_NEAR(got.Se, want.ml_se, 1e-10 * want.ml_se) << what;
      }
      EXPECT_NEAR(got.Wle, want.wle, 1e-10 * (1 + std::abs(want.wle))) << what;
      EXPECT_NEAR(got.WleSe, want.wle_se, 1e-10 * want.wle_se) << what;
    }
  }
}

TEST(PolytomousPersonsTest, OnlyTheItemsListedCount) {
  const ItemBetas betas = SpreadItems(6, 4, 2);
  const CategoryItems items = ItemsOf(betas);
  const std::vector<std::uint32_t> listed = {1, 4, 5};
  const ItemBetas own = {betas[1], betas[4], betas[5]};
  for (unsigned r = 0; r <= 9; ++r) {
    const PolytomousScoreMeasure got = MeasureCategoryScore(items, listed, r);
    const testing::ReferenceScoreMeasure want = testing::ReferenceMeasureScore(own, r);
    if (r > 0 && r < 9) {
      EXPECT_NEAR(got.Measure, want.ml, 1e-10) << r;
    }
    EXPECT_NEAR(got.Wle, want.wle, 1e-10) << r;
  }
}

// The WLE lies between the ML measures' ends and moves with the score; at
// 100 items of 10 categories the measures of adjacent scores still differ.
TEST(PolytomousPersonsTest, MeasuresRiseWithTheScore) {
  const ItemBetas betas = SpreadItems(100, 10, 4);
  const CategoryItems items = ItemsOf(betas);
  const std::vector<std::uint32_t> all = All(betas);
  double last_ml = -INFINITY, last_wle = -INFINITY;
  for (unsigned r = 0; r <= 900; ++r) {
    const PolytomousScoreMeasure m = MeasureCategoryScore(items, all, r);
    ASSERT_TRUE(std::isfinite(m.Wle) && std::isfinite(m.WleSe)) << r;
    EXPECT_GT(m.Wle, last_wle) << r;
    last_wle = m.Wle;
    if (r == 0 || r == 900) continue;
    ASSERT_TRUE(std::isfinite(m.Measure)) << r;
    EXPECT_GT(m.Measure, last_ml) << r;
    last_ml = m.Measure;
  }
}

}  // namespace
}  // namespace prox
