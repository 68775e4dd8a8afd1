// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// The conditional log-likelihood of an incomplete design, with its gradient
// and information matrix: each subject's conditional likelihood over the
// items it answered given its score on them,
//   log L = -sum_i s_i d_i - sum_v log gamma_{r_v}(items of v),
//   dlogL/dd_i = E_i - s_i,  E_i = sum over the subjects v who answered i of pi_vi,
//   I_ij = sum over the subjects v who answered both of (pi_v,ij - pi_vi pi_vj).
// Subjects whose score is 0 or their number of items add nothing.
//
// Two ways, chosen by set of items:
// - A set of items that many subjects answered (a booklet) is one complete
//   design: its score counts and item totals, with the symmetric functions
//   of the set for every score (conditional_likelihood.h).
// - The other subjects one by one (subject_probabilities.h), each its own
//   score only. Their information is formed from sums over subjects:
//   the product term sum_v pi_vi pi_vj is the Gram matrix of the subjects'
//   rows of probabilities; the pair term follows from the pair identity
//   pi_v,ij = (e_j pi_vi - e_i pi_vj) / (e_j - e_i), which holds for each
//   subject who answered both, so that
//     sum_v pi_v,ij = (e_j M_ij - e_i M_ji) / (e_j - e_i),
//     M_ij = sum over the subjects who answered i and j of pi_vi
//          = E_i - (the same sum over those who answered i but not j),
//   the last a sparse sum over the missing answers. For items whose
//   parameters are within a relative 1e-3 the quotient loses digits, and
//   each subject's pair probability is summed instead; the subjects' items
//   are taken in the order of their parameters, so that such items are
//   neighbours.
// The subjects are taken in blocks of a fixed size, each block's sums added
// in order: the results do not depend on the number of threads.
#ifndef PROX_ESTIMATE_TABLE_LIKELIHOOD_H_
#define PROX_ESTIMATE_TABLE_LIKELIHOOD_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "estimate/conditional_likelihood.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// A set of items answered by enough subjects to be fitted as one complete
// design.
struct ItemSetGroup {
  std::vector<std::uint32_t> Items;        // positions in the fit, ascending
  std::vector<std::uint32_t> ItemTotals;   // by position in Items
  std::vector<std::uint32_t> ScoreCounts;  // by score 0 .. Items.size()
};

// The subjects and items of one fit: items are positions 0 .. ItemCount-1.
struct TableDesign {
  std::uint32_t ItemCount = 0;
  // The subjects taken one by one, those with a score strictly between 0
  // and their number of items only.
  std::size_t MaskWords = 0;         // 64-bit words a subject's set of items takes
  std::vector<std::uint64_t> Masks;  // subject u's items: bits of words u * MaskWords ..
  std::vector<std::uint32_t> Scores;
  std::vector<std::uint32_t> Answered;
  std::vector<std::uint32_t> ItemTotals;  // their right answers, by item
  std::vector<ItemSetGroup> Sets;

  std::size_t SubjectCount() const { return Scores.size(); }
};

// The subjects of a set of at least this many are fitted with their set.
inline constexpr std::uint32_t kSetGroupSize = 8;

// The design of the subjects of `table` for which in_fit[s] is nonzero,
// over the items `items` (item numbers; position p of the fit is item
// items[p]): the subjects whose score on those is 0 or their number of them
// are left out. A set of items that kSetGroupSize or more of the subjects
// left answered is one group (the groups in an order of their sets); the
// other subjects are taken one by one, in table order.
// REQUIRES: every answer of `table` is 0, 1 or kMissingAnswer.
TableDesign BuildTableDesign(Workers& workers, const ResponseTable& table,
                             std::span<const std::uint32_t> items,
                             std::span<const std::uint8_t> in_fit);

// log L, its gradient and, when with_information, the information matrix,
// at the difficulties `difficulty` (ItemCount entries).
CmlDerivatives ComputeTableDerivatives(Workers& workers, std::span<const double> difficulty,
                                       const TableDesign& design, bool with_information);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_LIKELIHOOD_H_
