#include "estimate/point_measure.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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
    spread.n += static_cast<double>(p.frequency);
    total += static_cast<double>(p.frequency) * p.measure;
  });
  spread.mean = total / spread.n;
  patterns.Visit(0, patterns.size(), [&](std::size_t, const FitPattern& p) {
    const double d = p.measure - spread.mean;
    spread.squares += static_cast<double>(p.frequency) * d * d;
  });
  return spread;
}

double Correlation(const MeasureSpread& spread, double right, double cross) {
  const double answer_squares = right * (spread.n - right) / spread.n;
  const double denominator = std::sqrt(spread.squares * answer_squares);
  if (!(denominator > 0)) return std::numeric_limits<double>::quiet_NaN();
  return cross / denominator;
}

// Items first..last-1, each summed over the patterns in order.
void ItemRange(const FitPatternSource& patterns, const MeasureSpread& spread, std::size_t first,
               std::size_t last, std::vector<double>& out) {
  std::vector<double> right(last - first, 0.0), cross(last - first, 0.0);
  patterns.Visit(0, patterns.size(), [&](std::size_t, const FitPattern& p) {
    if (p.frequency == 0) return;
    const double f = static_cast<double>(p.frequency);
    const double fd = f * (p.measure - spread.mean);
    // Only the right answers add: they are found a word of 64 at a time.
    for (std::size_t at = first; at < last; at += 64) {
      std::uint64_t bits = p.answers.bits.Bits64(p.answers.first_bit + at);
      if (last - at < 64) bits &= ~(~std::uint64_t{0} >> (last - at));
      while (bits != 0) {
        const auto b = static_cast<std::size_t>(std::countl_zero(bits));
        right[at + b - first] += f;
        cross[at + b - first] += fd;
        bits &= ~(std::uint64_t{1} << (63 - b));
      }
    }
  });
  for (std::size_t j = first; j < last; ++j) {
    out[j] = Correlation(spread, right[j - first], cross[j - first]);
  }
}

}  // namespace

std::vector<double> PointMeasureCorrelations(Workers& workers, std::span<const FitPattern> patterns,
                                             std::size_t item_count) {
  return PointMeasureCorrelations(workers, FitPatternSpan(patterns), item_count);
}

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
