// Differential item functioning of right-and-wrong items between groups of
// subjects (a subject variable: sex, language, test form), over a table of
// answers, complete or with missing answers (patterns/response_table.h).
//
// Each subject has a group 0 .. G-1, or none: a subject without a group is
// left out of everything here and counted. Group 0 is the reference group,
// the others the focal groups.
//
// The items: those of the screening's analysis (table_screening.h). An item
// that a group's subjects all answered right, or all wrong, or that none of
// them answered (every subject of the group counted, those the screening
// set aside included) cannot be estimated in that group: it is left out of
// every fit below, the whole's and every group's, as eRm's LRtest and
// Waldtest leave it out (their datcheck). The items kept are fitted by CML
// (table_cml.h) in the whole of the grouped subjects and in each group,
// each fit's difficulties summing to 0 over the items kept, as eRm's RM
// gives them to Waldtest.
//
// The tests:
// - Andersen's LR test by the grouping: 2 (sum_g log L_g - log L) on
//   (G - 1)(m - 1) df for m items kept, as eRm's LRtest(splitcr = group)
//   (likelihood_ratio.h).
// - Per item and focal group g, the DIF contrast d_g - d_0 of the group's
//   difficulty and the reference group's, with SE sqrt(se_g^2 + se_0^2), its
//   z and two-sided normal p; with two groups z is eRm's Waldtest z (of
//   its easiness parameters, beta_0 - beta_1). The p is adjusted over the
//   items by Holm's method (holm.h), for each focal group apart.
// - Per item, the test of equal difficulty in every group: with two groups
//   the Wald test above (chi-square z^2 on 1 df, the same p); with more, the
//   Wald chi-square sum_g w_g (d_g - dbar)^2 on G - 1 df, w_g = 1 / se_g^2
//   and dbar the w-weighted mean (the groups' estimates are independent; as
//   eRm's Waldtest, the correlation that the sum-zero normalisation gives
//   the items of a group is ignored). Its p is adjusted over the items by
//   Holm's method.
// - Per item and focal group, the Mantel-Haenszel test against the
//   reference group (mantel_haenszel.h) over the grouped subjects who
//   answered the item, in strata of equal score and equal number of answers
//   on the items of the analysis (the item itself included): with complete
//   answers, the strata of the raw score. The number of answers enters the
//   stratum so that a score means the same level of ability for everyone
//   in it when groups left out different numbers of items. It is made for
//   every item of the analysis, those left out of the fits included.
// Every test an item cannot enter (not estimated in a group, no stratum
// with both groups and both answers) is NaN and counts in no adjustment.
//
// Pure and deterministic: the same table and groups give the same bits
// whatever the number of threads.
#ifndef PROX_ESTIMATE_DIF_GROUPS_H_
#define PROX_ESTIMATE_DIF_GROUPS_H_

#include <cstdint>
#include <limits>
#include <vector>

#include "estimate/estimate_cml.h"
#include "estimate/likelihood_ratio.h"
#include "estimate/mantel_haenszel.h"
#include "estimate/table_screening.h"
#include "patterns/response_table.h"

namespace prox {

class MemoryBudget;
class ProgressMeter;
class Workers;

struct SubjectGroups {
  std::vector<std::uint32_t> Group;  // by subject, in file order: 0 .. Count-1 or kNoGroup
  std::uint32_t Count = 0;           // G, the number of groups
};

// What an item is in a group.
enum class DifItemStatus : std::uint8_t {
  kEstimated,    // estimated in the group
  kNotAnalysed,  // not in the screening's analysis
  kNoAnswers,    // no subject of the group answered it
  kAllRight,     // every subject of the group who answered it answered right
  kAllWrong,     // ... answered wrong
  kLeftOut,      // varies in the group, but another group has it all right, all
                 // wrong or unanswered: left out of every fit
  kNoEstimate,   // kept, but the group's fit has no estimate (DifGroup::Fit says why)
  kNoCategory,   // ordered categories: the group's answers lack one of the item's
                 // categories (partial credit) or its lowest or highest (rating scale)
};

struct DifGroup {
  std::uint64_t Subjects = 0;  // subjects with this group
  // The CML fit over the items kept (entry p: DifAnalysis::ItemsKept[p]),
  // with standard errors.
  CmlEstimate Fit;
  std::uint32_t NoEstimateItem = 0;  // the item number Fit.Item names; else 0
};

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

struct DifItemGroup {
  DifItemStatus Status = DifItemStatus::kNotAnalysed;
  std::uint32_t Answered = 0, Right = 0;  // by the group's subjects
  double Difficulty = kNoValue, Se = kNoValue;
};

// A focal group g against the reference group 0.
struct DifContrast {
  double Contrast = kNoValue;  // d_g - d_0
  double Se = kNoValue, Z = kNoValue, P = kNoValue;
  double HolmP = kNoValue;  // over the items, for this focal group
  MantelHaenszel Mh;        // the Mantel-Haenszel test
};

struct DifItem {
  std::uint32_t Item = 0;            // its number in the table
  std::vector<DifItemGroup> Groups;  // by group
  std::vector<DifContrast> Focal;    // entry g - 1: group g against group 0
  // The test of equal difficulty in every group (NaN when it is not
  // estimated in every group).
  double ChiSquare = kNoValue;
  int Df = 0;
  double P = kNoValue, HolmP = kNoValue;
};

struct DifAnalysis {
  std::uint64_t Ungrouped = 0;  // subjects without a group, left out
  std::vector<DifGroup> Groups;
  std::vector<std::uint32_t> ItemsKept;     // item numbers, ascending
  std::vector<std::uint32_t> ItemsLeftOut;  // of the analysis, ascending
  // The LR test: the whole of the grouped subjects over the items kept
  // (without standard errors), and the statistic when the whole and every
  // group have estimates; NoEstimate says why not otherwise (kTooFewItems:
  // fewer than two items kept), the first fit without one: the whole, then
  // the groups in order.
  CmlEstimate Whole;
  CmlNoEstimate NoEstimate = CmlNoEstimate::kNone;
  LikelihoodRatio Test;        // Statistic and P NaN when not given
  std::vector<DifItem> Items;  // every item of the table, in item order
};

// The k x k matrices of a fit are charged to `memory` (run-time error 203),
// and so are the Mantel-Haenszel counts; each fit's iterations are told to
// `meter`.
// REQUIRES: every answer of `table` is 0, 1 or kMissingAnswer; `screening`
// belongs to `table`; groups.Group has an entry per subject, each below
// groups.Count or kNoGroup; groups.Count >= 2.
DifAnalysis AnalyseDif(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                       const ResponseTable& table, const TableScreening& screening,
                       const SubjectGroups& groups);

// The contrasts of the focal groups and the test of equal difficulty of an
// item whose every group has its Difficulty and Se (Groups and Focal sized).
void TestDifItem(DifItem& item);

// The start of an analysis: each group's subjects and the ungrouped count,
// no test given yet (shared by AnalyseDif and AnalysePolytomousDif).
DifAnalysis DifAnalysisOfGroups(const SubjectGroups& groups);

// The Holm adjustments over `items` of each focal group's contrasts and of
// the tests of equal difficulty.
void AdjustDifItems(std::vector<DifItem>& items, std::uint32_t group_count);

}  // namespace prox

#endif  // PROX_ESTIMATE_DIF_GROUPS_H_
