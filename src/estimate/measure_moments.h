// The moments of a set of measures: how many, their mean and standard
// deviation, the least and the greatest. A measure of weight f counts f
// times; n is the total weight.
//   mean = sum f m / n,   sd = sqrt(sum f (m - mean)^2 / (n - 1)).
// Two passes (the mean first, then the squares about it), summed in the
// order given.
#ifndef PROX_ESTIMATE_MEASURE_MOMENTS_H_
#define PROX_ESTIMATE_MEASURE_MOMENTS_H_

#include <span>

#include "estimate/reliability.h"

namespace prox {

struct MeasureMoments {
  double n = 0;  // total weight
  double mean = 0;
  double variance = 0;  // sum f (m - mean)^2 / (n - 1); NaN below a total weight of two
  double sd = 0;        // sqrt(variance)
  double min = 0, max = 0;
};

// Measures of weight 0 are left out of min and max. With no weight at all,
// every field but n is NaN. The standard errors are not used.
MeasureMoments MomentsOf(std::span<const WeightedMeasure> measures);

}  // namespace prox

#endif  // PROX_ESTIMATE_MEASURE_MOMENTS_H_
