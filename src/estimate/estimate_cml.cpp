#include "estimate/estimate_cml.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "estimate/cml_newton.h"
#include "estimate/conditional_likelihood.h"

namespace prox {
namespace {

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

CmlEstimate NoEstimate(CmlNoEstimate reason, std::size_t item = 0) {
  CmlEstimate e;
  e.NoEstimate = reason;
  e.Item = item;
  return e;
}

CmlObjective ObjectiveOf(Workers& workers, const CmlStatistics& data) {
  return [&workers, data](std::span<const double> d, bool with_information) {
    return ComputeCmlDerivatives(workers, d, data, with_information);
  };
}

}  // namespace

CmlEstimate EstimateCml(Workers& workers, std::span<const std::uint32_t> item_totals,
                        std::span<const std::uint32_t> score_counts, const CmlOptions& options) {
  const DataCheck check = CheckData(item_totals, score_counts);
  if (check.reason != CmlNoEstimate::kNone) return NoEstimate(check.reason, check.item);
  const std::size_t k = item_totals.size();
  std::vector<double> d(options.Start.begin(), options.Start.end());
  const bool started = d.size() == k;
  if (started) {
    Centre(d);
  } else {
    d = StartingPoint(item_totals, score_counts);
  }
  return MaximiseCml(workers, ObjectiveOf(workers, {item_totals, score_counts}), std::move(d),
                     started, options);
}

CmlEstimate WithStandardErrors(Workers& workers, const CmlEstimate& estimate,
                               std::span<const std::uint32_t> item_totals,
                               std::span<const std::uint32_t> score_counts,
                               std::vector<double> information) {
  if (estimate.NoEstimate != CmlNoEstimate::kNone) return estimate;
  return WithErrorsAt(workers, ObjectiveOf(workers, {item_totals, score_counts}),
                      estimate.Difficulty, std::move(information), estimate.Iterations);
}

}  // namespace prox
