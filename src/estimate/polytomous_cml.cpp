#include "estimate/polytomous_cml.h"

namespace prox {

PolytomousCml EstimatePolytomousCml(Workers&, MemoryBudget&, ProgressMeter&, const ResponseTable&,
                                    const PolytomousScreening&) {
  PolytomousCml out;
  out.NoEstimate = CmlNoEstimate::kTooFewItems;
  return out;
}

}  // namespace prox
