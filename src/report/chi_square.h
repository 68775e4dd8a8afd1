// The upper-tail probability of a chi-square value: the "p" column of the
// item and score tables.
//
// A closed-form approximation, no integration. The chi-square value over its
// degrees of freedom is a ratio that follows an F distribution with unlimited
// second degrees of freedom; Paulson's cube-root approximation maps the ratio
// to a standard normal deviate (for ratios of 1 or more this is the
// Wilson-Hilferty transformation), with a small-sample correction of the
// deviate for ratios below 1 with at most 3 degrees of freedom; the normal
// tail comes from the four-coefficient approximation of Abramowitz and Stegun
// 26.2.19, Q(z) = 0.5 / (1 + d1 z + d2 z^2 + d3 z^3 + d4 z^4)^4. Pure
// functions without state.
#ifndef PROX_REPORT_CHI_SQUARE_H_
#define PROX_REPORT_CHI_SQUARE_H_

namespace prox {

// e raised to y ln x, evaluated in extended precision. REQUIRES: x > 0.
double Power(double x, double y);

// The probability that a chi-square variable with df degrees of freedom
// reaches chi, between 0 and 1, never a non-number.
// - chi of 0 (or below) gives 1.
// - A huge chi gives a tiny positive probability (the deviate is bounded by
//   the unlimited side's term); a tail denominator that overflowed would give
//   0. Either is far below anything the tables show.
// - df below 1 has no probability; the tables print none and never call it
//   so, and it gives 1.
double ChiSquareP(int df, double chi);

}  // namespace prox

#endif  // PROX_REPORT_CHI_SQUARE_H_
