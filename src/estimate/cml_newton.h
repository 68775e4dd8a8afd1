// The maximisation of a conditional log-likelihood by Newton's method, shared
// by the CML of complete designs (estimate_cml.h) and of incomplete ones
// (table_cml.h): the objective is given as a function that evaluates log L
// and its gradient, and on request its information matrix.
//
// Newton's method on the full information matrix, with step halving when
// the likelihood would fall. The factored information is reused from step
// to step while each step cuts the largest |gradient| at least 8-fold
// (recomputed otherwise). Converged when the largest |gradient| is below
// 1e-8 or the largest |step| below 1e-10; then, with standard errors, one
// more Newton step with the information at that point, which also gives
// them, takes the gradient down to rounding. Difficulties are kept centred
// (sum 0). The standard errors are those of the sum-zero constrained
// estimates: the Moore-Penrose inverse of the information, computed as
// (I + c 1 1')^-1 - 1 1' / (c k^2) (see estimate_cml.h).
#ifndef PROX_ESTIMATE_CML_NEWTON_H_
#define PROX_ESTIMATE_CML_NEWTON_H_

#include <functional>
#include <span>
#include <vector>

#include "estimate/conditional_likelihood.h"
#include "estimate/estimate_cml.h"

namespace prox {

class Workers;

// log L and its gradient at d, and the information when asked.
using CmlObjective =
    std::function<CmlDerivatives(std::span<const double> d, bool with_information)>;

// Maximises `objective` from `start`, centred (sum 0). options.Start is not read;
// options.StartInformation, when set, is the information at `start` when
// `started` is true; so is *start_at, when given, its log L and gradient.
CmlEstimate MaximiseCml(Workers& workers, const CmlObjective& objective, std::vector<double> start,
                        bool started, const CmlOptions& options,
                        const CmlDerivatives* start_at = nullptr);

// The estimate at d with standard errors from `information` there, and the
// last Newton step that comes with them; kNotPositive when the information
// is not positive definite.
CmlEstimate WithErrorsAt(Workers& workers, const CmlObjective& objective, std::vector<double> d,
                         std::vector<double> information, int iterations);
// The same with `at`, log L and the gradient at d, given.
CmlEstimate WithErrorsAt(Workers& workers, const CmlObjective& objective, std::vector<double> d,
                         CmlDerivatives at, std::vector<double> information, int iterations);

}  // namespace prox

#endif  // PROX_ESTIMATE_CML_NEWTON_H_
