#include "estimate/polytomous_measures.h"

namespace prox {

PolytomousMeasures ComputePolytomousMeasures(Workers&, const ResponseTable&,
                                             const PolytomousScreening&, const PolytomousCml&) {
  return {};
}

}  // namespace prox
