/*
 * Sums the groups' log-likelihoods and parameter counts, sets both against the whole sample's and
 * turns the doubled gap into a chi-square tail probability.
 */
#include "estimate/likelihood_ratio.h"

#include <cmath>
#include <limits>

#include "estimate/chi_square_distribution.h"

namespace prox {

LikelihoodRatio AndersenLikelihoodRatio(double whole_log_likelihood, int whole_parameters,
                                        std::span<const GroupLikelihood> groups) {
  double groups_log_likelihood = 0;
  int groups_parameters = 0;
  for (const GroupLikelihood& g : groups) {
    groups_log_likelihood += g.LogLikelihood;
    groups_parameters += g.Parameters;
  }
  LikelihoodRatio lr;
  lr.Statistic = 2 * std::abs(groups_log_likelihood - whole_log_likelihood);
  lr.Df = groups_parameters - whole_parameters;
  // A single group with as many parameters as the whole gives df 0, which has no tail to take.
  lr.P = lr.Df >= 1 ? ChiSquareUpperTail(lr.Df, lr.Statistic)
                    : std::numeric_limits<double>::quiet_NaN();
  return lr;
}

}  // namespace prox
