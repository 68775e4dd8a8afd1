// Chi-square fit of items and patterns.
#ifndef PROX_ESTIMATE_COMPUTE_FIT_H_
#define PROX_ESTIMATE_COMPUTE_FIT_H_

namespace prox {

struct Run;

// Adds the squared standardized residual of every pattern's response to
// every item in the analysis into ItemChi and PatternChi.
void ComputeFit(Run& run);

}  // namespace prox

#endif  // PROX_ESTIMATE_COMPUTE_FIT_H_
