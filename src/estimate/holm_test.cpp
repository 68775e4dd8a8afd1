/*
 * Checks HolmAdjusted against a table of p-values and their adjusted values, entry by entry in
 * input order, with the empty list, ties, the cap at 1 and NaN entries among the cases.
 */
#include "estimate/holm.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

const double kNaN = std::nan("");

struct HolmCase {
  std::string name;
  std::vector<double> p;
  std::vector<double> adjusted;  // R's p.adjust(p, method = "holm")
};

// In the last case the products are 4 x 0.012 = 0.048, 3 x 0.013 = 0.039 and 2 x 0.014 = 0.028, so
// the first carries over the next two.
TEST(Holm, AgreesWithRsPAdjust) {
  const std::vector<HolmCase> cases = {
      {"none", {}, {}},
      {"one test is not adjusted", {0.03}, {0.03}},
      {"ascending", {0.01, 0.02, 0.03, 0.04}, {0.04, 0.06, 0.06, 0.06}},
      {"in any order", {0.04, 0.001, 0.5, 0.02}, {0.08, 0.004, 0.5, 0.06}},
      {"capped at 1", {0.3, 0.6, 0.9}, {0.9, 1, 1}},
      {"ties", {0.02, 0.02, 0.5}, {0.06, 0.06, 0.5}},
      {"a test not made is left out of the count", {0.01, kNaN, 0.04}, {0.02, kNaN, 0.04}},
      {"a later smaller product is raised to the running maximum",
       {0.012, 0.013, 0.014, 0.2},
       {0.048, 0.048, 0.048, 0.2}},
  };
  for (const HolmCase& c : cases) {
    const std::vector<double> got = HolmAdjusted(c.p);
    // Stops here on a mismatch, before the loop could index past a shorter expected list.
    ASSERT_EQ(got.size(), c.adjusted.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // NaN is near nothing, itself included, so EXPECT_NEAR could not pass here.
      if (std::isnan(c.adjusted[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << c.name << " entry " << i;
      } else {
        EXPECT_NEAR(got[i], c.adjusted[i], 1e-15) << c.name << " entry " << i;
      }
    }
  }
}

}  // namespace
}  // namespace prox
