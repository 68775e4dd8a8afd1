// The CML method of a run: the conditional maximum-likelihood difficulties
// of the items left by the screening, the person measures from them, and
// Andersen's likelihood-ratio test, over the subjects and items of the run.
//
// The sufficient statistics: an item's total over the valid subjects whose
// analysed score lies between 1 and k - 1 (a subject with none or all of the
// items left right carries no information on them), and the number of
// subjects with each analysed score, those set aside counted at 0 or k.
//
// The LR test splits every subject read at the median of the analysed
// scores (low: at or below it, high: above). An item that every subject of
// a group, or none, answered right (the group's extreme subjects counted) is
// left out of the test: of both groups and of the whole, estimated again
// without it. The difficulties are then estimated in each group over the
// items kept, without standard errors.
#ifndef PROX_ESTIMATE_CML_METHOD_H_
#define PROX_ESTIMATE_CML_METHOD_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "estimate/estimate_cml.h"
#include "estimate/item_screening.h"
#include "estimate/likelihood_ratio.h"
#include "estimate/run_measures.h"
#include "patterns/pattern_set.h"

namespace prox {

class ProgressMeter;

class MemoryBudget;
class Workers;

struct AndersenTest {
  double Median = 0;                        // of the analysed scores of every subject read
  std::uint64_t Low = 0, High = 0;          // subjects in each group
  std::vector<std::uint32_t> ItemsLeftOut;  // run's item numbers, ascending
  std::uint32_t ItemsKept = 0;
  double LogLikelihoodLow = 0, LogLikelihoodHigh = 0, LogLikelihoodWhole = 0;
  // Why a fit of the test had no estimate (kTooFewItems when fewer than two
  // items are kept); the statistic is then not given.
  CmlNoEstimate NoEstimate = CmlNoEstimate::kNone;
  LikelihoodRatio Test;
};

struct CmlMethod {
  CmlEstimate Whole;                 // over the items left, in item order
  std::uint32_t NoEstimateItem = 0;  // the run's number of the item Whole.item names; else 0
  // When Whole has estimates: difficulties and SEs by item (NaN for an item
  // set aside); by score, the ML measure and SE for 1 .. k-1 and the WLE
  // and its SE for 0 and k; the WLE of every score.
  std::optional<MethodEstimates> Estimates;
  std::optional<AndersenTest> LikelihoodRatio;  // when Whole has estimates
};

// The estimation holds four k x k matrices of doubles at a time (k the items
// left: the information, its shifted copy, the factor and the inverse), and
// charges them to the memory budget first: run-time error 203 when the
// machine has no room for them.
// REQUIRES: `screening` belongs to `set`.
// Each fit's iterations are told to `meter`.
CmlMethod EstimateCmlMethod(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                            const PatternSet& set, const ItemScreening& screening);

}  // namespace prox

#endif  // PROX_ESTIMATE_CML_METHOD_H_
