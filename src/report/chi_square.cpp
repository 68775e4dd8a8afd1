#include "report/chi_square.h"

#include <cmath>
#include <limits>

namespace prox {
namespace {

// The degrees of freedom of the side of the F ratio that has none: large
// enough that its term 2 / (9 nu) vanishes.
constexpr double kUnlimited = 1e30;

// Below this many degrees of freedom the deviate gets the small-sample
// correction.
constexpr double kSmallSample = 4.0;
constexpr long double kCorrection = 0.08L;

// Abramowitz and Stegun 26.2.19, the normal tail polynomial (d3 with four
// significant digits).
constexpr long double kD1 = 0.196854L;
constexpr long double kD2 = 0.115194L;
constexpr long double kD3 = 0.0003444L;
constexpr long double kD4 = 0.019527L;

constexpr double kOneThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;

// e^(y ln x) from ln x, so that two powers of one x share its logarithm.
double PowerOfLog(long double log_x, double y) {
  return static_cast<double>(std::exp(static_cast<long double>(y) * log_x));
}

}  // namespace

double Power(double x, double y) { return PowerOfLog(std::log(static_cast<long double>(x)), y); }

double ChiSquareP(int df, double chi) {
  if (df < 1 || !(chi > 0)) return 1.0;

  // A ratio below 1 goes through its reciprocal, which follows the F
  // distribution with the degrees of freedom exchanged; the end turns the
  // probability back.
  const double f = static_cast<double>(chi / static_cast<long double>(df));
  const bool below_one = f < 1;
  const double nu1 = below_one ? kUnlimited : df;
  const double nu2 = below_one ? df : kUnlimited;
  double x = below_one ? static_cast<double>(1.0L / f) : f;
  // The reciprocal of a tiny ratio can overflow; the deviate has long reached
  // its limit by then.
  if (std::isinf(x)) x = std::numeric_limits<double>::max();

  const double a1 = static_cast<double>(2.0L / (9.0L * nu1));
  const double a2 = static_cast<double>(2.0L / (9.0L * nu2));

  // Paulson: Z = ((1 - a2) X^(1/3) - (1 - a1)) / sqrt(a1 + a2 X^(2/3)).
  const long double log_x = std::log(static_cast<long double>(x));
  double z = static_cast<double>(
      ((1.0L - a2) * PowerOfLog(log_x, kOneThird) - 1.0L + a1) /
      std::sqrt(a1 + static_cast<long double>(a2) * PowerOfLog(log_x, kTwoThirds)));
  if (nu2 < kSmallSample && z != 0) {
    z = static_cast<double>(z * (1.0L + kCorrection * Power(std::fabs(z), 4) / Power(nu2, 3)));
  }

  const long double w = std::fabs(z);
  const double s = static_cast<double>((((kD4 * w + kD3) * w + kD2) * w + kD1) * w + 1.0L);
  // An S^4 beyond the doubles is infinite and the tail is 0.
  double q = static_cast<double>(0.5L / Power(s, 4));
  if (z < 0) q = static_cast<double>(1.0L - q);
  return below_one ? static_cast<double>(1.0L - q) : q;
}

}  // namespace prox
