// The conditional log-likelihood of the Rasch model given the raw scores,
// with its gradient and information matrix, from sufficient statistics.
//
// For difficulties d (k items), item totals s_i and score counts n_r:
//   log L = -sum_i s_i d_i - sum_r n_r log gamma_r(exp(-d)),
//   dlogL/dd_i = E_i - s_i,  E_i = sum_r n_r pi_ri (the expected total),
//   I_ij = -d2logL/dd_i dd_j = sum_r n_r (pi_r,ij - pi_ri pi_rj),
// with pi_ri = P(item i right | score r) and pi_r,ij = P(items i and j
// right | score r), pi_r,ii = pi_ri. Only the scores 1 .. k-1 count: the
// subjects with score 0 or k add nothing to log L, so n_0 and n_k are
// ignored and s_i must count the right answers of the others only.
//
// The pair term: the sum over r of n_r pi_r,ij equals
// (e_j E_i - e_i E_j) / (e_j - e_i) (from gamma^(i)_r - gamma^(j)_r =
// (e_j - e_i) gamma^(i,j)_{r-1}), which costs O(1) a pair. For items whose
// parameters are within a relative 1e-3 of each other that quotient loses
// digits; there pi_r,ij = pi_ri P(j right | r-1, item i left out) is taken
// from the symmetric functions of the items without i, O(k) a pair. The
// product term is a symmetric rank-R update (R the number of scores present),
// O(R k^2), the dominant cost.
#ifndef PROX_ESTIMATE_CONDITIONAL_LIKELIHOOD_H_
#define PROX_ESTIMATE_CONDITIONAL_LIKELIHOOD_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace prox {

class Workers;

// The sufficient statistics of a set of k items.
struct CmlStatistics {
  std::span<const std::uint32_t> ItemTotals;   // s_i, k entries
  std::span<const std::uint32_t> ScoreCounts;  // n_r, r = 0 .. k
};

double ConditionalLogLikelihood(std::span<const double> difficulty, const CmlStatistics& data);

struct CmlDerivatives {
  double LogLikelihood = 0;
  std::vector<double> Gradient;     // dlogL/dd_i, k entries
  std::vector<double> Information;  // I_ij at [i * k + j], full and symmetric
};

// log L, its gradient and, when with_information, the information matrix.
// Each row of the information sums to 0 (up to rounding): log L does not
// change when every difficulty moves by the same amount.
// REQUIRES: score_counts.size() = item_totals.size() + 1 = difficulty.size() + 1.
// The items' terms are computed on `workers`.
CmlDerivatives ComputeCmlDerivatives(Workers& workers, std::span<const double> difficulty,
                                     const CmlStatistics& data, bool with_information);

}  // namespace prox

#endif  // PROX_ESTIMATE_CONDITIONAL_LIKELIHOOD_H_
