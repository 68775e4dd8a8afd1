#include "estimate/person_measures.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

// Equal difficulties d: every P is the same, so the ML estimate is
// d + log(r / (k - r)) and the WLE, solving r + 1/2 - (k + 1) P = 0, is
// d + log((r + 1/2) / (k - r + 1/2)); I = k P (1 - P).
TEST(MeasureScoresTest, EqualDifficultiesHaveClosedForms) {
  Workers workers(8);
  for (std::size_t k : {1, 2, 5, 30, 1000}) {
    for (double d : {0.0, 1.25, -3.0}) {
      const std::vector<ScoreMeasure> m = MeasureScores(workers, std::vector<double>(k, d));
      ASSERT_EQ(m.size(), k + 1);
      for (std::size_t r = 0; r <= k; ++r) {
        const double kr = static_cast<double>(k - r);
        if (r > 0 && r < k) {
          const double p = double(r) / k;
          EXPECT_NEAR(m[r].Ml, d + std::log(r / kr), 1e-10)
              << "k " << k << " d " << d << " r " << r;
          EXPECT_NEAR(m[r].MlSe, 1 / std::sqrt(k * p * (1 - p)), 1e-10) << "k " << k << " r " << r;
        } else {
          EXPECT_TRUE(std::isnan(m[r].Ml) && std::isnan(m[r].MlSe)) << "k " << k << " r " << r;
        }
        const double p = (r + 0.5) / (k + 1.0);
        EXPECT_NEAR(m[r].Wle, d + std::log((r + 0.5) / (kr + 0.5)), 1e-10)
            << "k " << k << " d " << d << " r " << r;
        EXPECT_NEAR(m[r].WleSe, 1 / std::sqrt(k * p * (1 - p)), 1e-9) << "k " << k << " r " << r;
      }
    }
  }
}

// A single item of difficulty d: the WLE of a wrong answer solves
// -P + (1 - 2P) / 2 = 0, P = 1/4, so d - log 3; of a right one d + log 3.
TEST(MeasureScoresTest, OneItem) {
  Workers workers(8);
  const std::vector<ScoreMeasure> m = MeasureScores(workers, std::vector<double>{0.7});
  EXPECT_NEAR(m[0].Wle, 0.7 - std::log(3.0), 1e-12);
  EXPECT_NEAR(m[1].Wle, 0.7 + std::log(3.0), 1e-12);
  EXPECT_NEAR(m[0].WleSe, 1 / std::sqrt(0.25 * 0.75), 1e-12);
}

struct Residuals {
  long double ml, wle;
};

// The two estimating equations evaluated in long double, one exponential
// per item.
Residuals ResidualsAt(const std::vector<double>& d, std::size_t r, double ml, double wle) {
  auto sums = [&](double t) {
    long double p_sum = 0, i = 0, j = 0;
    for (double x : d) {
      const long double p = 1 / (1 + std::exp(static_cast<long double>(x) - t));
      p_sum += p, i += p * (1 - p), j += p * (1 - p) * (1 - 2 * p);
    }
    return std::array<long double, 3>{p_sum, i, j};
  };
  Residuals out{0, 0};
  if (!std::isnan(ml)) out.ml = r - sums(ml)[0];
  const auto s = sums(wle);
  out.wle = r - s[0] + s[2] / (2 * s[1]);
  return out;
}

TEST(MeasureScoresTest, SolveTheirEquationsForSpreadItems) {
  Workers workers(8);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> spread(-4, 4);
  for (std::size_t k : {2, 3, 10, 50, 252}) {
    std::vector<double> d(k);
    for (double& x : d) x = spread(random);
    const std::vector<ScoreMeasure> m = MeasureScores(workers, d);
    for (std::size_t r = 0; r <= k; ++r) {
      const Residuals res = ResidualsAt(d, r, m[r].Ml, m[r].Wle);
      EXPECT_LT(std::abs(static_cast<double>(res.ml)), 1e-10) << "k " << k << " r " << r;
      EXPECT_LT(std::abs(static_cast<double>(res.wle)), 1e-10) << "k " << k << " r " << r;
      if (r > 0) {
        EXPECT_GT(m[r].Wle, m[r - 1].Wle) << "k " << k << " r " << r;
      }
      if (r > 1 && r < k) {
        EXPECT_GT(m[r].Ml, m[r - 1].Ml) << "k " << k << " r " << r;
      }
    }
  }
}

TEST(MeasureScoresTest, ReflectedItemsGiveReflectedMeasures) {
  Workers workers(8);
  const std::vector<double> d = {-2.0, -0.5, 0.1, 0.3, 2.5, 3.0},
                            minus = {2.0, 0.5, -0.1, -0.3, -2.5, -3.0};
  const std::vector<ScoreMeasure> m = MeasureScores(workers, d), n = MeasureScores(workers, minus);
  for (std::size_t r = 0; r <= d.size(); ++r) {
    const std::size_t s = d.size() - r;
    if (r > 0 && r < d.size()) {
      EXPECT_NEAR(m[r].Ml, -n[s].Ml, 1e-11) << "r " << r;
    }
    EXPECT_NEAR(m[r].Wle, -n[s].Wle, 1e-11) << "r " << r;
    EXPECT_NEAR(m[r].WleSe, n[s].WleSe, 1e-11) << "r " << r;
  }
}

// One score at a time, its sums in lanes and its start anywhere near: the
// same estimates as the whole table of scores, to rounding, for numbers of
// items that fill the lanes and that leave some over.
TEST(MeasureScoreTest, AgreesWithTheTableOfScoresFromAnyNearStart) {
  Workers workers(1);
  for (std::size_t k : {1, 2, 3, 4, 5, 8, 13, 64, 101}) {
    std::vector<double> d(k), epsilon(k);
    for (std::size_t i = 0; i < k; ++i) {
      d[i] = -2.5 + 0.37 * static_cast<double>(i % 14) + 0.01 * static_cast<double>(i);
      epsilon[i] = std::exp(-d[i]);
    }
    const std::vector<ScoreMeasure> all = MeasureScores(workers, d);
    for (std::size_t r = 0; r <= k; ++r) {
      for (double start : {-6.0, 0.0, 0.5, 6.0}) {
        const ScoreMeasure m = MeasureScore(r, d, epsilon, start);
        const std::string what = std::to_string(k) + " items, score " + std::to_string(r) +
                                 ", start " + std::to_string(start);
        if (r > 0 && r < k) {
          EXPECT_NEAR(m.Ml, all[r].Ml, 1e-11) << what;
          EXPECT_NEAR(m.MlSe, all[r].MlSe, 1e-11) << what;
        } else {
          EXPECT_TRUE(std::isnan(m.Ml) && std::isnan(m.MlSe)) << what;
        }
        EXPECT_NEAR(m.Wle, all[r].Wle, 1e-11) << what;
        EXPECT_NEAR(m.WleSe, all[r].WleSe, 1e-11) << what;
      }
    }
  }
}

}  // namespace
}  // namespace prox
