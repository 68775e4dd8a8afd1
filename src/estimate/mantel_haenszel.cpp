/*
 * Pools the strata's 2 x 2 tables into running sums in a single pass, then derives the chi-square,
 * its p, the common odds ratio and the delta from them. EtsClassOf comes last, as it needs the
 * delta, its standard error and p.
 */
#include "estimate/mantel_haenszel.h"

#include <algorithm>
#include <cmath>

#include "estimate/chi_square_distribution.h"

namespace prox {
namespace {

// The one-sided 5% point of the standard normal.
constexpr double kNormalUpper5 = 1.6448536269514722;
constexpr double kDeltaScale = 2.35;

}  // namespace

EtsClass EtsClassOf(double delta, double delta_se, double p) {
  if (std::isnan(delta) || std::isnan(p)) return EtsClass::kNone;
  const double size = std::abs(delta);
  if (size < 1 || !(p < 0.05)) return EtsClass::kA;
  // A NaN delta_se makes the second comparison false, so an infinite delta falls through to B.
  // With delta 1.6 and SE 0.4 the ratio is 1.5, also B.
  if (size >= 1.5 && (size - 1) / delta_se > kNormalUpper5) return EtsClass::kC;
  return EtsClass::kB;
}

MantelHaenszel MantelHaenszelTest(std::span<const MantelHaenszelStratum> strata) {
  MantelHaenszel mh;
  double difference = 0, variance = 0;
  // Robins-Breslow-Greenland: R = R_r W_f / T, S = W_r R_f / T,
  // P = (R_r + W_f) / T, Q = (W_r + R_f) / T.
  double sum_r = 0, sum_s = 0, sum_pr = 0, sum_ps_qr = 0, sum_qs = 0;
  for (const MantelHaenszelStratum& k : strata) {
    // Doubles keep the products below from wrapping as 32-bit counts would.
    const double rr = k.ReferenceRight, wr = k.ReferenceWrong;
    const double rf = k.FocalRight, wf = k.FocalWrong;
    const double nr = rr + wr, nf = rf + wf, m1 = rr + rf, m0 = wr + wf, t = nr + nf;
    // The variance divides by t - 1, which is 0 for one subject.
    if (t < 2) continue;
    ++mh.Strata;
    difference += rr - nr * m1 / t;
    variance += nr * nf * m1 * m0 / (t * t * (t - 1));
    const double r = rr * wf / t, s = wr * rf / t;
    const double p = (rr + wf) / t, q = (wr + rf) / t;
    sum_r += r, sum_s += s;
    sum_pr += p * r, sum_ps_qr += p * s + q * r, sum_qs += q * s;
  }
  if (!(variance > 0)) return mh;
  mh.Given = true;
  // R corrects only a difference of at least 1/2.
  const double corrected = std::abs(difference) - (std::abs(difference) >= 0.5 ? 0.5 : 0.0);
  mh.ChiSquare = corrected * corrected / variance;
  mh.P = ChiSquareUpperTail(1, mh.ChiSquare);
  // A positive variance needs a stratum with both groups and both answers, so the two sums cannot
  // both be 0: the ratio may be 0 or infinite, but not 0/0.
  mh.OddsRatio = sum_r / sum_s;
  mh.Delta = -kDeltaScale * std::log(mh.OddsRatio);
  if (sum_r > 0 && sum_s > 0) {
    mh.LogOddsSe = std::sqrt(sum_pr / (2 * sum_r * sum_r) + sum_ps_qr / (2 * sum_r * sum_s) +
                             sum_qs / (2 * sum_s * sum_s));
    mh.DeltaSe = kDeltaScale * mh.LogOddsSe;
  }
  mh.Class = EtsClassOf(mh.Delta, mh.DeltaSe, mh.P);
  return mh;
}

}  // namespace prox
