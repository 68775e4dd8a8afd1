// Conditional maximum likelihood (CML) estimation of the Rasch model's item
// difficulties from sufficient statistics.
//
// Maximises the conditional likelihood given the raw scores (see
// conditional_likelihood.h) by Newton's method on the full information
// matrix, with step halving when the likelihood would fall. Start: the PROX
// estimates from the same statistics, or the caller's. The factored information is reused
// from step to step while each step cuts the gradient at least 8-fold
// (recomputed otherwise). Converged when the largest |gradient| is below
// 1e-8 or the largest |step| below 1e-10; then one more Newton step with the
// information at that point, which also gives the standard errors, takes the
// gradient down to rounding. Difficulties are normalised to sum 0 (higher =
// harder), as eRm's RM(X, sum0 = TRUE) gives them.
//
// Standard errors: of the sum-zero constrained estimates. eRm estimates
// k - 1 free parameters, derives the last as minus their sum, and reports
// sqrt(diag(W H^-1 W')), W the k x (k-1) design matrix and H = W' I W; for
// any W whose columns span the sum-zero directions that is the
// Moore-Penrose inverse of the information I (whose null space is the
// common shift), computed here as (I + c 1 1')^-1 - 1 1' / (c k^2).
//
// Pure and deterministic: the same statistics give the same bits.
#ifndef PROX_ESTIMATE_ESTIMATE_CML_H_
#define PROX_ESTIMATE_ESTIMATE_CML_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace prox {

class ProgressMeter;

class Workers;

enum class CmlNoEstimate {
  kNone,             // estimated
  kTooFewItems,      // fewer than 2 items
  kItemNoneRight,    // an item no counted subject answered right (item says which)
  kItemAllRight,     // an item every counted subject answered right (item says which)
  kNoFiniteMaximum,  // the items split into an easier and a harder set, with every
                     // subject right on the harder only when right on all the easier:
                     // the likelihood grows without bound as the sets move apart
  kNotConverged,     // no convergence in kCmlMaxIterations iterations
  kNotPositive,      // the information matrix is not positive definite to working precision
};

inline constexpr int kCmlMaxIterations = 200;

struct CmlEstimate {
  CmlNoEstimate NoEstimate = CmlNoEstimate::kNone;
  std::size_t Item = 0;            // the item meant by kItemNoneRight / kItemAllRight
  std::vector<double> Difficulty;  // summing to 0; empty when there is no estimate
  std::vector<double> Se;          // standard errors; empty when there is no estimate or
                                   // options.StandardErrors is false
  double LogLikelihood = 0;        // the conditional log-likelihood at the estimates
  int Iterations = 0;              // steps taken, the last one included
  double MaxGradient = 0;          // the largest |dlogL/dd_i| at the end
};

struct CmlOptions {
  // false: no standard errors (Se stays empty) and none of the work for
  // them, the information at the estimates and the last step with it; for
  // fits that only need log L, as the groups of the LR test. The estimates
  // then stop at a gradient below 1e-8, so log L is within about 1e-16 / I
  // of its maximum.
  bool StandardErrors = true;
  // Where the iterations start (k difficulties, any sum); empty: the PROX
  // estimates from the same statistics. A start near the estimates, as the
  // whole's for a part of the subjects, saves steps.
  std::span<const double> Start = {};
  // The information matrix at `Start`, as ComputeCmlDerivatives gives it,
  // when the caller has it: the first Newton step takes it over (moves from
  // it, its storage becoming the factor's) instead of computing it. Not used
  // without a start.
  std::vector<double>* StartInformation = nullptr;
  // true: every point tried is evaluated with its information, and each
  // Newton step uses the information at its own point (no reuse), for
  // objectives whose information comes at little more than the cost of
  // their gradient (table_likelihood.h). EstimateCml does not use it.
  bool InformationEachStep = false;
  // Told of each iteration done (ProgressStage::kCmlEstimates), when set.
  ProgressMeter* Meter = nullptr;
};

// item_totals[i]: right answers to item i over the subjects whose score is
// 1 .. k-1; score_counts[r]: subjects with score r, r = 0 .. k (0 and k are
// not used). k = item_totals.size().
// REQUIRES: score_counts.size() = k + 1, sum of item_totals = sum of r n_r
// over r = 1 .. k-1.
CmlEstimate EstimateCml(Workers& workers, std::span<const std::uint32_t> item_totals,
                        std::span<const std::uint32_t> score_counts,
                        const CmlOptions& options = {});

// An estimate made without standard errors, given them as EstimateCml does
// (and the last Newton step that comes with them), from `information`, the
// information matrix at its difficulties for the same statistics, which the
// caller has: the sum of those of a partition of the scores, say. An
// estimate without difficulties is returned as it is.
CmlEstimate WithStandardErrors(Workers& workers, const CmlEstimate& estimate,
                               std::span<const std::uint32_t> item_totals,
                               std::span<const std::uint32_t> score_counts,
                               std::vector<double> information);

}  // namespace prox

#endif  // PROX_ESTIMATE_ESTIMATE_CML_H_
