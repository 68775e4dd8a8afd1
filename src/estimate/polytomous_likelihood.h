// The analysis of a table of ordered categories (polytomous_screening.h).
//
// The conditional log-likelihood of the partial credit model, with its
// gradient and information matrix, in the category parameters beta_jh of
// P(X_j = h | theta) proportional to exp(h theta + beta_jh), h = 0..Top_j,
// beta_j0 = 0 (polytomous_cml.h). Each subject counts over the items it
// answered, given its score on them:
//   log L = sum_jh T_jh beta_jh - sum_v log gamma_{r_v}(items of v),
//   dlogL/dbeta_jh = T_jh - sum_v P_v(X_j = h | r_v),
// T_jh the answers in category h of item j. The rating scale model is a
// linear constraint on the same betas (polytomous_cml.cpp).
//
// The subjects are grouped by the set of items they answered; a group's
// statistics are its number of subjects at each score (those at 0 or at
// the group's greatest score add nothing and are not counted). Per group,
// the summation algorithm for polytomous items: gamma_r is the coefficient
// of x^r in the product of the items' polynomials sum_h exp(beta_jh) x^h,
// formed from forward products F_i (items before i) and backward products
// B_i (items after i). The weights w_r = n_r / gamma_r are carried backward
// through the items as V_i(s) = sum_t w_{s+t} B_i(t), so that
//   sum_r n_r P_r(X_j = h) = e_jh sum_s F_j(s) V_j(s + h),
// and the pairs of the information come from the same V and a product A of
// the items before j' without j, grown one item at a time: every sum has
// positive terms only, and no polynomial is ever divided. Each vector keeps
// its largest entry at 1 with its logarithmic scale beside it, and x is
// rescaled by a common shift so that the items' polynomials are level: the
// products stay in range to 100 items of 10 categories and beyond.
//
// The items of a large group are split among threads; the small groups
// (fewer than 16 subjects, as when answers are missing at random) are
// summed in kPolytomousBlocks blocks, each on one thread in group order,
// each holding its own information matrix. Every entry of the results is
// summed in a fixed order, and the blocks added in order: the results do
// not depend on the number of threads.
#ifndef PROX_ESTIMATE_POLYTOMOUS_LIKELIHOOD_H_
#define PROX_ESTIMATE_POLYTOMOUS_LIKELIHOOD_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "patterns/response_table.h"

namespace prox {

class Workers;

// The blocks in which the small groups are summed.
inline constexpr std::size_t kPolytomousBlocks = 32;

// Subjects who answered the same items: positions in the fit, ascending,
// and the subjects that count at each score 0..sum of their Top.
struct PolytomousGroup {
  std::vector<std::uint32_t> Items;
  std::vector<std::uint32_t> ScoreCounts;
};

// The statistics of one fit: its items are positions 0..Top.size()-1, with
// categories 0..Top[p]; the parameters are the betas of categories 1..Top[p]
// of each item in turn, item p's from Offset[p] (Offset.back() of them in
// all).
struct PolytomousDesign {
  std::vector<std::uint32_t> Top;
  std::vector<std::uint32_t> Offset;  // Top.size() + 1 entries
  // Answers of the subjects that count, by parameter (category h >= 1), and
  // in category 0 by position.
  std::vector<std::uint64_t> CategoryTotals;
  std::vector<std::uint64_t> ZeroTotals;
  std::vector<PolytomousGroup> Groups;
  std::uint64_t Subjects = 0;  // subjects that count

  std::size_t ParameterCount() const { return Offset.back(); }
};

// The design of the subjects s of `table` with in_fit[s] nonzero over the
// items `items` (item numbers; position p is item items[p], whose answer a
// is category a - base[p], 0..top[p]). Groups in the order of their first
// subject that counts.
// REQUIRES: every answer of those subjects to those items is kMissingAnswer
// or in base[p]..base[p] + top[p].
PolytomousDesign BuildPolytomousDesign(Workers& workers, const ResponseTable& table,
                                       std::span<const std::uint32_t> items,
                                       std::span<const std::uint8_t> base,
                                       std::span<const std::uint8_t> top,
                                       std::span<const std::uint8_t> in_fit);

struct PolytomousDerivatives {
  double LogLikelihood = 0;
  std::vector<double> Gradient;     // by parameter
  std::vector<double> Information;  // by parameter pair, [a * n + b], full and symmetric
};

// log L, its gradient and, when with_information, the information matrix
// (minus the Hessian) at `beta` (ParameterCount() entries).
PolytomousDerivatives ComputePolytomousDerivatives(Workers& workers, std::span<const double> beta,
                                                   const PolytomousDesign& design,
                                                   bool with_information);

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_LIKELIHOOD_H_
