// The upper tail of the chi-square distribution, computed to about 1e-13
// relative (for large x, the rounding of the exponent, about 1e-16 x, sets
// the relative error of the tiny tail): P(X >= x) for X chi-square with df degrees of freedom is
// the regularized upper incomplete gamma function Q(df / 2, x / 2).
//
// Q(a, x) by the series for P = 1 - Q when x < a + 1 and by the continued
// fraction for Q (modified Lentz) otherwise (Press et al., Numerical
// Recipes, 6.2). The common factor x^a e^-x / Gamma(a) is taken as
// a (log1p(u) - u) + log(a / 2 pi) / 2 - S(a), with x = a (1 + u) and S the
// Stirling series remainder of log Gamma, so that no large terms cancel when
// a is large. Pure functions.
#ifndef PROX_ESTIMATE_CHI_SQUARE_DISTRIBUTION_H_
#define PROX_ESTIMATE_CHI_SQUARE_DISTRIBUTION_H_

namespace prox {

// Q(a, x) for a > 0 and x >= 0; 1 at x = 0; it underflows to 0 for x far
// beyond a (below about 1e-308). NaN for a <= 0, x < 0 or NaN arguments.
double UpperRegularizedGamma(double a, double x);

// P(X >= x), X chi-square with df > 0 degrees of freedom.
double ChiSquareUpperTail(double df, double x);

}  // namespace prox

#endif  // PROX_ESTIMATE_CHI_SQUARE_DISTRIBUTION_H_
