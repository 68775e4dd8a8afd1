#include "estimate/compute_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/run.h"
#include "estimate/estimate_prox.h"

namespace prox {
namespace {

using Real = long double;

double Stored(Real x) { return static_cast<double>(x); }

bool AllFinite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The two terms of item j for the subjects of analysed score a, (1 - P) / P
// for a right answer and P / (1 - P) for a wrong one. They depend on (a, j)
// only, so each pair's are computed once, when a pattern of score a first
// needs them.
class FitTerms {
 public:
  explicit FitTerms(const Run& run) : run_(run), rows_(run.ItemCount + 1) {}

  // Right and wrong terms of score a, interleaved by item: [2j] and [2j + 1].
  const std::vector<double>& Row(std::uint32_t a) {
    std::vector<double>& row = rows_[a];
    if (row.empty()) {
      row.assign(2 * (std::size_t{run_.ItemCount} + 1), 0.0);
      const Real beta = run_.Beta[a];
      for (std::uint32_t j = 1; j <= run_.ItemCount; ++j) {
        if (run_.ItemActive[j] == 0) continue;
        const Real delta = run_.Delta[j];
        row[2 * j] = Stored(std::exp(delta - beta));
        row[2 * j + 1] = Stored(std::exp(beta - delta));
      }
    }
    return row;
  }

 private:
  const Run& run_;
  std::vector<std::vector<double>> rows_;
};

}  // namespace

void ComputeFit(Run& run) {
  if (run.NoEstimate != 0) return;
  FitTerms terms(run);
  // Patterns go through the items in blocks of a few at a time, so that the
  // block's running totals, each a chain of additions that must keep its
  // order, advance side by side. Every total still receives its terms in
  // the same order: ItemChi[j] by list position, PatternChi[i] by item.
  constexpr std::size_t kBlock = 4;
  const std::size_t n = run.PatternList.size();
  for (std::size_t first = 1; first <= n; first += kBlock) {
    const std::size_t count = std::min(kBlock, n - first + 1);
    const double* rows[kBlock];
    const std::uint64_t* words[kBlock];
    double pattern_chi[kBlock];
    for (std::size_t p = 0; p < count; ++p) {
      const PatternNode& node = *run.PatternList.Nth(first + p);
      rows[p] = terms.Row(AnalysedScore(run, node)).data();
      words[p] = node.Responses.words().data();
      pattern_chi[p] = run.PatternChi[first + p];
    }
    for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
      if (run.ItemActive[j] == 0) continue;
      double item_chi = run.ItemChi[j];
      for (std::size_t p = 0; p < count; ++p) {
        // Bit j of the responses picks the right or the wrong term without a
        // branch: the answers are as good as random.
        const std::uint64_t wrong = ~(words[p][j / 64] >> (63 - j % 64)) & 1;
        const double t = rows[p][2 * j + wrong];
        item_chi = Stored(item_chi + Real(t));
        pattern_chi[p] = Stored(pattern_chi[p] + Real(t));
      }
      run.ItemChi[j] = item_chi;
    }
    for (std::size_t p = 0; p < count; ++p) run.PatternChi[first + p] = pattern_chi[p];
  }
  if (!AllFinite(run.ItemChi) || !AllFinite(run.PatternChi)) run.NoEstimate = kNotFinite;
}

}  // namespace prox
