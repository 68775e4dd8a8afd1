// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// Conditional maximum likelihood for incomplete designs, as eRm fits them.
#ifndef PROX_ESTIMATE_TABLE_CML_H_
#define PROX_ESTIMATE_TABLE_CML_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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
// EstimateCml gives them; Andersen's LR test splits every subject of the
// table at R's median of their right answers to the items in the analysis
// (low: at or below it), and leaves out of both groups and of the whole an
// item that all or none of a group's subjects who answered it answered
// right, as the complete case does (cml_method.h). The reasons for no
// estimate are EstimateCml's, kNoFiniteMaximum when the items' graph (an
// edge i -> j for a subject that counts with i right and j wrong) is not
// strongly connected. How it is computed: table_likelihood.h. The k x k
// matrices are charged to `memory` (run-time error 203); each iteration is
// told to `meter`.
struct TableCml {
  CmlEstimate Whole;
  std::uint32_t NoEstimateItem = 0;             // the item number Whole.Item names; else 0
  std::optional<AndersenTest> LikelihoodRatio;  // when Whole has estimates
};
TableCml EstimateTableCml(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                          const ResponseTable& table, const TableScreening& screening);

// One fit by the same method over the items `items` (item numbers,
// ascending; entry p of the estimate is item items[p]) and the subjects s
// with in_fit[s] nonzero, those whose score on those items is 0 or all they
// answered of them counting for nothing; for the fits of parts of the
// subjects; the table may be complete. Estimate.Item names a position in
// `items`. Standard errors when
// `standard_errors`; the iterations start from `start` (the difficulties of
// the items, any sum) when it is given, from the PROX estimates otherwise.
// The caller charges the matrices to its budget.
CmlEstimate EstimateTableCmlOver(Workers& workers, ProgressMeter& meter, const ResponseTable& table,
                                 std::span<const std::uint32_t> items,
                                 std::span<const std::uint8_t> in_fit, bool standard_errors,
                                 std::vector<double> start = {});

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_CML_H_
