// The conditional item probabilities of one subject given its score on the
// items it answered, for the CML of incomplete designs: every answered item's
// probability of being right, log gamma_r of the subject's items, and for
// chosen pairs the probability that both are right.
//
// Forward and backward summation (the items added one at a time, from the
// first and from the last): with F_t the symmetric functions of items
// 0 .. t-1 and B_t those of items t .. n-1,
//   gamma^(t)_{r-1} = sum_s F_t(s) B_{t+1}(r-1-s),
//   pi_t = e_t gamma^(t)_{r-1} / gamma_r,  gamma_r = sum_t e_t gamma^(t)_{r-1} / r,
// every term positive, so each probability keeps full relative precision.
// Only the functions of order r-1 and below that can reach order r-1 are
// formed (a band of the table), which costs about 3 r (n - r) operations
// for n items and score r. The pair probability of items p < q is
//   pi_pq = e_p e_q (F_p * items p+1 .. q-1 * B_{q+1})(r-2) / gamma_r,
// O(r (q - p)): meant for the few pairs whose parameters are too close for
// the pair identity of conditional_likelihood.h, which the caller orders
// next to each other.
//
// The functions are kept in range by powers of two (exact), one exponent for
// each F_t and B_t: a table is rescaled when a bound on its growth passes
// 2^400. Terms smaller than 2^-600 of the largest of their table are then
// lost, which matters only for parameters hundreds of logits apart.
#ifndef PROX_ESTIMATE_SUBJECT_PROBABILITIES_H_
#define PROX_ESTIMATE_SUBJECT_PROBABILITIES_H_

#include <cstdint>
#include <span>
#include <vector>

namespace prox {

// Two positions p < q in the subject's list of items.
struct ItemPair {
  std::uint32_t First = 0, Second = 0;
};

// Buffers reused from subject to subject by one thread.
struct SubjectScratch {
  std::vector<double> backward;  // the backward tables, one row of r entries each
  std::vector<int> backward_exponent;
  std::vector<double> forward[2];
  std::vector<double> pair;  // a pair's product of F_p and the items between
  std::vector<double> weight;
  std::vector<int> weight_exponent;
};

// For the n = epsilon.size() items of one subject and its score r on them:
// right[t] = P(item t right | r) for t < n, both_right[p] = P(items
// pairs[p].First and pairs[p].Second both right | r); returns log gamma_r.
// REQUIRES: 0 < r < n; every epsilon finite and positive; right.size() = n;
// both_right.size() = pairs.size(); each pair First < Second < n.
double SubjectProbabilities(std::span<const double> epsilon, std::uint32_t r,
                            std::span<double> right, std::span<const ItemPair> pairs,
                            std::span<double> both_right, SubjectScratch& scratch);

}  // namespace prox

#endif  // PROX_ESTIMATE_SUBJECT_PROBABILITIES_H_
