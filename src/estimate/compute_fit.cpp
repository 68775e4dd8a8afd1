#include "estimate/compute_fit.h"

#include "driver/run.h"

namespace prox {

void ComputeFit(Run&) {}

}  // namespace prox
