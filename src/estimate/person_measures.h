// Person measures for every raw score, from item difficulties.
//
// For a score r on k items with difficulties d_i, P_i(t) = 1 / (1 +
// exp(d_i - t)), the test information I(t) = sum P_i (1 - P_i) and
// J(t) = sum P_i (1 - P_i) (1 - 2 P_i):
// - the maximum-likelihood ability (scores 1 .. k-1) solves sum P_i(t) = r;
//   its standard error is 1 / sqrt(I) there;
// - Warm's (1989) weighted likelihood estimate (every score 0 .. k)
//   maximises L sqrt(I), solving r - sum P_i(t) + J / (2 I) = 0; it is finite
//   for the extreme scores too. Its standard error is reported as 1 / sqrt(I)
//   at the estimate, the usual choice.
// Both roots by Newton's method inside a bracket that bisection keeps when a
// step would leave it; converged to a step below 1e-12 logits.
#ifndef PROX_ESTIMATE_PERSON_MEASURES_H_
#define PROX_ESTIMATE_PERSON_MEASURES_H_

#include <cstddef>
#include <span>
#include <vector>

namespace prox {

class Workers;

struct ScoreMeasure {
  double Ml = 0, MlSe = 0;    // scores 1 .. k-1; quiet NaN for 0 and k
  double Wle = 0, WleSe = 0;  // every score
};

// The measures of the scores 0 .. k (k = difficulty.size()), indexed by score.
// REQUIRES: k >= 1, every difficulty finite.
std::vector<ScoreMeasure> MeasureScores(Workers& workers, std::span<const double> difficulty);

// The measures of score r (0 .. k) on the k items of `difficulty`, where
// epsilon[i] = exp(-difficulty[i]) (a caller that measures many scores on one
// set of items makes them once), by Newton's method from `start`, a first
// guess of the ML estimate (of the WLE for r = 0 or k). The sums over the
// items run in four lanes, on vectors, where MeasureScores adds them in item
// order (and starts from ln((r + 1/2) / (k - r + 1/2)) plus the mean
// difficulty): the two agree to rounding, not to the last bit.
// REQUIRES: k >= 1, every difficulty finite, epsilon as long as difficulty.
ScoreMeasure MeasureScore(std::size_t r, std::span<const double> difficulty,
                          std::span<const double> epsilon, double start);

}  // namespace prox

#endif  // PROX_ESTIMATE_PERSON_MEASURES_H_
