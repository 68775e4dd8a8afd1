#include "estimate/chi_square_distribution.h"

#include <cmath>
#include <limits>

namespace prox {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr int kMaxTerms = 100000;

// log Gamma(a) - ((a - 1/2) log a - a + log(2 pi) / 2), for a >= 10, from
// the Stirling series: the first omitted term is below 1e-14 there.
double StirlingRemainder(double a) {
  const double b = 1 / (a * a);
  return (1.0 / 12 - b * (1.0 / 360 - b * (1.0 / 1260 - b * (1.0 / 1680 - b / 1188)))) / a;
}

// log(x^a e^-x / Gamma(a)).
double LogFactor(double a, double x) {
  if (a < 10) return a * std::log(x) - x - std::lgamma(a);
  const double u = (x - a) / a;
  return a * (std::log1p(u) - u) + 0.5 * std::log(a / (2 * M_PI)) - StirlingRemainder(a);
}

// P(a, x) = x^a e^-x / Gamma(a) * sum over n of x^n / (a (a + 1) .. (a + n)).
double LowerBySeries(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < kMaxTerms && term > sum * kEpsilon; ++n) {
    term *= x / (a + n);
    sum += term;
  }
  return sum * std::exp(LogFactor(a, x));
}

// Q(a, x) = x^a e^-x / Gamma(a) * 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - ...)).
double UpperByContinuedFraction(double a, double x) {
  constexpr double tiny = std::numeric_limits<double>::min() / kEpsilon;
  double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::abs(c) < tiny) c = tiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1) < kEpsilon) break;
  }
  return h * std::exp(LogFactor(a, x));
}

}  // namespace

double UpperRegularizedGamma(double a, double x) {
  if (!(a > 0) || !(x >= 0)) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return 1;
  if (std::isinf(x)) return 0;
  if (x < a + 1) return 1 - LowerBySeries(a, x);
  return UpperByContinuedFraction(a, x);
}

double ChiSquareUpperTail(double df, double x) { return UpperRegularizedGamma(df / 2, x / 2); }

}  // namespace prox
