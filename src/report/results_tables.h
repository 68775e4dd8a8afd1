// The results tables for scripts, as CSV (report/csv.h): one row per item
// of the data file and one row per subject read. The columns are listed in
// docs/results.md; the header row names them. Each table is written to its
// file row by row, never held whole; a failed write raises as WholeFile
// does (system/whole_file.h).
#ifndef PROX_REPORT_RESULTS_TABLES_H_
#define PROX_REPORT_RESULTS_TABLES_H_

#include "estimate/fit_statistics.h"
#include "estimate/item_screening.h"
#include "estimate/run_measures.h"
#include "patterns/pattern_set.h"
#include "patterns/response_table.h"
#include "system/whole_file.h"

namespace prox {

// What the tables are made of; the values belong to the caller. Without
// estimates (the data allow none) the measures and the fit are empty fields
// and the items left have the status "not-estimated". The chi-square, its
// degrees of freedom and p are the listing's, when there is one.
struct ResultsInput {
  const PatternSet& Set;
  const ItemScreening& Screening;
  const MethodEstimates* Estimates = nullptr;
  const RunMeasures* Measures = nullptr;
  const FitStatistics* ChiSquare = nullptr;
  // The table the data were read from, for the items' names and the
  // subjects' identifiers; null for the classic format.
  const ResponseTable* Table = nullptr;
};

// item,right,valid,measure,se,infit_msq,infit_zstd,outfit_msq,outfit_zstd,
// ptmeasure,chi2,df,p,status
void WriteItemTableCsv(const ResultsInput& in, WholeFile& file);

// subject,code,raw_score,score,measure,se,wle,wle_se,infit_msq,infit_zstd,
// outfit_msq,outfit_zstd,status
// REQUIRES: in.Set.Subjects holds every subject read. The rows are
// formatted on `workers` a batch at a time, each batch charged to `memory`.
void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const ResultsInput& in,
                         WholeFile& file);

}  // namespace prox

#endif  // PROX_REPORT_RESULTS_TABLES_H_
