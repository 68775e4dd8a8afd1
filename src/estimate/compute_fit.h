// Chi-square fit of items and patterns.
#ifndef PROX_ESTIMATE_COMPUTE_FIT_H_
#define PROX_ESTIMATE_COMPUTE_FIT_H_

namespace prox {

struct Run;

// Adds the squared standardized residual of every pattern's response to
// every item in the analysis into ItemChi[j] and PatternChi[i] (i the list
// position). Under the Rasch model with P = e / (1 + e), e = exp(Beta[a] -
// Delta[j]) and a the pattern's analysed score, the residual of a right
// answer is (1 - P) / P = exp(Delta[j] - Beta[a]) and of a wrong one
// P / (1 - P) = exp(Beta[a] - Delta[j]); both exponentials are taken
// directly. Each distinct pattern counts once, whatever its Frequency.
//
// Does nothing when run.NoEstimate is set. Sets it to kNotFinite when a
// total does not fit a double (extreme estimates).
// REQUIRES: EstimateProx has run; ItemChi and PatternChi are 0.
void ComputeFit(Run& run);

}  // namespace prox

#endif  // PROX_ESTIMATE_COMPUTE_FIT_H_
