// Item screening and PROX estimation, and the item scores they rest on.
#ifndef PROX_ESTIMATE_ESTIMATE_PROX_H_
#define PROX_ESTIMATE_ESTIMATE_PROX_H_

namespace prox {

struct Run;

// For every item in the analysis (ItemActive nonzero), the number of valid
// subjects who answered it right; 0 for the other items.
void ComputeItemScores(Run& run);

// Screens out the items that all or none of the valid subjects answered
// right, then estimates Delta, SeDelta, Beta and SeBeta by PROX. When the
// data allow no estimate, sets run.NoEstimate to the notice that says why.
void EstimateProx(Run& run);

}  // namespace prox

#endif  // PROX_ESTIMATE_ESTIMATE_PROX_H_
