// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// Every subject's measures over its own items, and the fit and the
// reliabilities over the answered cells, from the items' difficulties.
#ifndef PROX_ESTIMATE_TABLE_MEASURES_H_
#define PROX_ESTIMATE_TABLE_MEASURES_H_

#include <span>
#include <vector>

#include "estimate/reliability.h"
#include "estimate/standard_fit.h"
#include "estimate/table_screening.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// The measures of one estimation method on a table.
struct TableMeasures {
  // By item number (entry 0 unused); NaN for an item not in the analysis
  // (the PROX method extrapolates one screened out as all right or all
  // wrong, as it does for complete data).
  std::vector<double> Difficulty;
  std::vector<double> DifficultySe;
  std::vector<MeanSquareFit> ItemFit;  // over the valid subjects' analysed answers
  std::vector<double> PointMeasure;    // over the valid subjects who answered the item
  // By subject, in file order; NaN where there is none (a subject with no
  // answer). The ML measure is over the subject's own analysed items (NaN
  // for an extreme analysed score); the WLE over the same items, finite for
  // every valid or extreme subject with answers.
  std::vector<double> Measure;
  std::vector<double> MeasureSe;
  std::vector<double> Wle;
  std::vector<double> WleSe;
  std::vector<MeanSquareFit> SubjectFit;  // NaN for a subject without analysed answers
  Separation Persons;                     // of the valid subjects' ML measures
  Separation Items;                       // of the items in the analysis
};

// Every measure of TableMeasures from the items' difficulties and standard
// errors by item number (NaN for an item not in the analysis).
TableMeasures ComputeTableMeasures(Workers& workers, const ResponseTable& table,
                                   const TableScreening& screening,
                                   std::span<const double> difficulty,
                                   std::span<const double> difficulty_se);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_MEASURES_H_
