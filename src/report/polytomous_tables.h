// The results tables of an analysis by the rating scale or partial credit
// model (estimate/polytomous_cml.h): items, subjects and categories, as CSV.
#ifndef PROX_REPORT_POLYTOMOUS_TABLES_H_
#define PROX_REPORT_POLYTOMOUS_TABLES_H_

#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_measures.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"

namespace prox {

class MemoryBudget;
class WholeFile;
class Workers;

struct PolytomousResultsInput {
  const ResponseTable& Table;
  const PolytomousScreening& Screening;
  // Null, or without estimates: the counts only.
  const PolytomousCml* Cml = nullptr;
  const PolytomousMeasures* Measures = nullptr;  // null without estimates
};

// One row per item, its thresholds and their standard errors as columns.
void WriteItemTableCsv(const PolytomousResultsInput& in, WholeFile& file);
// One row per subject of the table, in file order.
void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const PolytomousResultsInput& in,
                         WholeFile& file);
// One row per item and category.
void WriteCategoryTableCsv(const PolytomousResultsInput& in, WholeFile& file);

}  // namespace prox

#endif  // PROX_REPORT_POLYTOMOUS_TABLES_H_
