#include "estimate/test_information.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The reference: the variance of the raw score at theta, summed over every
// one of the 2^k response patterns with its probability under the model.
double ScoreVariance(const std::vector<double>& difficulties, double theta) {
  const std::size_t k = difficulties.size();
  double mean = 0, square = 0;
  for (unsigned pattern = 0; pattern < (1u << k); ++pattern) {
    double probability = 1;
    int score = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const double right =
          std::exp(theta - difficulties[i]) / (1 + std::exp(theta - difficulties[i]));
      const bool answered = (pattern >> i) & 1u;
      probability *= answered ? right : 1 - right;
      score += answered ? 1 : 0;
    }
    mean += probability * score;
    square += probability * score * score;
  }
  return square - mean * mean;
}

TEST(TestInformationTest, IsTheVarianceOfTheRawScore) {
  const std::vector<std::vector<double>> tests = {
      {0.0}, {-1.2, 0.4}, {-2, -0.5, 0, 0.5, 2}, {1.1, 1.1, 1.1, -3.0, 0.2, 2.7, -0.8, 0.05}};
  for (const std::vector<double>& d : tests) {
    for (const double theta : {-4.0, -1.0, 0.0, 0.3, 2.5, 6.0}) {
      EXPECT_NEAR(TestInformation(d, theta), ScoreVariance(d, theta), 1e-12)
          << d.size() << " items at " << theta;
    }
  }
}

TEST(TestInformationTest, WorkedValues) {
  // One item at its own difficulty: P = 1/2, I = 1/4. No items: 0.
  EXPECT_DOUBLE_EQ(TestInformation(std::vector<double>{0.7}, 0.7), 0.25);
  EXPECT_EQ(TestInformation(std::vector<double>{}, 1.0), 0.0);
  // P = 1 / (1 + e) one logit above the ability: I = e / (1 + e)^2.
  const double e = std::exp(1.0);
  EXPECT_NEAR(TestInformation(std::vector<double>{1.0}, 0.0), e / ((1 + e) * (1 + e)), 1e-15);
}

TEST(TestInformationTest, TheCurveRunsFromEndToEnd) {
  const std::vector<double> d = {-1, 0, 1.5};
  const std::vector<InformationPoint> curve = InformationCurve(d, -3, 5, 4);
  ASSERT_EQ(curve.size(), 5u);
  const double thetas[] = {-3, -1, 1, 3, 5};
  for (std::size_t k = 0; k < curve.size(); ++k) {
    EXPECT_DOUBLE_EQ(curve[k].theta, thetas[k]) << k;
    EXPECT_DOUBLE_EQ(curve[k].information, TestInformation(d, thetas[k])) << k;
  }
}

}  // namespace
}  // namespace prox
