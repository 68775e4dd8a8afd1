// The results tables of an analysis by the rating scale or partial credit
// model (estimate/polytomous_cml.h): items, subjects and categories, as CSV
// (report/csv.h), in the number formats, escaping and names of the
// right-and-wrong tables (report/result_rows.h, report/result_names.h). The
// columns are listed in docs/results.md; the header row names them. A
// failed write raises as WholeFile does (system/whole_file.h).
#ifndef PROX_REPORT_POLYTOMOUS_TABLES_H_
#define PROX_REPORT_POLYTOMOUS_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_measures.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"
#include "report/item_status.h"

namespace prox {

class MemoryBudget;
class WholeFile;
class Workers;

// What the tables are made of; the values belong to the caller.
// REQUIRES: Screening is ScreenPolytomous's of Table, without a Gap;
// Measures is given only with a Cml that has estimates.
struct PolytomousResultsInput {
  const ResponseTable& Table;
  const PolytomousScreening& Screening;
  // Null, or without estimates: the counts only.
  const PolytomousCml* Cml = nullptr;
  const PolytomousMeasures* Measures = nullptr;  // null without estimates
};

// True when the estimates are there to be written.
bool HasEstimates(const PolytomousResultsInput& in);

// How the run dealt with item j (from 1): "no-answers" or "one-category"
// when the screening set it aside, else estimated or not.
ItemStatus ItemStatusOf(const PolytomousScreening& screening, bool estimated, std::uint32_t j);

// Whether threshold h (from 1) of an item's thresholds (h = 1..Top, as
// PolytomousCml::Threshold holds them) is below the one before it: its
// categories are disordered. False for h = 1.
bool ThresholdDisordered(const std::vector<double>& thresholds, std::size_t h);
// Whether any of them is.
bool AnyThresholdDisordered(const std::vector<double>& thresholds);

// One row per item, its thresholds and their standard errors as columns:
// item,name,score,valid,categories,measure,se,infit_msq,infit_zstd,
// outfit_msq,outfit_zstd,ptmeasure,disordered,status, then threshold_h,
// threshold_h_se for h = 1 .. the greatest Top of the items (empty past an
// item's own Top).
void WriteItemTableCsv(const PolytomousResultsInput& in, WholeFile& file);
// One row per subject of the table, in file order:
// subject,id,code,raw_score,answered,score,max_score,measure,se,wle,wle_se,
// infit_msq,infit_zstd,outfit_msq,outfit_zstd,status. The rows are
// formatted on `workers` a batch at a time, each batch charged to `memory`.
void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const PolytomousResultsInput& in,
                         WholeFile& file);
// One row per item and category 0..Top of the item:
// item,name,category,value,count,average_measure,infit_msq,outfit_msq,
// threshold,threshold_se,flag.
void WriteCategoryTableCsv(const PolytomousResultsInput& in, WholeFile& file);

}  // namespace prox

#endif  // PROX_REPORT_POLYTOMOUS_TABLES_H_
