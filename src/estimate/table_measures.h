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

// The measures of one estimation method on a table. A subject's analysed
// items are the items in the analysis that it answered; a measured subject
// is a valid subject whose analysed score is neither 0 nor all its analysed
// items.
struct TableMeasures {
  // By item number (entry 0 unused): the difficulties and standard errors
  // given (NaN for an item not in the analysis, unless the method places it:
  // PROX extrapolates one screened out as all right or all wrong, as it does
  // for complete data); the fit over the measured subjects' answers to the
  // item; the point-measure correlation over the valid subjects who answered
  // it (the Pearson correlation of the answers with the subjects' measures,
  // the mean measure taken over those subjects), each valid subject at its
  // ML measure, or at its WLE where its analysed score is extreme. NaN for an
  // item not in the analysis.
  std::vector<double> Difficulty;
  std::vector<double> DifficultySe;
  std::vector<MeanSquareFit> ItemFit;
  std::vector<double> PointMeasure;
  // By subject, in file order. The ML measure over the subject's analysed
  // items and its SE, for a measured subject (NaN for the others); Warm's
  // estimate over the same items, for every subject with an analysed item
  // (a subject set aside as right or wrong on all its answers included;
  // NaN without one); the fit over the analysed items, for a measured
  // subject.
  std::vector<double> Measure;
  std::vector<double> MeasureSe;
  std::vector<double> Wle;
  std::vector<double> WleSe;
  std::vector<MeanSquareFit> SubjectFit;
  Separation Persons;  // of the measured subjects' ML measures, one each
  Separation Items;    // of the items in the analysis
};

// Every measure of TableMeasures from the items' difficulties and standard
// errors by item number (NaN for an item not in the analysis). Subjects who
// answered the same analysed items and have the same score on them are
// measured once. Every total is summed in an order that does not depend on
// the number of threads. Cronbach's alpha (KR-20) is not defined with
// missing answers and is not computed here.
// REQUIRES: every answer of `table` is 0, 1 or kMissingAnswer; `screening`
// is ScreenTable's of `table`; both spans hold ItemCount + 1 entries, finite
// for every item in the analysis.
TableMeasures ComputeTableMeasures(Workers& workers, const ResponseTable& table,
                                   const TableScreening& screening,
                                   std::span<const double> difficulty,
                                   std::span<const double> difficulty_se);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_MEASURES_H_
