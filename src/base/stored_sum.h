// The sum Stored(Real(a) + b) of two doubles (base/real.h) in double
// arithmetic, for the long chains of additions of the fit: the same value
// bit for bit, and in a form that goes several sums to a vector register.
//
// Real(a) + b is the exact sum x rounded to the long double's 64-bit
// significand, then to a double's 53 bits. The double sum s = a + b rounds x
// once, and TwoSum gives its exact error e = x - s. The two roundings can
// differ only where the first lands on a midpoint m between two doubles:
// midpoints are long doubles and rounding is monotone, so x and its first
// rounding are on the same side of every other midpoint, and a first
// rounding at m rounds on as m itself, which x was not. Landing on m, with u
// the ulp of the doubles on either side of m, needs |x - m| <= u x 2^-12,
// so |e| >= u/2 x (1 - 2^-11). The test below flags every such sum: y =
// e x (1 + 2^-10) then exceeds u/2 by more than its own rounding, and s + y
// no longer rounds to s, on either side of s (a power of two included,
// where the ulps below and above differ). A sum it passes has |e| <= u/2 x
// (1 + 2^-53) / (1 + 2^-10) < u/2 x (1 - 2^-11): s is the answer. Near the
// subnormals the error e is a multiple of 2^-1074 and y is rounded to it:
// where u is too small for that to keep the margins, no e lies in the range
// that needs them. Infinities and NaN make s + y differ from s (NaN) and
// are flagged too. Flagged sums, about one in a thousand, go through long
// double. The argument holds for any long double of 64 or more bits, and
// trivially for one of 53.
#ifndef PROX_BASE_STORED_SUM_H_
#define PROX_BASE_STORED_SUM_H_

#include <cfloat>
#include <limits>

#include "base/real.h"

namespace prox {

static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");
static_assert(std::numeric_limits<Real>::digits == 53 || std::numeric_limits<Real>::digits >= 64);

// The exact error of s = a + b (TwoSum): a + b = s + e when s is finite.
inline double SumError(double a, double b, double s) {
  const double b_part = s - a;
  return (a - (s - b_part)) + (b - b_part);
}

// The factor of e in the test below.
inline constexpr double kSumErrorWidening = 1 + 0x1p-10;

// Whether s = a + b, of error e = SumError(a, b, s), is Stored(Real(a) + b)
// by the argument above (false for some that are).
inline bool SumIsStored(double s, double e) { return s + e * kSumErrorWidening == s; }

// Stored(Real(a) + b), bit for bit.
inline double StoredSum(double a, double b) {
  const double s = a + b;
  if (SumIsStored(s, SumError(a, b, s))) return s;
  return Stored(Real(a) + b);
}

}  // namespace prox

#endif  // PROX_BASE_STORED_SUM_H_
