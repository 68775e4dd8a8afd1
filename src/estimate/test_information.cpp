/*
 * Sums p (1 - p) over the items at one ability, and repeats the sum along an even grid of
 * abilities for the curve.
 */
#include "estimate/test_information.h"

#include <cmath>

namespace prox {

double TestInformation(std::span<const double> difficulties, double theta) {
  double sum = 0;
  for (const double delta : difficulties) {
    const double p = 1.0 / (1.0 + std::exp(delta - theta));
    sum += p * (1.0 - p);
  }
  return sum;
}

std::vector<InformationPoint> InformationCurve(std::span<const double> difficulties, double lo,
                                               double hi, int intervals) {
  std::vector<InformationPoint> points;
  points.reserve(static_cast<std::size_t>(intervals) + 1);
  for (int k = 0; k <= intervals; ++k) {
    // From -3 to 5 in 4 intervals, k = 1 gives -3 + 8 * 1 / 4 = -1.
    const double theta = lo + (hi - lo) * k / intervals;
    points.push_back({theta, TestInformation(difficulties, theta)});
  }
  return points;
}

}  // namespace prox
