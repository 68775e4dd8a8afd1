/*
 * Takes weighted measures in two passes, the first for total weight, mean and extremes, the second
 * for squared deviations from that mean.
 */
#include "estimate/measure_moments.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace prox {

MeasureMoments MomentsOf(std::span<const WeightedMeasure> measures) {
  constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
  MeasureMoments m;
  double total = 0;
  bool any = false;
  for (const WeightedMeasure& w : measures) {
    const double f = static_cast<double>(w.weight);
    m.n += f;
    total += f * w.measure;
    if (w.weight == 0) continue;
    // The first weighted measure replaces the initial 0, which would otherwise pass for the
    // minimum of 2 and 3.
    m.min = any ? std::min(m.min, w.measure) : w.measure;
    m.max = any ? std::max(m.max, w.measure) : w.measure;
    any = true;
  }
  if (!(m.n > 0)) {
    m.mean = m.variance = m.sd = m.min = m.max = kNoValue;
    return m;
  }
  m.mean = total / m.n;
  double squares = 0;
  for (const WeightedMeasure& w : measures) {
    const double d = w.measure - m.mean;
    squares += static_cast<double>(w.weight) * d * d;
  }
  // At a total weight of 1 the division would be 0/0; the NaN carries through the square root into
  // sd.
  m.variance = m.n > 1 ? squares / (m.n - 1) : kNoValue;
  m.sd = std::sqrt(m.variance);
  return m;
}

}  // namespace prox
