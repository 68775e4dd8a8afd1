// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// PROX for incomplete data: the normal approximation, each item's log-odds
// expanded by the spread of the abilities of the subjects who answered it and
// each subject's by the spread of the difficulties of the items it answered.
#ifndef PROX_ESTIMATE_TABLE_PROX_H_
#define PROX_ESTIMATE_TABLE_PROX_H_

#include <optional>
#include <vector>

#include "estimate/no_estimate.h"
#include "estimate/table_screening.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// The iteration (docs/methods.md) stops when no difficulty of an item in the
// analysis and no ability of a scored subject (a valid subject whose analysed
// score is neither 0 nor its analysed answers) moves by kTableProxTolerance
// logits or more from one step to the next; at kTableProxMaxIterations steps
// it has not converged and there is no estimate.
inline constexpr double kTableProxTolerance = 1e-10;
inline constexpr int kTableProxMaxIterations = 500;

// The PROX estimates for incomplete data, from the valid subjects' analysed
// answers. With complete data they are EstimateProx's to the tolerance (the
// fixed point of the iteration is its closed form).
struct TableProx {
  // By item number (entry 0 unused), difficulties averaging 0 over the items
  // in the analysis. An item screened out as right (or wrong) for all its
  // valid answerers is placed with 0.3 of an answer fewer right (or more);
  // NaN for an item no valid subject answered. The standard error of an item with n answers, s of
  // them right, expanded by Y: Y sqrt(n / (s (n - s))).
  std::vector<double> Difficulty;
  std::vector<double> DifficultySe;
  // By subject, in file order: the ability over the analysed items the
  // subject answered, with its standard error; a subject right (or wrong) on
  // all of them, those set aside included, is given 0.3 of a point less (or
  // more). NaN for a subject with no answer to an item in the analysis.
  std::vector<double> Ability;
  std::vector<double> AbilitySe;
  int Iterations = 0;  // steps taken, each of the items then the subjects
  // Why there is no estimate (every value above then NaN): at most one item
  // in the analysis (kTooFewItems), at most one scored subject
  // (kTooFewSubjects), no convergence within kTableProxMaxIterations
  // (kSpreadTooWide, the case of complete data whose U V reaches 8.3521), or
  // a value that is not finite (kNotFinite).
  std::optional<NoEstimate> Reason;
};
TableProx EstimateTableProx(Workers& workers, const ResponseTable& table,
                            const TableScreening& screening);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_PROX_H_
