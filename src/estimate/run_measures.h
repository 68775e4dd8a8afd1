// What the results files report of one estimation method: the measures of
// the items and of the scores, and from them the standard fit, the
// point-measure correlations, the reliabilities and Cronbach's alpha.
//
// The items are the run's items 1..ItemCount; the subjects are the valid
// subjects, grouped by pattern. The fit and the reliability of the persons
// run over the subjects whose analysed score lies between 1 and k - 1: a
// subject with none or all of the items left right carries no information
// on them (and gets no fit); the items' fit, reliability and alpha run over
// the items left. The point-measure correlation runs over all the valid
// subjects, each at its measure.
#ifndef PROX_ESTIMATE_RUN_MEASURES_H_
#define PROX_ESTIMATE_RUN_MEASURES_H_

#include <cstdint>
#include <vector>

#include "estimate/item_screening.h"
#include "estimate/prox_estimates.h"
#include "estimate/reliability.h"
#include "estimate/standard_fit.h"
#include "patterns/pattern_set.h"

namespace prox {

class MemoryBudget;
class Workers;

// The estimates of one method, in logits. By item j = 1..ItemCount (entry 0
// unused): the difficulty and its standard error, NaN where the method has
// none. By analysed score a = 0..k: the measure of a subject with that score
// and its standard error (for 0 and k, the method's measure of an extreme
// score), and Warm's weighted likelihood estimate with its standard error.
struct MethodEstimates {
  std::vector<double> Difficulty;
  std::vector<double> DifficultySe;
  std::vector<double> ScoreMeasure;
  std::vector<double> ScoreSe;
  std::vector<double> ScoreWle;
  std::vector<double> ScoreWleSe;
};

// PROX's: Delta and SeDelta (a screened-out item's extrapolated), Beta and
// SeBeta by score (the 0.3 adjustment at 0 and k), and the WLE from Delta
// over the items left.
MethodEstimates ProxMethodEstimates(Workers& workers, const ProxEstimates& prox);

struct RunMeasures {
  std::vector<MeanSquareFit> ItemFit;     // by item; NaN for an item set aside
  std::vector<double> PointMeasure;       // by item; NaN for an item set aside
  std::vector<MeanSquareFit> PatternFit;  // by list position 1..; NaN for an extreme pattern
  Separation Persons;
  Separation Items;
  double Alpha = 0;  // KR-20
};

// The parts of RunMeasures that the outputs read, decided once for a run:
// the item table reads the item fit and the point measures, the report the
// item fit, the person table the pattern fit. The reliabilities and alpha,
// cheap, are always computed.
struct MeasuresAsked {
  bool ItemFit = true;
  bool PointMeasure = true;
  bool PatternFit = true;
};

// A part not asked is left out: ItemFit and PointMeasure all NaN,
// PatternFit empty. REQUIRES: `estimates` belongs to `set` and `screening`.
RunMeasures ComputeRunMeasures(Workers& workers, MemoryBudget& memory, const PatternSet& set,
                               const ItemScreening& screening, const MethodEstimates& estimates,
                               const MeasuresAsked& asked = {});

}  // namespace prox

#endif  // PROX_ESTIMATE_RUN_MEASURES_H_
