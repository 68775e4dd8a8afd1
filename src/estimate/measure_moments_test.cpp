/*
 * Checks MomentsOf, which reduces weighted measures to a count, mean, sd, min and max, in two
 * ways: against cases worked by hand, and against a slow reference that repeats each measure by
 * its weight. In the worked cases NaN marks a moment that has no value, so they compare through a
 * helper that understands it. The last test holds SeparationReliability to exactly the same five
 * values on the same input.
 */
#include "estimate/measure_moments.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The reference: every measure written out as often as its weight, then the
// textbook formulas on the plain list.
MeasureMoments Expanded(const std::vector<WeightedMeasure>& measures) {
  std::vector<double> values;
  // A weight of 0 inserts no copy, so such a measure stays out of the min and max as well as the
  // sums.
  for (const WeightedMeasure& w : measures) values.insert(values.end(), w.weight, w.measure);
  MeasureMoments m;
  m.n = static_cast<double>(values.size());
  // Without values only n is set; going on would divide by zero and read values[0].
  if (values.empty()) return m;
  long double sum = 0;
  for (const double v : values) sum += v;
  m.mean = static_cast<double>(sum / values.size());
  long double squares = 0;
  // The mean is taken again in long double: m.mean is already rounded to double and would carry
  // that error into the squares.
  for (const double v : values) squares += (v - sum / values.size()) * (v - sum / values.size());
  m.sd = values.size() > 1 ? static_cast<double>(std::sqrt(squares / (values.size() - 1))) : NAN;
  m.min = m.max = values[0];
  for (const double v : values) m.min = std::fmin(m.min, v), m.max = std::fmax(m.max, v);
  return m;
}

struct MomentsCase {
  const char* what;
  std::vector<WeightedMeasure> measures;
  double n, mean, sd, min, max;  // NaN: no value
};

// NaN is tested apart because EXPECT_NEAR fails whenever either side is NaN, even if both are.
void ExpectValue(double got, double want, const std::string& what) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
  } else {
    EXPECT_NEAR(got, want, 1e-13) << what;
  }
}

TEST(MeasureMomentsTest, WorkedCases) {
  const double nan = std::nan("");
  // -1, 0, 0, 2: mean 1/4, squares 25/16 + 2/16 + 2/16 + 49/16 = 19/4,
  // sd = sqrt(19/12).
  const MomentsCase cases[] = {
      {"none", {}, 0, nan, nan, nan, nan},
      {"one", {{1.5, 0, 1}}, 1, 1.5, nan, 1.5, 1.5},
      {"weighted", {{-1, 0, 1}, {0, 0, 2}, {2, 0, 1}}, 4, 0.25, std::sqrt(19.0 / 12), -1, 2},
      {"a weight of 0 is not a bound",
       {{5, 0, 0}, {1, 0, 1}, {3, 0, 1}},
       2,
       2,
       std::sqrt(2.0),
       1,
       3},
      {"only weight 0", {{5, 0, 0}}, 0, nan, nan, nan, nan},
  };
  for (const MomentsCase& c : cases) {
    const MeasureMoments m = MomentsOf(c.measures);
    ExpectValue(m.n, c.n, std::string(c.what) + " n");
    ExpectValue(m.mean, c.mean, std::string(c.what) + " mean");
    ExpectValue(m.sd, c.sd, std::string(c.what) + " sd");
    ExpectValue(m.min, c.min, std::string(c.what) + " min");
    ExpectValue(m.max, c.max, std::string(c.what) + " max");
  }
}

TEST(MeasureMomentsTest, AgreesWithTheMeasuresWrittenOut) {
  std::mt19937_64 random(20261223);
  std::normal_distribution<double> measure(0.3, 1.7);
  std::uniform_int_distribution<int> weight(0, 40);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<WeightedMeasure> measures;
    for (int i = 0; i < 1 + trial; ++i) {
      measures.push_back({measure(random), 0, static_cast<std::uint64_t>(weight(random))});
    }
    // The drawn weights can all be 0, most easily in trial 0, which draws one. This last weight of
    // 1 keeps n at 1 or more, so the mean, min and max exist.
    measures.push_back({measure(random), 0, 1});
    const MeasureMoments got = MomentsOf(measures), want = Expanded(measures);
    const std::string what = "trial " + std::to_string(trial);
    // Exact, since n is a sum of small whole numbers: at most 50 * 40 + 1 = 2001.
    EXPECT_EQ(got.n, want.n) << what;
    EXPECT_NEAR(got.mean, want.mean, 1e-12) << what;
    // A total weight of 1 makes the reference sd NaN, which EXPECT_NEAR would reject.
    if (want.n > 1) {
      EXPECT_NEAR(got.sd, want.sd, 1e-12) << what;
    }
    // The bounds are picked from the input, not computed, so no rounding is allowed for.
    EXPECT_EQ(got.min, want.min) << what;
    EXPECT_EQ(got.max, want.max) << what;
  }
}

TEST(MeasureMomentsTest, ReliabilityTakesTheSameMeanAndSd) {
  const std::vector<WeightedMeasure> measures = {{-0.4, 0.5, 3}, {0.7, 0.4, 5}, {2.1, 0.6, 2}};
  const MeasureMoments m = MomentsOf(measures);
  const Separation s = SeparationReliability(measures);
  // Equality without a tolerance: n is 3 + 5 + 2 = 10 and the mean about 0.65, but both functions
  // must also round alike to the last bit.
  EXPECT_EQ(s.n, m.n);
  EXPECT_EQ(s.mean, m.mean);
  EXPECT_EQ(s.sd, m.sd);
  EXPECT_EQ(s.min, m.min);
  EXPECT_EQ(s.max, m.max);
}

}  // namespace
}  // namespace prox
