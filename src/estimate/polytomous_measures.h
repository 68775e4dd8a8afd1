// The analysis of a table of ordered categories (polytomous_screening.h).
//
// Every subject's measures over its own items, the fit of items, subjects
// and categories (Wright and Masters: each category's expected value and
// variance), the category statistics and the reliabilities, from the
// estimates of polytomous_cml.h.
#ifndef PROX_ESTIMATE_POLYTOMOUS_MEASURES_H_
#define PROX_ESTIMATE_POLYTOMOUS_MEASURES_H_

#include <cstdint>
#include <vector>

#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_screening.h"
#include "estimate/reliability.h"
#include "estimate/standard_fit.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// One category of one item.
struct CategoryStatistics {
  // The valid subjects' answers in the category, those the estimates are made
  // of: the screening's CategoryCount.
  std::uint32_t Count = 0;
  // The mean measure of the valid subjects who chose it (each at its ML
  // measure, or its WLE where its analysed score is extreme), as for the
  // point-measure correlation; NaN when no valid subject chose it.
  double AverageMeasure = 0;
  // The fit of the measured subjects' answers in the category: the mean of
  // their squared standardised residuals (outfit) and their squared
  // residuals over their variances' sum (infit); NaN without such answers.
  double InfitMsq = 0, OutfitMsq = 0;
};

// The measures of one raw score over every item in the analysis.
struct PolytomousScoreMeasure {
  std::uint32_t Score = 0;
  double Measure = 0, Se = 0;  // ML; NaN at the extreme scores
  double Wle = 0, WleSe = 0;   // Warm's
};

// A measured subject is a valid subject whose analysed score is neither 0
// nor MaxScore.
struct PolytomousMeasures {
  // By item number (entry 0 unused); NaN fields for an item out of the
  // analysis. The fit over the measured subjects' answers; the
  // point-measure correlation over the valid subjects who answered it (its
  // categories against their measures, each at its ML measure, or its WLE
  // where its analysed score is extreme).
  std::vector<MeanSquareFit> ItemFit;
  std::vector<double> PointMeasure;
  // By item number: for each category 0..Top[j] of an item in the
  // analysis; empty for the others.
  std::vector<std::vector<CategoryStatistics>> Categories;
  // By subject, in file order: ML over the analysed items and its SE, for a
  // measured subject (NaN otherwise); WLE and its SE for every subject with
  // an analysed answer (NaN without one); the fit, for a measured subject.
  std::vector<double> Measure;
  std::vector<double> MeasureSe;
  std::vector<double> Wle;
  std::vector<double> WleSe;
  std::vector<MeanSquareFit> SubjectFit;
  // Scores 0..the sum of Top over the items in the analysis, as for a
  // subject who answered every one of them.
  std::vector<PolytomousScoreMeasure> ScoreTable;
  Separation Persons;  // of the measured subjects' ML measures, one each
  Separation Items;    // of the items' locations
};

// REQUIRES: cml has estimates; screening is ScreenPolytomous's of `table`.
// Subjects who answered the same analysed items and have the same score are
// measured once; every total is summed in an order that does not depend on
// the number of threads.
PolytomousMeasures ComputePolytomousMeasures(Workers& workers, const ResponseTable& table,
                                             const PolytomousScreening& screening,
                                             const PolytomousCml& cml);

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_MEASURES_H_
