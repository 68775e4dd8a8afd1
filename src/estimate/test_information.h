// The information of a test of dichotomous Rasch items at an ability theta:
// with P_i(theta) = 1 / (1 + exp(d_i - theta)) for the items' difficulties
// d_i,
//   I(theta) = sum P_i (1 - P_i),
// the variance of the raw score of a person of that ability. The standard
// error of measurement there is 1 / sqrt(I).
#ifndef PROX_ESTIMATE_TEST_INFORMATION_H_
#define PROX_ESTIMATE_TEST_INFORMATION_H_

#include <span>
#include <vector>

namespace prox {

// Summed in the order given; 0 for no items.
double TestInformation(std::span<const double> difficulties, double theta);

struct InformationPoint {
  double theta = 0;
  double information = 0;
};

// I at intervals + 1 abilities evenly spaced from lo to hi, both included.
// REQUIRES: intervals >= 1.
std::vector<InformationPoint> InformationCurve(std::span<const double> difficulties, double lo,
                                               double hi, int intervals);

}  // namespace prox

#endif  // PROX_ESTIMATE_TEST_INFORMATION_H_
