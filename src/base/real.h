// The arithmetic of the estimates and the fit: expressions are evaluated in
// long double (Real), and every value that is assigned, every partial sum
// included, is stored as a double (Stored). Both sides of a comparison of
// listings depend on these roundings, so every step uses these two names.
#ifndef PROX_BASE_REAL_H_
#define PROX_BASE_REAL_H_

#include <cmath>
#include <span>

namespace prox {

using Real = long double;

inline double Stored(Real x) { return static_cast<double>(x); }

// Whether no value is an infinity or not a number.
inline bool AllFinite(std::span<const double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace prox

#endif  // PROX_BASE_REAL_H_
