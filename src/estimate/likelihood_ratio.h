// Andersen's (1973) likelihood-ratio test of the Rasch model: the subjects
// are split into groups, the item difficulties are estimated by CML in each
// group and in the whole sample, and under the model
//   LR = 2 (sum over groups of log L_g - log L)
// is chi-square with as many degrees of freedom as the groups estimate
// parameters beyond those of the whole (k - 1 each for k items estimated).
// The statistic is taken as 2 |difference|, as eRm's LRtest does, so that
// rounding never makes it negative.
#ifndef PROX_ESTIMATE_LIKELIHOOD_RATIO_H_
#define PROX_ESTIMATE_LIKELIHOOD_RATIO_H_

#include <span>

namespace prox {

struct GroupLikelihood {
  double LogLikelihood = 0;  // the conditional log-likelihood at the group's estimates
  int Parameters = 0;        // parameters estimated: the group's items less 1
};

struct LikelihoodRatio {
  double Statistic = 0;
  int Df = 0;
  double P = 0;  // upper tail of chi-square(df); NaN when df < 1
};

LikelihoodRatio AndersenLikelihoodRatio(double whole_log_likelihood, int whole_parameters,
                                        std::span<const GroupLikelihood> groups);

}  // namespace prox

#endif  // PROX_ESTIMATE_LIKELIHOOD_RATIO_H_
