/*
 * Turns data ranges into pixel positions and tick marks. NiceStep is the base of the rest:
 * RangeAround, Ticks and TickDecimals derive their steps from it, so labels fit their ticks only
 * when the same range and target go to both.
 */
#include "report/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace prox {

double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

double Scale::operator()(double v) const {
  return d1 == d0
             ? p0
             : p0 + (Clamp(v, std::min(d0, d1), std::max(d0, d1)) - d0) / (d1 - d0) * (p1 - p0);
}

double NiceStep(double span, int target) {
  // The floor of 1e-9 keeps the logarithm finite for an empty span. Span 4 in 16 gives raw 0.25
  // and power 0.1, and 0.5 is the first step to reach it.
  const double raw = std::max(span, 1e-9) / target;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10.0 * power;
}

double NiceCeil(double v) { return NiceStep(v, 5) * std::ceil(v / NiceStep(v, 5)); }

Range RangeAround(const std::vector<double>& values, double pad, double min_span) {
  double lo = 0, hi = 0;
  if (!values.empty()) {
    lo = *std::min_element(values.begin(), values.end()) - pad;
    hi = *std::max_element(values.begin(), values.end()) + pad;
  }
  lo = Clamp(lo, -kLogitLimit, kLogitLimit);
  hi = Clamp(hi, -kLogitLimit, kLogitLimit);
  if (hi - lo < min_span) {
    const double mid = (lo + hi) / 2;
    lo = mid - min_span / 2;
    hi = mid + min_span / 2;
  }
  const double step = NiceStep(hi - lo, 16);
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

std::vector<double> Ticks(Range range, int target) {
  std::vector<double> ticks;
  const double step = NiceStep(range.hi - range.lo, target);
  // The 1e-9 of a step keeps end ticks that rounding has pushed just outside.
  for (double t = std::ceil(range.lo / step - 1e-9) * step; t <= range.hi + 1e-9 * step;
       t += step) {
    ticks.push_back(std::abs(t) < 1e-12 ? 0.0 : t);
  }
  return ticks;
}

int TickDecimals(Range range, int target) {
  const double step = NiceStep(range.hi - range.lo, target);
  // Step 0.02 gives 1.7, hence 2 decimals.
  return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

}  // namespace prox
