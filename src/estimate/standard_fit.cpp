#include "estimate/standard_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "base/bit_set.h"
#include "base/memory_budget.h"
#include "base/parallel.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double Zstd(double msq, double q) {
  if (!(q > 0)) return kNoValue;
  return (std::cbrt(msq) - 1) * (3 / q) + q / 3;
}

// The items in the analysis, in ascending order, and whether they follow
// each other without a gap (so that a pattern's answers to them are whole
// words of its bits).
struct AnalysedItems {
  std::vector<std::size_t> items;
  bool consecutive = true;
};

AnalysedItems Analysed(const FitItems& fit_items) {
  AnalysedItems a;
  for (std::size_t j = 0; j < fit_items.Difficulty.size(); ++j) {
    if (fit_items.InAnalysis[j] != 0) a.items.push_back(j);
  }
  for (std::size_t m = 1; m < a.items.size(); ++m) {
    a.consecutive = a.consecutive && a.items[m] == a.items[m - 1] + 1;
  }
  return a;
}

// The answers to analysed items first..last-1, the m-th at bit 63 - m % 64
// of out[m / 64] (m counted from first; 1 for right); bits past the last are
// any.
void AnswerWords(const AnalysedItems& a, const AnswerBits& answers, std::size_t first,
                 std::size_t last, std::vector<std::uint64_t>& out) {
  const std::size_t words = (last - first + 63) / 64;
  if (a.consecutive) {
    for (std::size_t w = 0; w < words; ++w) {
      out[w] = answers.Bits.Bits64(answers.FirstBit + a.items[first] + 64 * w);
    }
    return;
  }
  for (std::size_t w = 0; w < words; ++w) out[w] = 0;
  for (std::size_t m = first; m < last; ++m) {
    out[(m - first) / 64] |= answers.Bits.Bit(answers.FirstBit + a.items[m])
                             << (63 - (m - first) % 64);
  }
}

// The terms of one measure on analysed items first..last-1, by kind, each
// an array by m - first: z2 and r2 by answer, then W, C / W^2 - 1 and
// C - W^2. The last three do not depend on the answers, so that their
// totals over the items, the same for every pattern of the measure, are
// kept with the row.
struct TermRow {
  std::vector<double> z2[2], r2[2], w, outfit_var, infit_var;
  double w_total = 0, outfit_var_total = 0, infit_var_total = 0;
};

void FillRow(double measure, const FitItems& items, const AnalysedItems& a, std::size_t first,
             std::size_t last, TermRow& row) {
  const std::size_t n = last - first;
  for (auto* v :
       {&row.z2[0], &row.z2[1], &row.r2[0], &row.r2[1], &row.w, &row.outfit_var, &row.infit_var}) {
    v->resize(n);
  }
  row.w_total = row.outfit_var_total = row.infit_var_total = 0;
  for (std::size_t m = 0; m < n; ++m) {
    const ModelTerm term = MakeModelTerm(measure, items.Difficulty[a.items[first + m]]);
    row.z2[0][m] = term.Z2[0];
    row.z2[1][m] = term.Z2[1];
    row.r2[0][m] = term.R2[0];
    row.r2[1][m] = term.R2[1];
    row.w[m] = term.W;
    row.outfit_var[m] = term.OutfitVar;
    row.infit_var[m] = term.InfitVar;
    row.w_total += term.W;
    row.outfit_var_total += term.OutfitVar;
    row.infit_var_total += term.InfitVar;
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
  RowCache(MemoryBudget& memory, const FitItems& items, const AnalysedItems& a, std::size_t first,
           std::size_t last)
      : items_(items),
        a_(a),
        first_(first),
        last_(last),
        charge_(memory, (kRows * 7 * sizeof(double) + sizeof(FitSums)) * (last - first)) {}

  const TermRow& For(double measure) {
    for (std::size_t s = 0; s < used_; ++s) {
      if (measure_[s] == measure) return row_[s];
    }
    const std::size_t s = used_ < kRows ? used_++ : next_++ % kRows;
    FillRow(measure, items_, a_, first_, last_, row_[s]);
    measure_[s] = measure;
    return row_[s];
  }

 private:
  static constexpr std::size_t kRows = 4;
  const FitItems& items_;
  const AnalysedItems& a_;
  std::size_t first_, last_;
  MemoryCharge charge_;
  TermRow row_[kRows];
  double measure_[kRows] = {};
  std::size_t used_ = 0, next_ = 0;
};

// Person fit of patterns begin..end-1, each summed over the analysed items
// in order. W, C / W^2 - 1 and C - W^2 come from the row; z^2 and (x - P)^2,
// which depend on the answers, are added here.
void PatternRange(MemoryBudget& memory, const FitPatternSource& patterns, const FitItems& items,
                  const AnalysedItems& a, std::size_t begin, std::size_t end,
                  std::span<MeanSquareFit> out) {
  const std::size_t k = a.items.size();
  RowCache rows(memory, items, a, 0, k);
  std::vector<std::uint64_t> words((k + 63) / 64);
  double n = 0;
  for (std::size_t m = 0; m < k; ++m) n += 1.0;
  patterns.Visit(begin, end, [&](std::size_t i, const FitPattern& pattern) {
    if (pattern.Frequency == 0) {
      out[i] = FinishFit({});
      return;
    }
    const TermRow& row = rows.For(pattern.Measure);
    AnswerWords(a, pattern.Answers, 0, k, words);
    double z2 = 0, r2 = 0;
    for (std::size_t m = 0; m < k; ++m) {
      const std::size_t x = words[m / 64] >> (63 - m % 64) & 1;
      z2 += row.z2[x][m];
      r2 += row.r2[x][m];
    }
    out[i] = FinishFit({n, z2, row.outfit_var_total, r2, row.w_total, row.infit_var_total});
  });
}

// The sums of the items' fit, each an array by item.
struct ItemSums {
  ItemSums(std::size_t count)
      : z2(count, 0.0),
        outfit_var(count, 0.0),
        r2(count, 0.0),
        w(count, 0.0),
        infit_var(count, 0.0) {}
  double n = 0;  // the same for every item
  std::vector<double> z2, outfit_var, r2, w, infit_var;
};

// `right` when the mask is all ones, `wrong` when it is 0, without a branch
// (the answers are as good as random to a branch predictor).
inline double Pick(double wrong, double right, std::uint64_t mask) {
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(right) & mask) |
                               (std::bit_cast<std::uint64_t>(wrong) & ~mask));
}

// Adds weight times one pattern's terms to the sums of `count` items; the
// answer of item m is mask[m] (all ones right, 0 wrong). The arrays do not
// overlap, so that the loop runs on vectors.
void AddTerms(std::size_t count, double weight, const std::uint64_t* __restrict mask,
              const double* __restrict z2_wrong, const double* __restrict z2_right,
              const double* __restrict r2_wrong, const double* __restrict r2_right,
              const double* __restrict row_w, const double* __restrict row_outfit_var,
              const double* __restrict row_infit_var, double* __restrict z2,
              double* __restrict outfit_var, double* __restrict r2, double* __restrict w,
              double* __restrict infit_var) {
  for (std::size_t m = 0; m < count; ++m) {
    z2[m] += weight * Pick(z2_wrong[m], z2_right[m], mask[m]);
    outfit_var[m] += weight * row_outfit_var[m];
    r2[m] += weight * Pick(r2_wrong[m], r2_right[m], mask[m]);
    w[m] += weight * row_w[m];
    infit_var[m] += weight * row_infit_var[m];
  }
}

// Item fit of analysed items first..last-1, each summed over the patterns
// in order.
void ItemRange(MemoryBudget& memory, const FitPatternSource& patterns, const FitItems& items,
               const AnalysedItems& a, std::size_t first, std::size_t last,
               std::span<MeanSquareFit> out) {
  const std::size_t count = last - first;
  RowCache rows(memory, items, a, first, last);
  ItemSums sums(count);
  std::vector<std::uint64_t> words((count + 63) / 64), mask(words.size() * 64);
  patterns.Visit(0, patterns.size(), [&](std::size_t, const FitPattern& pattern) {
    if (pattern.Frequency == 0) return;
    const TermRow& row = rows.For(pattern.Measure);
    AnswerWords(a, pattern.Answers, first, last, words);
    for (std::size_t w = 0; w < words.size(); ++w) {
      BitMasks(words[w], std::min<std::size_t>(64, count - 64 * w), mask.data() + 64 * w);
    }
    const double weight = static_cast<double>(pattern.Frequency);
    sums.n += weight;
    AddTerms(count, weight, mask.data(), row.z2[0].data(), row.z2[1].data(), row.r2[0].data(),
             row.r2[1].data(), row.w.data(), row.outfit_var.data(), row.infit_var.data(),
             sums.z2.data(), sums.outfit_var.data(), sums.r2.data(), sums.w.data(),
             sums.infit_var.data());
  });
  for (std::size_t m = 0; m < count; ++m) {
    out[a.items[first + m]] = FinishFit(
        {sums.n, sums.z2[m], sums.outfit_var[m], sums.r2[m], sums.w[m], sums.infit_var[m]});
  }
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

void ComputeStandardFit(Workers& workers, MemoryBudget& memory, const FitPatternSource& patterns,
                        const FitItems& items, std::span<MeanSquareFit> item_fit,
                        std::span<MeanSquareFit> pattern_fit) {
  const AnalysedItems a = Analysed(items);
  const std::size_t k = a.items.size();
  // Each result is summed whole inside one range, so how the ranges fall
  // does not change it.
  const std::size_t cells = patterns.size() * k;
  if (!pattern_fit.empty()) {
    workers.For(patterns.size(), 4 * cells, [&](std::size_t begin, std::size_t end) {
      PatternRange(memory, patterns, items, a, begin, end, pattern_fit);
    });
  }
  if (!item_fit.empty()) {
    workers.For(k, 8 * cells, [&](std::size_t first, std::size_t last) {
      ItemRange(memory, patterns, items, a, first, last, item_fit);
    });
  }
}

}  // namespace prox
