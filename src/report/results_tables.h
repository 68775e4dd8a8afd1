// The results tables for scripts, as CSV (report/csv.h): one row per item
// of the data and one row per subject. The columns are listed in
// docs/results.md; the header row names them. The complete answers of the
// pattern list and a table with missing answers give the same columns,
// laid out by one row format (report/result_rows.h); the items' names and
// the subjects' identifiers follow report/result_names.h. Each table is
// written to its file row by row, never held whole; a failed write raises
// as WholeFile does (system/whole_file.h).
#ifndef PROX_REPORT_RESULTS_TABLES_H_
#define PROX_REPORT_RESULTS_TABLES_H_

#include "estimate/fit_statistics.h"
#include "estimate/item_screening.h"
#include "estimate/run_measures.h"
#include "estimate/table_measures.h"
#include "estimate/table_screening.h"
#include "patterns/pattern_set.h"
#include "patterns/response_table.h"
#include "system/whole_file.h"

namespace prox {

// What the tables of complete answers are made of; the values belong to
// the caller. Without estimates (the data allow none) the measures and the
// fit are empty fields and the items left have the status "not-estimated".
// The chi-square, its degrees of freedom and p are the listing's, when
// there is one. Table: the table the pattern set was read from, for the
// names and identifiers; null for a classic data file.
struct ResultsInput {
  const PatternSet& Set;
  const ItemScreening& Screening;
  const MethodEstimates* Estimates = nullptr;
  const RunMeasures* Measures = nullptr;
  const FitStatistics* ChiSquare = nullptr;
  const ResponseTable* Table = nullptr;
};

// What the tables of a table with missing answers are made of: its
// screening and the method's measures (null: the data allow no estimate).
// There is no listing, so no chi-square.
struct TableResultsInput {
  const ResponseTable& Table;
  const TableScreening& Screening;
  const TableMeasures* Measures = nullptr;
};

// item,name,right,valid,measure,se,infit_msq,infit_zstd,outfit_msq,
// outfit_zstd,ptmeasure,chi2,df,p,status
void WriteItemTableCsv(const ResultsInput& in, WholeFile& file);
void WriteItemTableCsv(const TableResultsInput& in, WholeFile& file);

// subject,id,code,raw_score,answered,score,measure,se,wle,wle_se,infit_msq,
// infit_zstd,outfit_msq,outfit_zstd,status
// REQUIRES: in.Set.Subjects holds every subject read. The rows are
// formatted on `workers` a batch at a time, each batch charged to `memory`.
void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const ResultsInput& in,
                         WholeFile& file);
// One row per subject of the table, in file order; the code is the
// listing's (ListingCode).
void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const TableResultsInput& in,
                         WholeFile& file);

}  // namespace prox

#endif  // PROX_REPORT_RESULTS_TABLES_H_
