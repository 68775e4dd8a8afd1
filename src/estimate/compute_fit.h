// Chi-square fit of items and patterns.
#ifndef PROX_ESTIMATE_COMPUTE_FIT_H_
#define PROX_ESTIMATE_COMPUTE_FIT_H_

#include <variant>

#include "estimate/fit_statistics.h"
#include "estimate/no_estimate.h"
#include "estimate/prox_estimates.h"
#include "patterns/pattern_set.h"

namespace prox {

class MemoryBudget;
class Workers;

// Adds the squared standardized residual of every pattern's response to
// every item in the analysis into ItemChi[j] and PatternChi[i] (i the list
// position). Under the Rasch model with P = e / (1 + e), e = exp(Beta[a] -
// Delta[j]) and a the pattern's analysed score, the residual of a right
// answer is (1 - P) / P = exp(Delta[j] - Beta[a]) and of a wrong one
// P / (1 - P) = exp(Beta[a] - Delta[j]); both exponentials are taken
// directly. Each distinct pattern counts once, whatever its Frequency.
// ItemChi sums by list position, PatternChi by item, each in ascending
// order, with the arithmetic of base/real.h.
//
// kNotFinite instead when a total does not fit a double (extreme
// estimates).
std::variant<FitStatistics, NoEstimate> ComputeFit(Workers& workers, MemoryBudget& memory,
                                                   const PatternSet& set,
                                                   const ProxEstimates& estimates);

}  // namespace prox

#endif  // PROX_ESTIMATE_COMPUTE_FIT_H_
