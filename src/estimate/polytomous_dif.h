// Differential item functioning of items scored in ordered categories (the
// rating scale and partial credit models, polytomous_cml.h) between groups
// of subjects, filling DifAnalysis (dif_groups.h) with these meanings:
//
// - Items left out: an item of the screening's analysis that a group's
//   subjects (every subject of the group counted, those the screening set
//   aside included) did not answer (kNoAnswers), answered all in its lowest
//   category (kAllWrong) or all in its highest (kAllRight), or whose answers
//   lack one of its categories (partial credit) or its lowest or highest
//   (rating scale) (kNoCategory) is left out of every fit, as eRm's LRtest
//   leaves it out; kLeftOut in the other groups.
// - DifGroup::Fit: the group's CML fit over the items kept; Difficulty[p]
//   is the location (the mean of the thresholds) of the p-th item kept less
//   the mean location of the items kept, so that each group's locations sum
//   to 0 as right-and-wrong difficulties do; Se its SE, the centring
//   included. (eRm's normalisations, of the category parameters, would let
//   a difference between the groups' category spreads move every location.)
//   Whole: the same over every grouped subject, without SEs.
// - DifItemGroup: Answered, the group's answers to the item; Right, the sum
//   of their categories; Difficulty, Se: the centred location and its SE.
// - Test: Andersen's LR, 2 (sum_g log L_g - log L) on the groups' free
//   parameters less the whole's, as eRm's LRtest(splitcr = group).
// - DifContrast, DifItem's test of equal location, Holm: as dif_groups.h,
//   of the centred locations. eRm's Waldtest tests each category parameter
//   instead; the z of the contrast of uncentred partial credit locations
//   (minus the highest category parameter over the number of thresholds)
//   is its z of the item's highest one.
// - Mantel-Haenszel is for right-and-wrong items: DifContrast::Mh is left
//   not given (NaN); the generalised test is not made.
//
// Pure and deterministic: the same bits whatever the number of threads.
#ifndef PROX_ESTIMATE_POLYTOMOUS_DIF_H_
#define PROX_ESTIMATE_POLYTOMOUS_DIF_H_

#include "estimate/dif_groups.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"

namespace prox {

class MemoryBudget;
class ProgressMeter;
class Workers;

// The information matrices of the fits are charged to `memory` (run-time
// error 203); each fit's iterations are told to `meter`.
// REQUIRES: `screening` is ScreenPolytomous's of `table`, without a Gap;
// groups.Group has an entry per subject, each below groups.Count or
// kNoGroup; groups.Count >= 2.
DifAnalysis AnalysePolytomousDif(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                                 const ResponseTable& table, const PolytomousScreening& screening,
                                 const SubjectGroups& groups);

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_DIF_H_
