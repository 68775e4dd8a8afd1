// The analysis of a table of ordered categories (polytomous_screening.h).
//
// Conditional maximum likelihood of the partial credit and rating scale
// models, as eRm's PCM and RSM fit them, over each valid subject's own
// analysed items given its score on them (incomplete designs as for
// right-and-wrong answers, table_cml.h).
//
// The parameterisation is eRm's: P(X_j = h | theta) is proportional to
// exp(h theta + Beta[j][h-1]), h = 0..Top[j] (the term of h = 0 is 1).
//   Partial credit: the betas of every category 1..Top of every item in the
//     analysis, in item order, sum to 0 (eRm's sum0 = TRUE: its first beta
//     is minus the sum of the others, whose negatives are its etapar).
//   Rating scale: Beta[j][h-1] = -(h Eta_j + Omega_h), Omega_1 = 0, the
//     items' Eta summing to 0 (eRm's etapar: Eta of the 2nd..kth item in
//     the analysis, then Omega_2..Omega_m).
// Thresholds (eRm's `thresholds`): Threshold[j][h-1] = Beta[j][h-2] -
// Beta[j][h-1] (Beta[j][-1] = 0), the Andrich threshold between categories
// h-1 and h, higher = harder; the item's location is their mean. Every
// standard error is from the inverse of the information of eRm's free
// parameters (the covariance of any linear function of them, by the delta
// method, as eRm gives the thresholds').
#ifndef PROX_ESTIMATE_POLYTOMOUS_CML_H_
#define PROX_ESTIMATE_POLYTOMOUS_CML_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "estimate/cml_method.h"
#include "estimate/estimate_cml.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"

namespace prox {

class MemoryBudget;
class ProgressMeter;
class Workers;

struct PolytomousCml {
  // kNone, or why there is no estimate: kTooFewItems (fewer than 2 items in
  // the analysis), kNoFiniteMaximum (a category that no valid subject chose,
  // NoEstimateItem naming its item, 0 for a shared category, or data whose
  // likelihood grows without bound), kNotConverged, kNotPositive.
  CmlNoEstimate NoEstimate = CmlNoEstimate::kNone;
  std::uint32_t NoEstimateItem = 0;
  // By item number (entry 0 unused): for an item in the analysis Top[j]
  // entries, for categories h = 1..Top[j]; empty otherwise, and all empty
  // without an estimate.
  std::vector<std::vector<double>> Beta;
  std::vector<std::vector<double>> Threshold;
  std::vector<std::vector<double>> ThresholdSe;
  // By item number: the location (the mean of the item's thresholds) and
  // its standard error; NaN for an item out of the analysis.
  std::vector<double> Location;
  std::vector<double> LocationSe;
  // Rating scale only: the thresholds shared by every item, relative to its
  // location (summing to 0), h = 1..m, and their standard errors; empty for
  // the partial credit model.
  std::vector<double> SharedThreshold;
  std::vector<double> SharedThresholdSe;
  // eRm's etapar (higher = harder) and their standard errors, in eRm's order.
  std::vector<double> Eta;
  std::vector<double> EtaSe;
  double LogLikelihood = 0;  // the conditional log-likelihood at the estimates
  int Parameters = 0;        // free parameters (eRm's npar)
  int Iterations = 0;
  double MaxGradient = 0;
  // Andersen's LR test at R's median of the scores of every subject of the
  // table over the items in the analysis, as eRm's LRtest(splitcr =
  // "median") (low: at or below it), as EstimateTableCml splits; an item is
  // left out when a group lacks one of its categories (partial credit) or
  // its lowest or highest (rating scale). When there are estimates.
  std::optional<AndersenTest> LikelihoodRatio;
};

// REQUIRES: screening is ScreenPolytomous's of `table`, without a Gap.
// The information matrix is charged to `memory` (run-time error 203); each
// iteration is told to `meter`.
PolytomousCml EstimatePolytomousCml(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                                    const ResponseTable& table,
                                    const PolytomousScreening& screening);

// One fit by the same method over the items `items` (item numbers,
// ascending, with the answer base[p] their category 0 and top[p] their
// highest) and the subjects s with in_fit[s] nonzero, those whose score on
// those items is 0 or the greatest counting for nothing; for the fits of
// parts of the subjects. Estimate.Difficulty[p] is item items[p]'s location
// in the fit's own normalisation (above), less the mean of the items'
// locations when `centred`; Estimate.Se its standard error (of the centred
// value, when centred) when `standard_errors`; Estimate.Item is the position of the item that
// NoEstimateItem names (its number; 0 for none). The iterations start from
// `start` (Eta of a fit of the same items) when it is given. The caller
// charges the matrices to its budget.
struct PolytomousFitOver {
  CmlEstimate Estimate;
  std::uint32_t NoEstimateItem = 0;
  std::vector<double> Eta;  // the free parameters; empty without an estimate
  int Parameters = 0;       // their number
};
PolytomousFitOver EstimatePolytomousCmlOver(
    Workers& workers, ProgressMeter& meter, RaschModel model, const ResponseTable& table,
    std::span<const std::uint32_t> items, std::span<const std::uint8_t> base,
    std::span<const std::uint8_t> top, std::span<const std::uint8_t> in_fit, bool standard_errors,
    bool centred, std::vector<double> start = {});

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_CML_H_
