// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// PROX for incomplete data: the normal approximation, each item's log-odds
// expanded by the spread of the abilities of the subjects who answered it and
// each subject's by the spread of the difficulties of the items it answered.
#ifndef PROX_ESTIMATE_TABLE_PROX_H_
#define PROX_ESTIMATE_TABLE_PROX_H_

#include <vector>

#include "estimate/table_screening.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// The PROX difficulties and their standard errors for incomplete data
// (docs/methods.md), by item number, from the valid subjects' analysed
// answers; iterated to the tolerance stated there.
struct TableProx {
  std::vector<double> Difficulty;
  std::vector<double> DifficultySe;
  int Iterations = 0;
};
TableProx EstimateTableProx(Workers& workers, const ResponseTable& table,
                            const TableScreening& screening);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_PROX_H_
