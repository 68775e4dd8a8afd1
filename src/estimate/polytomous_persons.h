// The measures of a raw score on items of ordered categories
// (polytomous_cml.h): the moments of each answer and the ML and Warm's
// estimates of a score.
//
// A subject of measure t answers item j in category h = 0..m_j with
// probability P_h = exp(h t + beta_jh) / sum_g exp(g t + beta_jg) (beta_j0
// = 0). Its answer has the mean E_j = sum h P_h, the variance V_j = sum
// (h - E_j)^2 P_h and the third and fourth central moments M3_j, M4_j; as
// the family is exponential in t, dE/dt = V, dV/dt = M3 and dM3/dt = M4 -
// 3 V^2. Over a subject's items, with I = sum V (the test information) and
// J = sum M3:
// - the ML measure of score r (0 < r < sum m_j) solves sum E_j(t) = r; its
//   standard error is 1 / sqrt(I) there;
// - Warm's (1989) weighted likelihood estimate (every score 0 .. sum m_j)
//   maximises L sqrt(I), solving r - sum E_j + J / (2 I) = 0, which tends
//   to r + 1/2 far below the items and to r - sum m_j - 1/2 far above them,
//   so that it is finite at the extreme scores too; its standard error is
//   reported as 1 / sqrt(I) at it.
// Both roots by Newton's method inside a bracket that bisection keeps when a
// step would leave it or is longer than 2 logits, to a step below 1e-12
// logits.
#ifndef PROX_ESTIMATE_POLYTOMOUS_PERSONS_H_
#define PROX_ESTIMATE_POLYTOMOUS_PERSONS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_measures.h"
#include "estimate/polytomous_screening.h"

namespace prox {

// The items in the analysis and their betas, by item j = 0..k-1 (item
// number j + 1).
struct CategoryItems {
  std::vector<std::uint8_t> base;  // the answer that is category 0
  std::vector<std::uint8_t> top;   // the highest category; 0 for an item out of the analysis
  // k + 1 entries: item j's categories 0..top[j] are entries offset[j] ..
  // offset[j + 1] - 1 of `beta`.
  std::vector<std::uint32_t> offset;
  std::vector<double> beta;      // beta_jh, 0 for h = 0
  std::vector<double> ratio;     // exp(beta_jh - beta_j(h-1)), 1 for h = 0
  std::vector<double> location;  // the mean of the item's thresholds, -beta_jm / m
};

// REQUIRES: cml has estimates for screening's items in the analysis.
CategoryItems CategoryItemsOf(const PolytomousScreening& screening, const PolytomousCml& cml);

struct CategoryMoments {
  double Mean = 0, Variance = 0, Third = 0, Fourth = 0;  // E, V, M3, M4
};

// The moments of the answer to item j (an item in the analysis) at t;
// u = exp(t), made once for every item at t.
CategoryMoments MomentsAt(const CategoryItems& items, std::size_t j, double t, double u);

// The probabilities of item j's categories 0..top[j] at t (u = exp(t)),
// into p: each category's weight from the one below it, w_h = w_(h-1) u
// ratio_h, one multiplication each; or, where that would overflow, each
// from its own exponential, exp(h t + beta_h - max).
// REQUIRES: p holds top[j] + 1 entries.
void CategoryProbabilities(const CategoryItems& items, std::size_t j, double t, double u,
                           std::span<double> p);

// The measures of score r on the items listed (0-based, each in the
// analysis, each once): Score r, ML and its SE (NaN at r = 0 and r = the
// sum of their top categories), WLE and its SE. The sums over the items run
// in the order listed. REQUIRES: at least one item; r at most the sum of
// their top categories.
PolytomousScoreMeasure MeasureCategoryScore(const CategoryItems& items,
                                            std::span<const std::uint32_t> listed, std::uint32_t r);

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_PERSONS_H_
