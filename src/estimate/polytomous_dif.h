// Differential item functioning of items of ordered categories between
// groups of subjects, by the rating scale or partial credit model of the
// screening (polytomous_screening.h): the same tests, in the same form, as
// AnalyseDif gives for right-and-wrong items (dif_groups.h), each item's
// difficulty in a group being its location there.
#ifndef PROX_ESTIMATE_POLYTOMOUS_DIF_H_
#define PROX_ESTIMATE_POLYTOMOUS_DIF_H_

#include "estimate/dif_groups.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"

namespace prox {

class MemoryBudget;
class ProgressMeter;
class Workers;

// The analysis of `table` by the model of `screening` between `groups`.
// REQUIRES: `screening` belongs to `table` and has no Gap; groups.Group
// has an entry per subject, each below groups.Count or kNoGroup;
// groups.Count >= 2.
DifAnalysis AnalysePolytomousDif(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                                 const ResponseTable& table, const PolytomousScreening& screening,
                                 const SubjectGroups& groups);

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_DIF_H_
