// Why the data allow no estimate.
#ifndef PROX_ESTIMATE_NO_ESTIMATE_H_
#define PROX_ESTIMATE_NO_ESTIMATE_H_

namespace prox {

enum class NoEstimate {
  kTooFewItems,     // fewer than two items left in the analysis
  kTooFewSubjects,  // fewer than two valid subjects with a score between the extremes
  kSpreadTooWide,   // U x V reaches 8.3521: the expansion factors are not real
  kNotFinite,       // an estimate or a fit total does not fit a double
};

}  // namespace prox

#endif  // PROX_ESTIMATE_NO_ESTIMATE_H_
