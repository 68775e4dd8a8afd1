#include "estimate/point_measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/bit_set.h"
#include "base/parallel.h"

namespace prox {
namespace {

struct MeasureSpread {
  double n = 0;        // subjects
  double mean = 0;     // mean measure
  double squares = 0;  // sum (m - mean)^2
};

MeasureSpread Spread(const FitPatternSource& patterns) {
  MeasureSpread spread;
  double total = 0;
  patterns.Visit(0, patterns.size(), [&](std::size_t, const FitPattern& p) {
    spread.n += static_cast<double>(p.Frequency);
    total += static_cast<double>(p.Frequency) * p.Measure;
  });
  spread.mean = total / spread.n;
  patterns.Visit(0, patterns.size(), [&](std::size_t, const FitPattern& p) {
    const double d = p.Measure - spread.mean;
    spread.squares += static_cast<double>(p.Frequency) * d * d;
  });
  return spread;
}

double Correlation(const MeasureSpread& spread, double right, double cross) {
  const double answer_squares = right * (spread.n - right) / spread.n;
  const double denominator = std::sqrt(spread.squares * answer_squares);
  if (!(denominator > 0)) return std::numeric_limits<double>::quiet_NaN();
  return cross / denominator;
}

// `value` when the mask is all ones, +0 when it is 0, without a branch. Adding
// +0 leaves a sum that is not -0 as it is, so that a wrong answer adds
// nothing, as it should.
inline double Keep(double value, std::uint64_t mask) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & mask);
}

// Adds f to right[m] and fd to cross[m] for every item m whose mask is all
// ones. The arrays do not overlap, so that the loop runs on vectors.
void AddRight(std::size_t count, double f, double fd, const std::uint64_t* __restrict mask,
              double* __restrict right, double* __restrict cross) {
  for (std::size_t m = 0; m < count; ++m) {
    right[m] += Keep(f, mask[m]);
    cross[m] += Keep(fd, mask[m]);
  }
}

// Items first..last-1, each summed over the patterns in order.
void ItemRange(const FitPatternSource& patterns, const MeasureSpread& spread, std::size_t first,
               std::size_t last, std::vector<double>& out) {
  const std::size_t count = last - first;
  std::vector<double> right(count, 0.0), cross(count, 0.0);
  std::vector<std::uint64_t> mask((count + 63) / 64 * 64);
  patterns.Visit(0, patterns.size(), [&](std::size_t, const FitPattern& p) {
    if (p.Frequency == 0) return;
    const double f = static_cast<double>(p.Frequency);
    const double fd = f * (p.Measure - spread.mean);
    for (std::size_t at = first; at < last; at += 64) {
      const std::uint64_t bits = p.Answers.Bits.Bits64(p.Answers.FirstBit + at);
      BitMasks(bits, std::min<std::size_t>(64, last - at), mask.data() + (at - first));
    }
    AddRight(count, f, fd, mask.data(), right.data(), cross.data());
  });
  for (std::size_t j = first; j < last; ++j) {
    out[j] = Correlation(spread, right[j - first], cross[j - first]);
  }
}

}  // namespace

std::vector<double> PointMeasureCorrelations(Workers& workers, const FitPatternSource& patterns,
                                             std::size_t item_count) {
  std::vector<double> r(item_count, std::numeric_limits<double>::quiet_NaN());
  if (patterns.size() == 0) return r;
  const MeasureSpread spread = Spread(patterns);
  const std::size_t work = 4 * item_count * patterns.size();
  workers.For(item_count, work, [&](std::size_t begin, std::size_t end) {
    ItemRange(patterns, spread, begin, end, r);
  });
  return r;
}

}  // namespace prox
