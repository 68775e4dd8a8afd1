// Test support: the ML and Warm's estimates of a score on items of ordered
// categories, evaluated plainly in long double: every category probability
// from its own exponential, the moments summed in item order, and each
// estimate by bisection on its equation (ML: r - sum E = 0; Warm's: r - sum
// E + sum M3 / (2 sum V) = 0) over (-40, 40). Slow and plain; the
// production Newton solver must agree with it to rounding.
#ifndef PROX_SUPPORT_POLYTOMOUS_PERSONS_REFERENCE_H_
#define PROX_SUPPORT_POLYTOMOUS_PERSONS_REFERENCE_H_

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace prox::testing {

// Each item's betas for categories 1..m (category 0's is 0).
using ItemBetas = std::vector<std::vector<double>>;

struct ReferenceMoments {
  long double expected = 0, variance = 0, third = 0;
};

inline ReferenceMoments ReferenceMomentsAt(const ItemBetas& items, long double t) {
  ReferenceMoments sums;
  for (const std::vector<double>& beta : items) {
    std::vector<long double> p(beta.size() + 1);
    long double total = 0;
    for (std::size_t h = 0; h < p.size(); ++h) {
      p[h] = std::exp(static_cast<long double>(h) * t + (h == 0 ? 0.0L : beta[h - 1]));
      total += p[h];
    }
    long double mean = 0;
    for (std::size_t h = 0; h < p.size(); ++h) mean += static_cast<long double>(h) * p[h] / total;
    sums.expected += mean;
    for (std::size_t h = 0; h < p.size(); ++h) {
      const long double d = static_cast<long double>(h) - mean;
      sums.variance += d * d * p[h] / total;
      sums.third += d * d * d * p[h] / total;
    }
  }
  return sums;
}

// The root of a function decreasing through 0 on (-40, 40).
inline long double ReferenceBisect(const std::function<long double(long double)>& f) {
  long double low = -40, high = 40;
  for (int i = 0; i < 200 && high - low > 1e-17L; ++i) {
    const long double mid = (low + high) / 2;
    (f(mid) > 0 ? low : high) = mid;
  }
  return (low + high) / 2;
}

struct ReferenceScoreMeasure {
  double ml = 0, ml_se = 0;  // for 0 < r < the greatest score only
  double wle = 0, wle_se = 0;
};

inline ReferenceScoreMeasure ReferenceMeasureScore(const ItemBetas& items, unsigned r) {
  ReferenceScoreMeasure m;
  auto se = [&](long double t) {
    return static_cast<double>(1 / std::sqrt(ReferenceMomentsAt(items, t).variance));
  };
  unsigned most = 0;
  for (const std::vector<double>& beta : items) most += static_cast<unsigned>(beta.size());
  if (r > 0 && r < most) {
    const long double ml =
        ReferenceBisect([&](long double t) { return r - ReferenceMomentsAt(items, t).expected; });
    m.ml = static_cast<double>(ml);
    m.ml_se = se(ml);
  }
  const long double wle = ReferenceBisect([&](long double t) {
    const ReferenceMoments s = ReferenceMomentsAt(items, t);
    return r - s.expected + s.third / (2 * s.variance);
  });
  m.wle = static_cast<double>(wle);
  m.wle_se = se(wle);
  return m;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_POLYTOMOUS_PERSONS_REFERENCE_H_
