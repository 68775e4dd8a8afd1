/*
 * Reduces a weighted list of measures to its reliability and separation, and counts of raw scores
 * to Kuder and Richardson's formula 20. MomentsOf supplies the mean and the spread; the error term
 * is summed here, and SeparationIndex turns the resulting reliability into the ratio. Cases
 * without a value come back as NaN instead of failing, so callers have to test with std::isnan.
 */
#include "estimate/reliability.h"

#include <cmath>
#include <limits>

#include "estimate/measure_moments.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double SeparationIndex(double reliability) {
  if (std::isnan(reliability)) return kNoValue;
  // A negative R would put a negative number under the root: R = -1 gives -1/2.
  if (reliability <= 0) return 0;
  if (reliability >= 1) return std::numeric_limits<double>::infinity();
  return std::sqrt(reliability / (1 - reliability));
}

}  // namespace

Separation SeparationReliability(std::span<const WeightedMeasure> measures) {
  const MeasureMoments moments = MomentsOf(measures);
  Separation s;
  s.n = moments.n;
  // Also taken when every weight is 0; n then stays 0 while the other fields become NaN.
  if (!(s.n > 0)) {
    s.mean = s.sd = s.min = s.max = s.error_variance = s.reliability = s.separation = kNoValue;
    return s;
  }
  s.mean = moments.mean;
  s.sd = moments.sd;
  s.min = moments.min;
  s.max = moments.max;
  double errors = 0;
  for (const WeightedMeasure& m : measures) errors += static_cast<double>(m.weight) * m.se * m.se;
  s.error_variance = errors / s.n;
  const double variance = moments.variance;
  // The comparison is false for a variance of 0 and for NaN alike, so both end without a value.
  s.reliability = variance > 0 ? (variance - s.error_variance) / variance : kNoValue;
  s.separation = SeparationIndex(s.reliability);
  return s;
}

double KuderRichardson20(std::span<const std::uint64_t> right_by_item,
                         std::span<const std::uint64_t> subjects_by_score) {
  const double k = static_cast<double>(right_by_item.size());
  // With k = 1 the factor k / (k - 1) below would divide by zero.
  if (right_by_item.size() < 2) return kNoValue;
  double n = 0, total = 0;
  for (std::size_t a = 0; a < subjects_by_score.size(); ++a) {
    n += static_cast<double>(subjects_by_score[a]);
    total += static_cast<double>(subjects_by_score[a]) * static_cast<double>(a);
  }
  if (!(n > 0)) return kNoValue;
  const double mean = total / n;
  double squares = 0;
  for (std::size_t a = 0; a < subjects_by_score.size(); ++a) {
    const double d = static_cast<double>(a) - mean;
    squares += static_cast<double>(subjects_by_score[a]) * d * d;
  }
  const double score_variance = squares / n;
  if (!(score_variance > 0)) return kNoValue;
  double item_variance = 0;
  for (std::uint64_t right : right_by_item) {
    // n comes from the score counts, so both arguments must describe the same subjects; otherwise
    // p is not a share.
    const double p = static_cast<double>(right) / n;
    item_variance += p * (1 - p);
  }
  return k / (k - 1) * (1 - item_variance / score_variance);
}

}  // namespace prox
