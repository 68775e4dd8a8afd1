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
    groups_log_likelihood += g.log_likelihood;
    groups_parameters += g.parameters;
  }
  LikelihoodRatio lr;
  lr.statistic = 2 * std::abs(groups_log_likelihood - whole_log_likelihood);
  lr.df = groups_parameters - whole_parameters;
  lr.p = lr.df >= 1 ? ChiSquareUpperTail(lr.df, lr.statistic)
                    : std::numeric_limits<double>::quiet_NaN();
  return lr;
}

}  // namespace prox
