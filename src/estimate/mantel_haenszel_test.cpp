#include "estimate/mantel_haenszel.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

struct MhCase {
  std::string name;
  std::vector<MantelHaenszelStratum> strata;  // reference right, wrong; focal right, wrong
  // R's mantelhaen.test(correct = TRUE) on the strata of two subjects or
  // more: statistic, p.value, estimate, and the log odds ratio's SE from
  // conf.int, log(upper / estimate) / qnorm(0.975).
  double chi_square, p, odds_ratio, log_odds_se;
  EtsClass ets;
};

TEST(MantelHaenszel, AgreesWithRsMantelhaenTest) {
  const std::vector<MhCase> cases = {
      {"three strata, just not significant",
       {{10, 5, 7, 8}, {20, 10, 12, 14}, {6, 2, 5, 5}},
       3.7994305090220575,
       0.051270017927816151,
       2.4147843942505136,
       0.40855217813128708,
       EtsClass::kA},
      {"large DIF against the focal group",
       {{30, 10, 15, 25}, {40, 20, 22, 30}, {25, 5, 10, 12}, {12, 3, 6, 6}},
       25.991173162174185,
       3.4298193090737894e-07,
       3.8382724416240528,
       0.26221276353632295,
       EtsClass::kC},
      {"a stratum of one subject is left out",
       {{3, 4, 5, 2}, {1, 0, 0, 0}, {8, 2, 9, 1}, {0, 5, 0, 6}},
       0.62730158730158725,
       0.42834684035268078,
       0.35582822085889565,
       0.85935139881406741,
       EtsClass::kA},
      {"a difference of exactly 1/2 is corrected to 0",
       {{50, 50, 48, 52}, {60, 40, 61, 39}},
       0,
       1,
       1.0206611570247934,
       0.20224203722983727,
       EtsClass::kA},
      {"small strata",
       {{5, 1, 2, 4}, {4, 2, 3, 3}, {6, 0, 1, 5}},
       6.7047619047619049,
       0.0096155769398845337,
       7.7500000000000009,
       0.75512039822591037,
       EtsClass::kC},
  };
  for (const MhCase& c : cases) {
    const MantelHaenszel got = MantelHaenszelTest(c.strata);
    ASSERT_TRUE(got.Given) << c.name;
    EXPECT_NEAR(got.ChiSquare, c.chi_square, 1e-12 * (1 + c.chi_square)) << c.name;
    EXPECT_NEAR(got.P, c.p, 1e-12 * c.p + 1e-15) << c.name;
    EXPECT_NEAR(got.OddsRatio, c.odds_ratio, 1e-13 * c.odds_ratio) << c.name;
    // R's interval goes through qnorm and back: about 1e-15 relative.
    EXPECT_NEAR(got.LogOddsSe, c.log_odds_se, 1e-12) << c.name;
    EXPECT_NEAR(got.Delta, -2.35 * std::log(c.odds_ratio), 1e-12) << c.name;
    EXPECT_NEAR(got.DeltaSe, 2.35 * c.log_odds_se, 1e-12) << c.name;
    EXPECT_EQ(got.Class, c.ets) << c.name;
  }
}

TEST(MantelHaenszel, NotGivenWithoutAStratumOfBothGroupsAndAnswers) {
  const std::vector<std::vector<MantelHaenszelStratum>> cases = {
      {},
      {{1, 0, 0, 0}, {0, 0, 0, 1}},  // strata of one subject
      {{4, 0, 3, 0}, {0, 2, 0, 5}},  // every stratum all right or all wrong
      {{4, 2, 0, 0}, {0, 0, 3, 3}},  // no stratum with both groups
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const MantelHaenszel got = MantelHaenszelTest(cases[i]);
    EXPECT_FALSE(got.Given) << "case " << i;
    EXPECT_TRUE(std::isnan(got.Delta)) << "case " << i;
    EXPECT_EQ(got.Class, EtsClass::kNone) << "case " << i;
  }
}

TEST(MantelHaenszel, AnOddsRatioOfZeroHasNoErrorAndIsClassBAtMost) {
  // No reference subject wrong where a focal one is right: S = 0.
  const MantelHaenszel got = MantelHaenszelTest(
      std::vector<MantelHaenszelStratum>{{20, 0, 2, 18}, {15, 0, 1, 14}, {10, 5, 0, 10}});
  ASSERT_TRUE(got.Given);
  EXPECT_TRUE(std::isinf(got.OddsRatio));
  EXPECT_EQ(got.Delta, -INFINITY);
  EXPECT_TRUE(std::isnan(got.DeltaSe));
  EXPECT_LT(got.P, 0.05);
  EXPECT_EQ(got.Class, EtsClass::kB);
}

struct ClassCase {
  double delta, delta_se, p;
  EtsClass ets;
};

TEST(MantelHaenszel, EtsClassRule) {
  const std::vector<ClassCase> cases = {
      {0.99, 0.1, 1e-9, EtsClass::kA},   // small
      {-0.99, 0.1, 1e-9, EtsClass::kA},  // small, either sign
      {2.5, 0.1, 0.05, EtsClass::kA},    // large, not significant
      {1.0, 0.1, 0.01, EtsClass::kB},    // at the lower bound
      {1.49, 0.1, 0.01, EtsClass::kB},   // below the upper bound
      {1.5, 0.1, 0.01, EtsClass::kC},    // (1.5 - 1) / 0.1 = 5
      {-1.5, 0.1, 0.01, EtsClass::kC},
      {1.6, 0.4, 0.01, EtsClass::kB},   // (1.6 - 1) / 0.4 = 1.5: not above 1
      {1.6, 0.36, 0.01, EtsClass::kC},  // 1.667 > 1.645
      {std::nan(""), 0.1, 0.01, EtsClass::kNone},
  };
  for (const ClassCase& c : cases) {
    EXPECT_EQ(EtsClassOf(c.delta, c.delta_se, c.p), c.ets)
        << "delta " << c.delta << " se " << c.delta_se << " p " << c.p;
  }
}

}  // namespace
}  // namespace prox
