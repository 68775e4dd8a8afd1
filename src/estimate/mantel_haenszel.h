// The Mantel-Haenszel (1959) test of differential item functioning of one
// right-and-wrong item between a reference and a focal group, over strata
// of subjects matched on their score (Holland and Thayer 1988).
//
// In stratum k, with R_r, W_r the reference group's right and wrong
// answers, R_f, W_f the focal group's, n_r, n_f the groups' sizes, m_1, m_0
// the right and wrong answers and T all subjects, as R's
// mantelhaen.test(correct = TRUE) computes them for 2 x 2 x K tables:
//   chi-square = (|sum (R_r - n_r m_1 / T)| - c)^2 / sum n_r n_f m_1 m_0 / (T^2 (T - 1))
//   on 1 df, the continuity correction c = 1/2 when |sum ...| >= 1/2, else 0;
//   alpha_MH = sum R_r W_f / T / sum W_r R_f / T,  the common odds ratio,
// its log's standard error by Robins, Breslow and Greenland (1986). A
// stratum of fewer than two subjects is left out (R refuses it; it tells
// nothing). alpha_MH > 1: the reference group has the better odds of a
// right answer at the same score, the item is harder for the focal group.
//
// The ETS delta, D = -2.35 ln alpha_MH (negative: the item favours the
// reference group), with SE 2.35 SE(ln alpha_MH), and its class (Zwick,
// 2012, ETS Research Report RR-12-08; Dorans and Holland, 1993):
//   A  |D| < 1, or the chi-square not significant (p >= 0.05);
//   C  |D| >= 1.5 and |D| significantly greater than 1: (|D| - 1) / SE(D)
//      above 1.645, the one-sided 5% point of the normal;
//   B  otherwise.
// Pure function.
#ifndef PROX_ESTIMATE_MANTEL_HAENSZEL_H_
#define PROX_ESTIMATE_MANTEL_HAENSZEL_H_

#include <cstdint>
#include <limits>
#include <span>

namespace prox {

struct MantelHaenszelStratum {
  std::uint32_t ReferenceRight = 0, ReferenceWrong = 0;
  std::uint32_t FocalRight = 0, FocalWrong = 0;
};

enum class EtsClass : std::uint8_t { kNone, kA, kB, kC };

struct MantelHaenszel {
  // false when no stratum has both groups and both answers (the variance of
  // the statistic is 0): nothing below is then given.
  bool Given = false;
  std::uint32_t Strata = 0;  // strata of two subjects or more
  double ChiSquare = std::numeric_limits<double>::quiet_NaN();
  double P = std::numeric_limits<double>::quiet_NaN();
  // 0 or infinite when one of its sums is 0; its log's SE, the delta's SE
  // and the significance of |D| > 1 are then not given (NaN), and the class
  // is at most B.
  double OddsRatio = std::numeric_limits<double>::quiet_NaN();
  double LogOddsSe = std::numeric_limits<double>::quiet_NaN();
  double Delta = std::numeric_limits<double>::quiet_NaN();
  double DeltaSe = std::numeric_limits<double>::quiet_NaN();
  EtsClass Class = EtsClass::kNone;
};

MantelHaenszel MantelHaenszelTest(std::span<const MantelHaenszelStratum> strata);

// The class of a delta with its SE and the chi-square's p (the rule above).
EtsClass EtsClassOf(double delta, double delta_se, double p);

}  // namespace prox

#endif  // PROX_ESTIMATE_MANTEL_HAENSZEL_H_
