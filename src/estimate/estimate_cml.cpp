#include "estimate/estimate_cml.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "base/progress_meter.h"
#include "estimate/cholesky.h"
#include "estimate/conditional_likelihood.h"

namespace prox {
namespace {

constexpr double kGradientTolerance = 1e-8;
constexpr double kStepTolerance = 1e-10;
constexpr int kMaxHalvings = 60;
constexpr double kKeepFactor = 8;

struct DataCheck {
  CmlNoEstimate reason = CmlNoEstimate::kNone;
  std::size_t item = 0;
};

// The maximum is finite exactly when the totals lie inside the set of totals
// the score counts allow: for every set A of a items, sum over A of s_i below
// sum_r n_r min(r, a), the most that subjects with those scores can get right
// in A. The binding set of each size is that of the a largest totals.
bool HasFiniteMaximum(std::span<const std::uint32_t> totals,
                      std::span<const std::uint32_t> counts) {
  const std::size_t k = totals.size();
  std::vector<std::uint32_t> sorted(totals.begin(), totals.end());
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  std::uint64_t at_least_a = 0;  // subjects with a <= r <= k-1
  for (std::size_t r = 1; r < k; ++r) at_least_a += counts[r];
  std::uint64_t top = 0, bound = 0;
  for (std::size_t a = 1; a < k; ++a) {
    top += sorted[a - 1];
    bound += at_least_a;
    if (top >= bound) return false;
    at_least_a -= counts[a];
  }
  return true;
}

DataCheck CheckData(std::span<const std::uint32_t> totals, std::span<const std::uint32_t> counts) {
  const std::size_t k = totals.size();
  if (k < 2) return {CmlNoEstimate::kTooFewItems, 0};
  std::uint64_t subjects = 0;
  for (std::size_t r = 1; r < k; ++r) subjects += counts[r];
  for (std::size_t i = 0; i < k; ++i) {
    if (totals[i] == 0) return {CmlNoEstimate::kItemNoneRight, i};
    if (totals[i] >= subjects) return {CmlNoEstimate::kItemAllRight, i};
  }
  if (!HasFiniteMaximum(totals, counts)) return {CmlNoEstimate::kNoFiniteMaximum, 0};
  return {};
}

void Centre(std::vector<double>& d) {
  double mean = 0;
  for (double x : d) mean += x;
  mean /= static_cast<double>(d.size());
  for (double& x : d) x -= mean;
}

// The PROX estimates (Cohen 1979): the centred log-odds of the item totals,
// widened by the factor that corrects for the spread of the subjects'
// score log-odds, V, and of the items', U; without the items' part when
// U V is too large for it.
std::vector<double> StartingPoint(std::span<const std::uint32_t> totals,
                                  std::span<const std::uint32_t> counts) {
  const std::size_t k = totals.size();
  double subjects = 0, mean = 0, square = 0;
  for (std::size_t r = 1; r < k; ++r) {
    const double logit = std::log(double(r) / double(k - r));
    subjects += counts[r], mean += counts[r] * logit, square += counts[r] * logit * logit;
  }
  mean /= subjects;
  const double v = std::max(0.0, square / subjects - mean * mean);
  std::vector<double> d(k);
  for (std::size_t i = 0; i < k; ++i) d[i] = std::log((subjects - totals[i]) / totals[i]);
  Centre(d);
  double u = 0;
  for (double x : d) u += x * x / static_cast<double>(k);
  const double widened = (1 + v / 2.89) / (1 - u * v / 8.35);
  const double factor = std::sqrt(u * v < 8.35 * 0.9 ? widened : 1 + v / 2.89);
  for (double& x : d) x *= factor;
  return d;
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

CmlEstimate NoEstimate(CmlNoEstimate reason, std::size_t item = 0) {
  CmlEstimate e;
  e.NoEstimate = reason;
  e.Item = item;
  return e;
}

// Takes the step from d, halved while the likelihood would fall; leaves d
// and at (without the information) at the new point, step at the step taken.
void TakeStep(Workers& workers, const CmlStatistics& data, std::vector<double>& d,
              CmlDerivatives& at, std::vector<double>& step) {
  const double floor = at.LogLikelihood - 1e-12 * std::max(1.0, std::abs(at.LogLikelihood));
  std::vector<double> trial(d.size());
  for (int halving = 0; halving <= kMaxHalvings; ++halving) {
    for (std::size_t i = 0; i < d.size(); ++i) trial[i] = d[i] + step[i];
    Centre(trial);
    at = ComputeCmlDerivatives(workers, trial, data, false);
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

// The estimate at d, with standard errors from the information there, which
// also gives a last Newton step that takes the gradient down to rounding.
CmlEstimate WithErrorsAt(Workers& workers, std::vector<double> d, const CmlStatistics& data,
                         std::vector<double> information, int iterations) {
  CmlDerivatives at = ComputeCmlDerivatives(workers, d, data, false);
  const ShiftedFactor factor = FactorShifted(workers, std::move(information), d.size());
  if (!factor.factor.ok()) return NoEstimate(CmlNoEstimate::kNotPositive);
  std::vector<double> step = NewtonStep(factor, at.Gradient);
  TakeStep(workers, data, d, at, step);
  return Estimated(d, at, &factor, iterations + 1);
}

}  // namespace

// The information costs O(R k^2) and its factor O(k^3), the gradient only
// O(k^2): the factored information is kept from step to step while each
// step cuts the largest |gradient| at least kKeepFactor-fold, and is
// recomputed at the current point otherwise (a plain Newton step). The
// standard errors always come from the information at the estimates.
CmlEstimate EstimateCml(Workers& workers, std::span<const std::uint32_t> item_totals,
                        std::span<const std::uint32_t> score_counts, const CmlOptions& options) {
  const DataCheck check = CheckData(item_totals, score_counts);
  if (check.reason != CmlNoEstimate::kNone) return NoEstimate(check.reason, check.item);
  const std::size_t k = item_totals.size();
  const CmlStatistics data{item_totals, score_counts};
  std::vector<double> d(options.Start.begin(), options.Start.end());
  const bool started = d.size() == k;
  if (started) {
    Centre(d);
  } else {
    d = StartingPoint(item_totals, score_counts);
  }
  CmlDerivatives at = ComputeCmlDerivatives(workers, d, data, false);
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
    } else if (!factor || gradient * kKeepFactor > last_gradient) {
      factor = FactorShifted(workers, ComputeCmlDerivatives(workers, d, data, true).Information, k);
      if (!factor->factor.ok()) return NoEstimate(CmlNoEstimate::kNotPositive);
    }
    std::vector<double> step = NewtonStep(*factor, at.Gradient);
    TakeStep(workers, data, d, at, step);
    ++iterations;
    if (options.Meter != nullptr) {
      options.Meter->Report(ProgressStage::kCmlEstimates, static_cast<std::uint64_t>(iterations),
                            0);
    }
    last_gradient = gradient;
    small_step = MaxAbs(step) < kStepTolerance;
  }
  if (!options.StandardErrors) return Estimated(d, at, nullptr, iterations);
  std::vector<double> information = ComputeCmlDerivatives(workers, d, data, true).Information;
  return WithErrorsAt(workers, std::move(d), data, std::move(information), iterations);
}

CmlEstimate WithStandardErrors(Workers& workers, const CmlEstimate& estimate,
                               std::span<const std::uint32_t> item_totals,
                               std::span<const std::uint32_t> score_counts,
                               std::vector<double> information) {
  if (estimate.NoEstimate != CmlNoEstimate::kNone) return estimate;
  return WithErrorsAt(workers, estimate.Difficulty, {item_totals, score_counts},
                      std::move(information), estimate.Iterations);
}

}  // namespace prox
