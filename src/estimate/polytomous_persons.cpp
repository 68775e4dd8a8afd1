#include "estimate/polytomous_persons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace prox {
namespace {

constexpr double kStepTolerance = 1e-12;
constexpr int kMaxIterations = 400;
constexpr double kMaxStep = 2;  // logits, towards an open side
// The most categories an item has (answers are 0..254).
constexpr std::size_t kMostCategories = 256;

// The sums over a subject's items at t: sum E, I = sum V, J = sum M3 and
// dJ/dt = sum (M4 - 3 V^2).
struct Sums {
  double expected = 0, information = 0, skew = 0, skew_slope = 0;
};

// The mean and variance of item j's answer at t (u = exp(t)), and, when
// kAll, its third and fourth central moments: from the categories' weights
// (CategoryProbabilities's), each moment summed over them and divided by
// their total once.
template <bool kAll>
CategoryMoments Moments(const CategoryItems& items, std::size_t j, double t, double u) {
  double w[kMostCategories];
  const std::size_t first = items.offset[j], categories = std::size_t{items.top[j]} + 1;
  const double* ratio = items.ratio.data() + first;
  double weight = 1, total = 1, first_moment = 0;
  w[0] = 1;
  for (std::size_t h = 1; h < categories; ++h) {
    weight *= u * ratio[h];
    w[h] = weight;
    total += weight;
    first_moment += static_cast<double>(h) * weight;
  }
  if (!std::isfinite(total)) {
    // Far above the item: the probabilities themselves.
    CategoryProbabilities(items, j, t, u, std::span<double>(w, categories));
    total = 1;
    first_moment = 0;
    for (std::size_t h = 1; h < categories; ++h) first_moment += static_cast<double>(h) * w[h];
  }
  const double scale = 1 / total;
  CategoryMoments m;
  m.Mean = first_moment * scale;
  for (std::size_t h = 0; h < categories; ++h) {
    const double d = static_cast<double>(h) - m.Mean, d2 = d * d;
    m.Variance += d2 * w[h];
    if constexpr (kAll) {
      m.Third += d2 * d * w[h];
      m.Fourth += d2 * d2 * w[h];
    }
  }
  m.Variance *= scale;
  if constexpr (kAll) {
    m.Third *= scale;
    m.Fourth *= scale;
  }
  return m;
}

// The sums at t; the last two only when kAll (what Warm's estimate reads),
// the first two the same either way.
template <bool kAll>
Sums SumsAt(const CategoryItems& items, std::span<const std::uint32_t> listed, double t) {
  Sums s;
  const double u = std::exp(t);
  for (std::uint32_t j : listed) {
    const CategoryMoments m = Moments<kAll>(items, j, t, u);
    s.expected += m.Mean;
    s.information += m.Variance;
    if constexpr (kAll) {
      s.skew += m.Third;
      s.skew_slope += m.Fourth - 3 * m.Variance * m.Variance;
    }
  }
  return s;
}

// A root of a function that is positive below it and negative above it,
// within (low, high) (either may be infinite), by Newton steps from start.
// Each value narrows the bracket; a step that would leave it or is longer
// than kMaxStep is replaced by halving the bracket, or by a step of kMaxStep
// towards an open side. value_and_slope(t) gives f(t) and f'(t).
template <typename F>
double SafeNewton(const F& value_and_slope, double low, double high, double start) {
  double t = start;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    const auto [f, slope] = value_and_slope(t);
    if (f == 0) return t;
    (f > 0 ? low : high) = t;
    double next = t - f / slope;
    // A Newton step this small has converged, even one that rounds onto the
    // end of the bracket that t just became.
    if (std::abs(next - t) < kStepTolerance * (1 + std::abs(t))) return next;
    if (!(next > low && next < high && std::abs(next - t) <= kMaxStep)) {
      // t is now one end of the bracket; the root lies towards the other.
      const double far = f > 0 ? high : low;
      next = std::isinf(far) ? t + (f > 0 ? kMaxStep : -kMaxStep) : 0.5 * (t + far);
    }
    t = next;
    if (high - low < kStepTolerance * (1 + std::abs(t))) return t;
  }
  return t;
}

// The mean location of the items listed: where the search starts from.
double MeanLocation(const CategoryItems& items, std::span<const std::uint32_t> listed) {
  double sum = 0;
  for (std::uint32_t j : listed) sum += items.location[j];
  return sum / static_cast<double>(listed.size());
}

// The ML measure of score r: sum E = r, a function that rises with t.
double MaximumLikelihood(const CategoryItems& items, std::span<const std::uint32_t> listed,
                         std::uint32_t r, double start) {
  auto value_and_slope = [&](double t) {
    const Sums s = SumsAt<false>(items, listed, t);
    return std::pair(r - s.expected, -s.information);
  };
  const double infinity = std::numeric_limits<double>::infinity();
  return SafeNewton(value_and_slope, -infinity, infinity, start);
}

// Warm's estimate of score r: r - sum E + J / (2 I) = 0. Where the
// information underflows (far from every item) the sign is taken from the
// side of the items t lies on.
double WeightedLikelihood(const CategoryItems& items, std::span<const std::uint32_t> listed,
                          std::uint32_t r, double centre, double start) {
  auto value_and_slope = [&](double t) {
    const Sums s = SumsAt<true>(items, listed, t);
    const double i = s.information;
    if (!(i > 0)) return std::pair(t < centre ? 0.5 : -0.5, -1.0);
    const double value = r - s.expected + s.skew / (2 * i);
    const double slope = -i + (s.skew_slope * i - s.skew * s.skew) / (2 * i * i);
    return std::pair(value, slope);
  };
  const double infinity = std::numeric_limits<double>::infinity();
  return SafeNewton(value_and_slope, -infinity, infinity, start);
}

double StandardError(const CategoryItems& items, std::span<const std::uint32_t> listed, double t) {
  return 1.0 / std::sqrt(SumsAt<false>(items, listed, t).information);
}

}  // namespace

CategoryItems CategoryItemsOf(const PolytomousScreening& screening, const PolytomousCml& cml) {
  const std::size_t k = screening.ItemStatus.size() - 1;
  CategoryItems items;
  items.base.assign(k, 0);
  items.top.assign(k, 0);
  items.location.assign(k, 0.0);
  items.offset.assign(k + 1, 0);
  for (std::size_t j = 0; j < k; ++j) {
    items.offset[j] = static_cast<std::uint32_t>(items.beta.size());
    if (!screening.ActiveItems.BitsIsSet(j + 1)) continue;
    const std::vector<double>& beta = cml.Beta[j + 1];
    items.base[j] = screening.Base[j + 1];
    items.top[j] = screening.Top[j + 1];
    items.beta.push_back(0.0);
    items.ratio.push_back(1.0);
    for (std::size_t h = 0; h < beta.size(); ++h) {
      items.ratio.push_back(std::exp(beta[h] - items.beta.back()));
      items.beta.push_back(beta[h]);
    }
    items.location[j] = -beta.back() / static_cast<double>(beta.size());
  }
  items.offset[k] = static_cast<std::uint32_t>(items.beta.size());
  return items;
}

void CategoryProbabilities(const CategoryItems& items, std::size_t j, double t, double u,
                           std::span<double> p) {
  const std::size_t first = items.offset[j], categories = std::size_t{items.top[j]} + 1;
  const double* ratio = items.ratio.data() + first;
  double w = 1, sum = 1;
  p[0] = 1;
  for (std::size_t h = 1; h < categories; ++h) {
    w *= u * ratio[h];
    p[h] = w;
    sum += w;
  }
  if (!std::isfinite(sum)) {
    // Far above the item: the weights in the logarithm, less their greatest.
    const double* beta = items.beta.data() + first;
    double most = -std::numeric_limits<double>::infinity();
    for (std::size_t h = 0; h < categories; ++h) {
      p[h] = static_cast<double>(h) * t + beta[h];
      most = std::max(most, p[h]);
    }
    sum = 0;
    for (std::size_t h = 0; h < categories; ++h) {
      p[h] = std::exp(p[h] - most);
      sum += p[h];
    }
  }
  const double scale = 1 / sum;
  for (std::size_t h = 0; h < categories; ++h) p[h] *= scale;
}

CategoryMoments MomentsAt(const CategoryItems& items, std::size_t j, double t, double u) {
  return Moments<true>(items, j, t, u);
}

PolytomousScoreMeasure MeasureCategoryScore(const CategoryItems& items,
                                            std::span<const std::uint32_t> listed,
                                            std::uint32_t r) {
  std::uint32_t most = 0;
  for (std::uint32_t j : listed) most += items.top[j];
  const double centre = MeanLocation(items, listed);
  // The log-odds of the score, half a point from either end, about the
  // items' mean location.
  const double start = centre + std::log((r + 0.5) / (most - r + 0.5));
  PolytomousScoreMeasure m;
  m.Score = r;
  m.Measure = m.Se = std::numeric_limits<double>::quiet_NaN();
  // The WLE of a score within 1 .. most-1 lies near its ML measure.
  if (r > 0 && r < most) {
    m.Measure = MaximumLikelihood(items, listed, r, start);
    m.Se = StandardError(items, listed, m.Measure);
  }
  m.Wle = WeightedLikelihood(items, listed, r, centre, r > 0 && r < most ? m.Measure : start);
  m.WleSe = StandardError(items, listed, m.Wle);
  return m;
}

}  // namespace prox
