// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// Conditional maximum likelihood for incomplete designs, as eRm fits them.
#ifndef PROX_ESTIMATE_TABLE_CML_H_
#define PROX_ESTIMATE_TABLE_CML_H_

#include <cstdint>
#include <optional>

#include "estimate/cml_method.h"
#include "estimate/estimate_cml.h"
#include "estimate/table_screening.h"
#include "patterns/response_table.h"

namespace prox {

class MemoryBudget;
class ProgressMeter;
class Workers;

// Conditional maximum likelihood over the valid subjects' analysed answers:
// each subject's conditional likelihood runs over the items it answered
// given its score on them. Difficulties sum to 0 over the items in the
// analysis, in item order (entry i for the i-th item of ActiveItems), as
// EstimateCml gives them; Andersen's LR test splits the subjects at the
// median analysed score.
struct TableCml {
  CmlEstimate Whole;
  std::uint32_t NoEstimateItem = 0;             // the item number Whole.Item names; else 0
  std::optional<AndersenTest> LikelihoodRatio;  // when Whole has estimates
};
TableCml EstimateTableCml(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                          const ResponseTable& table, const TableScreening& screening);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_CML_H_
