// Item screening and PROX estimation.
//
// PROX, the normal-approximation estimation of the Rasch model (Cohen 1979;
// Wright and Stone, Best Test Design, 1979): the log-odds of the item scores
// and of the subjects' scores, centred and widened by expansion factors that
// correct each side for the spread of the other. Arithmetic as base/real.h
// says: long double expressions, every assigned value stored as a double.
#ifndef PROX_ESTIMATE_ESTIMATE_PROX_H_
#define PROX_ESTIMATE_ESTIMATE_PROX_H_

#include <variant>

#include "estimate/no_estimate.h"
#include "estimate/prox_estimates.h"
#include "patterns/pattern_set.h"

namespace prox {

class Workers;

// Screens the items (ScreenItems), then estimates Delta, SeDelta, Beta and
// SeBeta by PROX.
//
// The score side rests on the analysed scores: ScoreFreq[a] counts the
// subjects with 1 <= a <= k - 1, ScoredCount (Ns) is their number, and the
// score-logit mean and variance divide by Ns and Ns - 1. Beyond PROX
// proper, so that every pattern and every matrix column has a measure:
// - a pattern with a = 0 or a = k gets Beta and SeBeta by the usual
//   adjustment of 0.3 of a score point (a' = 0.3 or k - 0.3), outside the
//   means and variances;
// - a screened-out item gets Delta and SeDelta the same way, from s' = 0.3
//   (no one right) or N - 0.3 (every one right); it stays out of the mean.
//
// The reason instead of the estimates when the data allow none: k <= 1
// (kTooFewItems), Ns <= 1 (kTooFewSubjects), U x V >= 8.3521
// (kSpreadTooWide), or an estimate that is not finite (kNotFinite).
std::variant<ProxEstimates, NoEstimate> EstimateProx(Workers& workers, const PatternSet& set);

}  // namespace prox

#endif  // PROX_ESTIMATE_ESTIMATE_PROX_H_
