// Holm's (1979) step-down adjustment of p-values for multiple tests, as R's
// p.adjust(p, method = "holm") gives it: with the m given p-values in
// ascending order p_(1) <= ... <= p_(m), the adjusted p_(i) is
//   max over j <= i of min(1, (m - j + 1) p_(j)).
// Rejecting where the adjusted p is below alpha keeps the chance of any
// false rejection at most alpha. A NaN entry (a test not made) stays NaN
// and does not count in m, as p.adjust treats NA. Pure function.
#ifndef PROX_ESTIMATE_HOLM_H_
#define PROX_ESTIMATE_HOLM_H_

#include <span>
#include <vector>

namespace prox {

// The adjusted p-values, in the order of `p`.
std::vector<double> HolmAdjusted(std::span<const double> p);

}  // namespace prox

#endif  // PROX_ESTIMATE_HOLM_H_
