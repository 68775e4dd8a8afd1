#include "estimate/standard_fit.h"

#include <cmath>
#include <limits>

#include "base/memory_budget.h"
#include "base/parallel.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double Zstd(double msq, double q) {
  if (!(q > 0)) return kNoValue;
  return (std::cbrt(msq) - 1) * (3 / q) + q / 3;
}

// The terms of `measure` on items first..last-1 that are in the analysis,
// into row[j - first].
void FillRow(double measure, const FitItems& items, std::size_t first, std::size_t last,
             std::vector<ModelTerm>& row) {
  for (std::size_t j = first; j < last; ++j) {
    if (items.InAnalysis[j] != 0) row[j - first] = MakeModelTerm(measure, items.Difficulty[j]);
  }
}

// Rows of terms for the last few measures met. A list sorted by raw score
// keeps one measure for long runs of patterns; with items out of the
// analysis, patterns of one raw score have a few analysed scores, hence
// measures, in turn, which a few rows cover. A term is a pure function of
// (measure, item), so which rows happen to be kept never changes a result.
class RowCache {
 public:
  // Charges the rows, and the sums of as many items beside them, to the
  // memory budget.
  RowCache(MemoryBudget& memory, const FitItems& items, std::size_t first, std::size_t last)
      : items_(items),
        first_(first),
        last_(last),
        charge_(memory, (kRows * sizeof(ModelTerm) + sizeof(FitSums)) * (last - first)) {}

  const std::vector<ModelTerm>& For(double measure) {
    for (std::size_t s = 0; s < used_; ++s) {
      if (measure_[s] == measure) return row_[s];
    }
    const std::size_t s = used_ < kRows ? used_++ : next_++ % kRows;
    row_[s].resize(last_ - first_);
    FillRow(measure, items_, first_, last_, row_[s]);
    measure_[s] = measure;
    return row_[s];
  }

 private:
  static constexpr std::size_t kRows = 4;
  const FitItems& items_;
  std::size_t first_, last_;
  MemoryCharge charge_;
  std::vector<ModelTerm> row_[kRows];
  double measure_[kRows] = {};
  std::size_t used_ = 0, next_ = 0;
};

// Person fit of patterns begin..end-1, each summed over the items in order.
void PatternRange(MemoryBudget& memory, std::span<const FitPattern> patterns, const FitItems& items,
                  std::size_t begin, std::size_t end, std::vector<MeanSquareFit>& out) {
  const std::size_t count = items.Difficulty.size();
  RowCache rows(memory, items, 0, count);
  for (std::size_t i = begin; i < end; ++i) {
    const std::vector<ModelTerm>& row = rows.For(patterns[i].Measure);
    FitSums sums;
    for (std::size_t j = 0; j < count; ++j) {
      if (items.InAnalysis[j] != 0) sums.Add(row[j], patterns[i].Answers.Right(j));
    }
    out[i] = FinishFit(sums);
  }
}

// Item fit of items first..last-1, each summed over the patterns in order.
void ItemRange(MemoryBudget& memory, std::span<const FitPattern> patterns, const FitItems& items,
               std::size_t first, std::size_t last, std::vector<MeanSquareFit>& out) {
  RowCache rows(memory, items, first, last);
  std::vector<FitSums> sums(last - first);
  for (const FitPattern& pattern : patterns) {
    const std::vector<ModelTerm>& row = rows.For(pattern.Measure);
    const double weight = static_cast<double>(pattern.Frequency);
    for (std::size_t j = first; j < last; ++j) {
      if (items.InAnalysis[j] != 0) {
        sums[j - first].Add(row[j - first], pattern.Answers.Right(j), weight);
      }
    }
  }
  for (std::size_t j = first; j < last; ++j) out[j] = FinishFit(sums[j - first]);
}

}  // namespace

// With x = b - d: P = 1 / (1 + e^-x), 1 - P = 1 / (1 + e^x); C / W^2 - 1 =
// e + 1/e - 2 = (2 sinh(x/2))^2, and 1 - 2P = -tanh(x/2), so that neither
// form subtracts nearly equal numbers near P = 1/2.
ModelTerm MakeModelTerm(double measure, double difficulty) {
  const double x = measure - difficulty;
  const double e = std::exp(x);
  const double inverse_e = std::exp(-x);
  const double p = 1 / (1 + inverse_e);
  const double q = 1 / (1 + e);
  const double s = 2 * std::sinh(x / 2);
  const double t = std::tanh(x / 2);
  ModelTerm term;
  term.W = p * q;
  term.Z2[0] = e;
  term.Z2[1] = inverse_e;
  term.R2[0] = p * p;
  term.R2[1] = q * q;
  term.OutfitVar = s * s;
  term.InfitVar = term.W * t * t;
  return term;
}

// q^2(outfit) = sum (C / W^2) / n^2 - 1 / n = sum (C / W^2 - 1) / n^2.
MeanSquareFit FinishFit(const FitSums& sums) {
  if (!(sums.N > 0)) return {kNoValue, kNoValue, kNoValue, kNoValue};
  const double outfit = sums.Z2 / sums.N;
  const double infit = sums.R2 / sums.W;
  const double q_outfit = std::sqrt(sums.OutfitVar) / sums.N;
  const double q_infit = std::sqrt(sums.InfitVar) / sums.W;
  return {infit, Zstd(infit, q_infit), outfit, Zstd(outfit, q_outfit)};
}

StandardFit ComputeStandardFit(Workers& workers, MemoryBudget& memory,
                               std::span<const FitPattern> patterns, const FitItems& items) {
  StandardFit fit;
  fit.Patterns.resize(patterns.size());
  fit.Items.resize(items.Difficulty.size());
  // Each result is summed whole inside one range, so how the ranges fall
  // does not change it.
  const std::size_t cells = patterns.size() * items.Difficulty.size();
  workers.For(patterns.size(), 16 * cells, [&](std::size_t begin, std::size_t end) {
    PatternRange(memory, patterns, items, begin, end, fit.Patterns);
  });
  workers.For(items.Difficulty.size(), 16 * cells, [&](std::size_t begin, std::size_t end) {
    ItemRange(memory, patterns, items, begin, end, fit.Items);
  });
  return fit;
}

}  // namespace prox
