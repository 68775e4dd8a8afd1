#include "estimate/estimate_prox.h"

#include "driver/run.h"

namespace prox {

void ComputeItemScores(Run&) {}

void EstimateProx(Run&) {}

}  // namespace prox
