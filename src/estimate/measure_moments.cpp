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
    const double f = static_cast<double>(w.Weight);
    m.N += f;
    total += f * w.Measure;
    if (w.Weight == 0) continue;
    m.Min = any ? std::min(m.Min, w.Measure) : w.Measure;
    m.Max = any ? std::max(m.Max, w.Measure) : w.Measure;
    any = true;
  }
  if (!(m.N > 0)) {
    m.Mean = m.Variance = m.Sd = m.Min = m.Max = kNoValue;
    return m;
  }
  m.Mean = total / m.N;
  double squares = 0;
  for (const WeightedMeasure& w : measures) {
    const double d = w.Measure - m.Mean;
    squares += static_cast<double>(w.Weight) * d * d;
  }
  m.Variance = m.N > 1 ? squares / (m.N - 1) : kNoValue;
  m.Sd = std::sqrt(m.Variance);
  return m;
}

}  // namespace prox
