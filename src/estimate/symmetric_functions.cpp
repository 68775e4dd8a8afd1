#include "estimate/symmetric_functions.h"

#include <cmath>
#include <cstddef>

namespace prox {

SymmetricFunctions ComputeSymmetricFunctions(std::span<const double> epsilon) {
  const std::size_t k = epsilon.size();
  SymmetricFunctions f;
  f.Ratio.assign(k + 1, 0.0);
  std::vector<double>& q = f.Ratio;
  // After m items, q[1..m] are the ratios of those m items. Going down in r,
  // q[r - 1] still holds the old ratio when q[r] is updated.
  for (std::size_t m = 1; m <= k; ++m) {
    const double e = epsilon[m - 1];
    q[m] = m == 1 ? e : q[m - 1] * e / (q[m - 1] + e);
    for (std::size_t r = m - 1; r >= 2; --r) q[r] = q[r - 1] * (q[r] + e) / (q[r - 1] + e);
    if (m >= 2) q[1] += e;
  }
  f.LogGamma.assign(k + 1, 0.0);
  for (std::size_t r = 1; r <= k; ++r) f.LogGamma[r] = f.LogGamma[r - 1] + std::log(q[r]);
  return f;
}

// Upwards, right_r = e wrong_{r-1} / q_r multiplies an error by
// right_r / wrong_{r-1} <= 1 while right_r <= 1/2; downwards,
// wrong_{r-1} = right_r q_r / e multiplies it by wrong_{r-1} / right_r < 1
// once right_r > 1/2. Each direction computes the side (right or wrong) that
// is the smaller, so both keep their relative precision. The quotients stand
// apart from the chain of dependent steps, which is a product and a
// difference long.
void ComputeItemCurve(std::span<const double> ratio, double epsilon, ItemCurve& curve) {
  const std::size_t k = ratio.size() - 1;
  curve.Right.assign(k + 1, 0.0);
  curve.Wrong.assign(k + 1, 0.0);
  std::vector<double>& right = curve.Right;
  std::vector<double>& wrong = curve.Wrong;
  wrong[0] = 1.0;
  std::size_t r = 1;
  for (double w = 1.0; r < k; ++r) {
    const double p = epsilon / ratio[r] * w;
    if (p > 0.5) break;
    right[r] = p;
    w = 1.0 - p;
    wrong[r] = w;
  }
  // right[r .. k] by the downward recursion.
  right[k] = 1.0;
  double p = 1.0;
  for (std::size_t t = k; t > r; --t) {
    const double w = ratio[t] / epsilon * p;
    wrong[t - 1] = w;
    p = 1.0 - w;
    right[t - 1] = p;
  }
}

void RemoveItem(const ItemCurve& curve, double epsilon, std::vector<double>& ratio_without) {
  const std::size_t k = curve.Right.size() - 1;
  ratio_without.assign(k, 0.0);
  for (std::size_t r = 1; r < k; ++r) {
    ratio_without[r] = epsilon * curve.Wrong[r] / curve.Right[r];
  }
}

}  // namespace prox
