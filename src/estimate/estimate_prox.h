// Item screening and PROX estimation, and the item scores they rest on.
//
// PROX, the normal-approximation estimation of the Rasch model (Cohen 1979;
// Wright and Stone, Best Test Design, 1979): the log-odds of the item scores
// and of the subjects' scores, centred and widened by expansion factors that
// correct each side for the spread of the other.
//
// Arithmetic: every real is stored as a double after each step that assigns
// it (every partial sum too); expressions are evaluated in long double.
#ifndef PROX_ESTIMATE_ESTIMATE_PROX_H_
#define PROX_ESTIMATE_ESTIMATE_PROX_H_

#include <cstdint>

namespace prox {

struct Run;
struct PatternNode;

// For every item in the analysis (ItemActive nonzero), the number of valid
// subjects who answered it right; 0 for the other items. Also brings
// ActiveItems up to date with ItemActive.
void ComputeItemScores(Run& run);

// The node's analysed score: its right answers among the items in the
// analysis (as ComputeItemScores last saw them). It is the raw score as long
// as no item has been screened out.
std::uint32_t AnalysedScore(const Run& run, const PatternNode& node);

// Screens out the items that all or none of the valid subjects answered
// right, then estimates Delta, SeDelta, Beta and SeBeta by PROX.
//
// The score side rests on the analysed scores: ScoreFreq[a] counts the
// subjects with 1 <= a <= k - 1 (k = ActiveItemCount), ScoredCount (Ns) is
// their number, and the score-logit mean and variance divide by Ns and
// Ns - 1. Beta[a] and SeBeta[a] are set for every such a that some subject
// has. Beyond PROX proper, so that every pattern and every matrix column has
// a measure:
// - a pattern with a = 0 or a = k gets Beta and SeBeta by the usual
//   adjustment of 0.3 of a score point (a' = 0.3 or k - 0.3), outside the
//   means and variances;
// - a screened-out item gets Delta and SeDelta the same way, from s' = 0.3
//   (no one right) or N - 0.3 (every one right); it stays out of the mean.
//
// When the data allow no estimate, sets run.NoEstimate to the RunMessages
// entry that says why and leaves the estimates incomplete: k <= 1
// (kTooFewItems), Ns <= 1 (kTooFewSubjects), U x V >= 8.3521
// (kSpreadTooWide), or an estimate that is not finite (kNotFinite).
// REQUIRES: a workspace fresh from AllocateWorkspace, filled by ReadResponses.
void EstimateProx(Run& run);

}  // namespace prox

#endif  // PROX_ESTIMATE_ESTIMATE_PROX_H_
