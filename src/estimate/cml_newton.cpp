#include "estimate/cml_newton.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/progress_meter.h"
#include "estimate/cholesky.h"

namespace prox {
namespace {

constexpr double kGradientTolerance = 1e-8;
constexpr double kStepTolerance = 1e-10;
constexpr int kMaxHalvings = 60;
constexpr double kKeepFactor = 8;

void Centre(std::vector<double>& d) {
  double mean = 0;
  for (double x : d) mean += x;
  mean /= static_cast<double>(d.size());
  for (double& x : d) x -= mean;
}

double MaxAbs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

// The information plus c 1 1', which is positive definite (the common shift
// gets the eigenvalue c k), factored; c k is the mean of the diagonal.
struct ShiftedFactor {
  double c;
  Cholesky factor;
};

// The information is shifted in place and handed on to the factor.
ShiftedFactor FactorShifted(Workers& workers, std::vector<double> info, std::size_t k) {
  double trace = 0;
  for (std::size_t i = 0; i < k; ++i) trace += info[i * k + i];
  const double c = trace / static_cast<double>(k) / static_cast<double>(k);
  for (double& x : info) x += c;
  return {c, Cholesky(workers, std::move(info), k)};
}

// The Newton step I^+ g: g sums to 0, so the shifted system gives it.
std::vector<double> NewtonStep(const ShiftedFactor& f, const std::vector<double>& gradient) {
  std::vector<double> step = gradient;
  f.factor.Solve(step);
  return step;
}

std::vector<double> SumZeroErrors(const ShiftedFactor& f, std::size_t k) {
  std::vector<double> se = f.factor.InverseDiagonal();
  const double shift = 1.0 / (f.c * static_cast<double>(k) * static_cast<double>(k));
  for (double& x : se) x = std::sqrt(std::max(0.0, x - shift));
  return se;
}

CmlEstimate NoEstimate(CmlNoEstimate reason) {
  CmlEstimate e;
  e.NoEstimate = reason;
  return e;
}

// Takes the step from d, halved while the likelihood would fall; leaves d
// and at (without the information) at the new point, step at the step taken.
void TakeStep(const CmlObjective& objective, std::vector<double>& d, CmlDerivatives& at,
              std::vector<double>& step, bool with_information = false) {
  const double floor = at.LogLikelihood - 1e-12 * std::max(1.0, std::abs(at.LogLikelihood));
  std::vector<double> trial(d.size());
  for (int halving = 0; halving <= kMaxHalvings; ++halving) {
    for (std::size_t i = 0; i < d.size(); ++i) trial[i] = d[i] + step[i];
    Centre(trial);
    at = objective(trial, with_information);
    if (halving == kMaxHalvings || at.LogLikelihood >= floor) break;
    for (double& x : step) x *= 0.5;
  }
  d = trial;
}

// The estimate; with standard errors when factor is given.
CmlEstimate Estimated(const std::vector<double>& d, const CmlDerivatives& at,
                      const ShiftedFactor* factor, int iterations) {
  CmlEstimate e;
  e.Difficulty = d;
  if (factor != nullptr) e.Se = SumZeroErrors(*factor, d.size());
  e.LogLikelihood = at.LogLikelihood;
  e.Iterations = iterations;
  e.MaxGradient = MaxAbs(at.Gradient);
  return e;
}

}  // namespace

CmlEstimate WithErrorsAt(Workers& workers, const CmlObjective& objective, std::vector<double> d,
                         CmlDerivatives at, std::vector<double> information, int iterations) {
  const ShiftedFactor factor = FactorShifted(workers, std::move(information), d.size());
  if (!factor.factor.ok()) return NoEstimate(CmlNoEstimate::kNotPositive);
  std::vector<double> step = NewtonStep(factor, at.Gradient);
  TakeStep(objective, d, at, step);
  return Estimated(d, at, &factor, iterations + 1);
}

CmlEstimate WithErrorsAt(Workers& workers, const CmlObjective& objective, std::vector<double> d,
                         std::vector<double> information, int iterations) {
  CmlDerivatives at = objective(d, false);
  return WithErrorsAt(workers, objective, std::move(d), std::move(at), std::move(information),
                      iterations);
}

// The information costs far more than the gradient, and its factor O(k^3):
// the factored information is kept from step to step while each step cuts
// the largest |gradient| at least kKeepFactor-fold, and is recomputed at
// the current point otherwise (a plain Newton step). The standard errors
// always come from the information at the estimates.
CmlEstimate MaximiseCml(Workers& workers, const CmlObjective& objective, std::vector<double> d,
                        bool started, const CmlOptions& options, const CmlDerivatives* start_at) {
  const std::size_t k = d.size();
  const bool each_step = options.InformationEachStep;
  const bool given_information = started && options.StartInformation != nullptr;
  CmlDerivatives at =
      started && start_at != nullptr ? *start_at : objective(d, each_step && !given_information);
  std::optional<ShiftedFactor> factor;
  double last_gradient = 0;
  int iterations = 0;
  bool small_step = false;
  while (!small_step && MaxAbs(at.Gradient) >= kGradientTolerance) {
    if (iterations == kCmlMaxIterations) return NoEstimate(CmlNoEstimate::kNotConverged);
    const double gradient = MaxAbs(at.Gradient);
    if (!factor && started && options.StartInformation != nullptr) {
      factor = FactorShifted(workers, std::move(*options.StartInformation), k);
      if (!factor->factor.ok()) return NoEstimate(CmlNoEstimate::kNotPositive);
    } else if (each_step) {
      if (at.Information.empty()) at.Information = objective(d, true).Information;
      factor = FactorShifted(workers, std::move(at.Information), k);
      if (!factor->factor.ok()) return NoEstimate(CmlNoEstimate::kNotPositive);
    } else if (!factor || gradient * kKeepFactor > last_gradient) {
      factor = FactorShifted(workers, objective(d, true).Information, k);
      if (!factor->factor.ok()) return NoEstimate(CmlNoEstimate::kNotPositive);
    }
    std::vector<double> step = NewtonStep(*factor, at.Gradient);
    // Without standard errors the information at the last point is not
    // needed: a step that quadratic convergence, g' = g^3 / g_last^2, takes
    // far below the tolerance is evaluated without it.
    const double ratio = last_gradient > 0 ? gradient / last_gradient : 1;
    const bool last = !options.StandardErrors && iterations > 0 &&
                      10 * gradient * ratio * ratio < kGradientTolerance;
    TakeStep(objective, d, at, step, each_step && !last);
    ++iterations;
    if (options.Meter != nullptr) {
      options.Meter->Report(ProgressStage::kCmlEstimates, static_cast<std::uint64_t>(iterations),
                            0);
    }
    last_gradient = gradient;
    small_step = MaxAbs(step) < kStepTolerance;
  }
  if (!options.StandardErrors) return Estimated(d, at, nullptr, iterations);
  if (each_step && !at.Information.empty()) {
    std::vector<double> information = std::move(at.Information);
    return WithErrorsAt(workers, objective, std::move(d), std::move(at), std::move(information),
                        iterations);
  }
  std::vector<double> information = objective(d, true).Information;
  return WithErrorsAt(workers, objective, std::move(d), std::move(information), iterations);
}

}  // namespace prox
