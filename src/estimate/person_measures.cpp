#include "estimate/person_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/double_pair.h"
#include "base/parallel.h"

namespace prox {
namespace {

constexpr double kStepTolerance = 1e-12;
constexpr int kMaxIterations = 200;
constexpr double kMaxStep = 2;  // logits, towards an open side

// The sums over the items at ability t. With u = exp(t) and e_i =
// exp(-d_i), P_i = u e_i / (1 + u e_i): one exponential per ability.
struct Sums {
  double expected = 0;     // sum P
  double information = 0;  // sum P Q
  double skew = 0;         // sum P Q (Q - P), the derivative of the information
  double skew_slope = 0;   // sum P Q (1 - 6 P Q), the derivative of skew
};

Sums SumsAt(double t, std::span<const double> epsilon) {
  const double u = std::exp(t);
  Sums s;
  for (double e : epsilon) {
    const double odds = u * e;
    const double q = 1.0 / (1.0 + odds);
    const double p = std::isinf(odds) ? 1.0 : odds * q;
    const double pq = p * q;
    s.expected += p;
    s.information += pq;
    s.skew += pq * (q - p);
    s.skew_slope += pq * (1.0 - 6.0 * pq);
  }
  return s;
}

// The first two sums alone, computed as SumsAt computes them (so to the same
// values): all that the ML estimate and the standard errors read.
Sums ExpectedAndInformation(double t, std::span<const double> epsilon) {
  const double u = std::exp(t);
  Sums s;
  for (double e : epsilon) {
    const double odds = u * e;
    const double q = 1.0 / (1.0 + odds);
    const double p = std::isinf(odds) ? 1.0 : odds * q;
    s.expected += p;
    s.information += p * q;
  }
  return s;
}

// The sums in item order: MeasureScores's.
struct InOrder {
  static Sums All(double t, std::span<const double> epsilon) { return SumsAt(t, epsilon); }
  static Sums Two(double t, std::span<const double> epsilon) {
    return ExpectedAndInformation(t, epsilon);
  }
};

// The same sums in four interleaved lanes, added in a fixed order at the end:
// equal to InOrder's to rounding. The lanes are two pairs of doubles
// (base/double_pair.h), lane i taking items i, i + 4, ...; the items past
// the last four go to lane 0. The odds are capped at 1e300, where P is 1 to
// the last digit, so that an odds that overflows makes no NaN.
struct Laned {
  template <bool kAll>
  static Sums Add(double t, std::span<const double> epsilon) {
    constexpr double kCap = 1e300;
    const double u = std::exp(t);
    const double* e = epsilon.data();
    const std::size_t k = epsilon.size();
    const DoublePair one = {1.0, 1.0}, six = {6.0, 6.0}, up = {u, u}, cap = {kCap, kCap};
    DoublePair expected[2] = {}, information[2] = {}, skew[2] = {}, skew_slope[2] = {};
    std::size_t i = 0;
    for (; i + 4 <= k; i += 4) {
      for (std::size_t half = 0; half < 2; ++half) {
        DoublePair odds = up * DoublePair{e[i + 2 * half], e[i + 2 * half + 1]};
        odds = odds < cap ? odds : cap;
        const DoublePair q = one / (one + odds), p = odds * q, pq = p * q;
        expected[half] += p;
        information[half] += pq;
        if constexpr (kAll) {
          skew[half] += pq * (q - p);
          skew_slope[half] += pq * (one - six * pq);
        }
      }
    }
    // The items past the last four, into lane 0.
    double tail[4] = {expected[0][0], information[0][0], skew[0][0], skew_slope[0][0]};
    for (; i < k; ++i) {
      const double odds = std::min(u * e[i], kCap);
      const double q = 1.0 / (1.0 + odds), p = odds * q, pq = p * q;
      tail[0] += p;
      tail[1] += pq;
      if constexpr (kAll) {
        tail[2] += pq * (q - p);
        tail[3] += pq * (1.0 - 6.0 * pq);
      }
    }
    return {(tail[0] + expected[0][1]) + (expected[1][0] + expected[1][1]),
            (tail[1] + information[0][1]) + (information[1][0] + information[1][1]),
            (tail[2] + skew[0][1]) + (skew[1][0] + skew[1][1]),
            (tail[3] + skew_slope[0][1]) + (skew_slope[1][0] + skew_slope[1][1])};
  }

  static Sums All(double t, std::span<const double> epsilon) { return Add<true>(t, epsilon); }
  static Sums Two(double t, std::span<const double> epsilon) { return Add<false>(t, epsilon); }
};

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

// The ML ability of score r: sum P = r. At low = min d + log(r / (k - r))
// every P_i <= r / k, at high = max d + log(r / (k - r)) every P_i >= r / k.
template <class Summing>
double MaximumLikelihood(std::size_t r, std::span<const double> difficulty,
                         std::span<const double> epsilon, double start) {
  const double k = static_cast<double>(difficulty.size());
  const double logit = std::log(r / (k - r));
  const auto [min_d, max_d] = std::minmax_element(difficulty.begin(), difficulty.end());
  auto value_and_slope = [&](double t) {
    const Sums s = Summing::Two(t, epsilon);
    return std::pair(r - s.expected, -s.information);
  };
  const double low = *min_d + logit, high = *max_d + logit;
  return SafeNewton(value_and_slope, low, high, std::clamp(start, low, high));
}

// Warm's estimate of score r: r - sum P + J / (2 I) = 0. The function tends
// to r + 1/2 far below the items and to r - k - 1/2 far above them, so a
// root lies between; the bracket starts open on both sides.
template <class Summing>
double WeightedLikelihood(std::size_t r, std::span<const double> epsilon, double start) {
  auto value_and_slope = [&](double t) {
    const Sums s = Summing::All(t, epsilon);
    const double i = s.information;
    const double value = r - s.expected + s.skew / (2 * i);
    const double slope = -i + (s.skew_slope * i - s.skew * s.skew) / (2 * i * i);
    return std::pair(value, slope);
  };
  const double infinity = std::numeric_limits<double>::infinity();
  return SafeNewton(value_and_slope, -infinity, infinity, start);
}

template <class Summing>
double StandardError(double t, std::span<const double> epsilon) {
  return 1.0 / std::sqrt(Summing::Two(t, epsilon).information);
}

// Both estimates of score r and their errors, from `start`.
template <class Summing>
ScoreMeasure Measure(std::size_t r, std::span<const double> difficulty,
                     std::span<const double> epsilon, double start) {
  const std::size_t k = difficulty.size();
  ScoreMeasure m{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                 0, 0};
  // The WLE of a score within 1 .. k-1 lies near its ML estimate.
  if (r > 0 && r < k) {
    m.Ml = MaximumLikelihood<Summing>(r, difficulty, epsilon, start);
    m.MlSe = StandardError<Summing>(m.Ml, epsilon);
  }
  m.Wle = WeightedLikelihood<Summing>(r, epsilon, r > 0 && r < k ? m.Ml : start);
  m.WleSe = StandardError<Summing>(m.Wle, epsilon);
  return m;
}

}  // namespace

ScoreMeasure MeasureScore(std::size_t r, std::span<const double> difficulty,
                          std::span<const double> epsilon, double start) {
  return Measure<Laned>(r, difficulty, epsilon, start);
}

std::vector<ScoreMeasure> MeasureScores(Workers& workers, std::span<const double> difficulty) {
  const std::size_t k = difficulty.size();
  std::vector<double> epsilon(k);
  double mean = 0;
  for (std::size_t i = 0; i < k; ++i) epsilon[i] = std::exp(-difficulty[i]), mean += difficulty[i];
  mean /= static_cast<double>(k);
  std::vector<ScoreMeasure> measures(k + 1);
  // Each score on its own, the scores shared out among threads: the Newton
  // steps of both estimates and their errors, about 30 steps per item.
  workers.For(k + 1, 30 * (k + 1) * k, [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      // The start: the log-odds of the score, shifted by the items' mean.
      const double start = std::log((r + 0.5) / (k - r + 0.5)) + mean;
      measures[r] = Measure<InOrder>(r, difficulty, epsilon, start);
    }
  });
  return measures;
}

}  // namespace prox
