#include "estimate/compute_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/real.h"

namespace prox {
namespace {

// What every part of the computation reads: the patterns, the estimates,
// the items in the analysis in ascending order and the analysed score of
// every list position.
struct FitInput {
  const PatternSet& set;
  const ProxEstimates& e;
  std::vector<std::uint32_t> items;
  std::vector<std::uint32_t> scores;
};

// The term of a right answer, (1 - P) / P, and of a wrong one, P / (1 - P),
// for item j and the subjects of analysed score a.
double RightTerm(const ProxEstimates& e, std::uint32_t a, std::uint32_t j) {
  return Stored(std::exp(Real(e.Delta[j]) - e.Beta[a]));
}
double WrongTerm(const ProxEstimates& e, std::uint32_t a, std::uint32_t j) {
  return Stored(std::exp(Real(e.Beta[a]) - e.Delta[j]));
}

// Whether pattern `node` has item j wrong: 1 or 0, without a branch, since
// the answers are as good as random.
std::size_t Wrong(const PatternNode& node, std::uint32_t j) { return node.Responses.Bit(j) ^ 1; }

// The terms depend on (a, j) only, and the list is in key order, so that
// neighbouring positions mostly share their analysed score: a walk through
// the list takes the positions a run of equal scores at a time, with one row
// of terms for the run, right and wrong interleaved ([2m] and [2m + 1] for
// the m-th of the items it covers). A row is all the memory a walk needs.
class TermRow {
 public:
  // The row for the items in.items[first..last), charged to the memory
  // budget (twice: a walk by item keeps its totals beside it).
  TermRow(const FitInput& in, std::size_t first, std::size_t last)
      : in_(in),
        first_(first),
        last_(last),
        charge_(4 * sizeof(double) * (last - first)),
        terms_(2 * (last - first)) {}

  // The terms of analysed score a, computed unless they are already there.
  const double* For(std::uint32_t a) {
    if (a != score_) {
      score_ = a;
      for (std::size_t m = first_; m < last_; ++m) {
        terms_[2 * (m - first_)] = RightTerm(in_.e, a, in_.items[m]);
        terms_[2 * (m - first_) + 1] = WrongTerm(in_.e, a, in_.items[m]);
      }
    }
    return terms_.data();
  }

 private:
  const FitInput& in_;
  std::size_t first_, last_;
  MemoryCharge charge_;
  std::vector<double> terms_;
  std::uint32_t score_ = ~std::uint32_t{0};
};

// The end of the run of positions from `first` on (at most `last`) that
// share its analysed score.
std::size_t RunEnd(const FitInput& in, std::size_t first, std::size_t last) {
  std::size_t end = first;
  while (end < last && in.scores[end + 1] == in.scores[first]) ++end;
  return end;
}

// PatternChi[i] for positions first..last of one analysed score, each a sum
// over the items in item order. Four patterns go through the items side by
// side, so that four such chains of additions advance together.
void RunTotals(const FitInput& in, const double* row, std::size_t first, std::size_t last,
               std::vector<double>& pattern_chi) {
  constexpr std::size_t kBlock = 4;
  for (std::size_t i0 = first; i0 <= last; i0 += kBlock) {
    const std::size_t count = std::min(kBlock, last - i0 + 1);
    PatternNode nodes[kBlock];
    double total[kBlock];
    for (std::size_t p = 0; p < count; ++p) {
      nodes[p] = *in.set.PatternList.Nth(i0 + p);
      total[p] = pattern_chi[i0 + p];
    }
    for (std::size_t m = 0; m < in.items.size(); ++m) {
      const std::uint32_t j = in.items[m];
      for (std::size_t p = 0; p < count; ++p) {
        total[p] = Stored(total[p] + Real(row[2 * m + Wrong(nodes[p], j)]));
      }
    }
    for (std::size_t p = 0; p < count; ++p) pattern_chi[i0 + p] = total[p];
  }
}

// PatternChi for positions first..last, run by run.
void PatternTotals(const FitInput& in, std::size_t first, std::size_t last,
                   std::vector<double>& pattern_chi) {
  TermRow row(in, 0, in.items.size());
  for (std::size_t i = first; i <= last;) {
    const std::size_t end = RunEnd(in, i, last);
    RunTotals(in, row.For(in.scores[i]), i, end, pattern_chi);
    i = end + 1;
  }
}

// ItemChi for the items in.items[first..last), each a sum over the patterns
// in list order; the items of one pattern are independent of each other.
// The totals are kept apart from other threads' until the end.
void ItemTotals(const FitInput& in, std::size_t first, std::size_t last,
                std::vector<double>& item_chi) {
  std::vector<double> total(last - first);
  for (std::size_t m = first; m < last; ++m) total[m - first] = item_chi[in.items[m]];
  TermRow terms(in, first, last);
  std::size_t i = 0;
  for (const PatternNode& node : in.set.PatternList) {
    const double* row = terms.For(in.scores[++i]);
    for (std::size_t m = first; m < last; ++m) {
      const std::uint32_t j = in.items[m];
      total[m - first] = Stored(total[m - first] + Real(row[2 * (m - first) + Wrong(node, j)]));
    }
  }
  for (std::size_t m = first; m < last; ++m) item_chi[in.items[m]] = total[m - first];
}

}  // namespace

std::variant<FitStatistics, NoEstimate> ComputeFit(const PatternSet& set,
                                                   const ProxEstimates& estimates) {
  FitInput in{set, estimates, {}, {0}};
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (estimates.Screening.IsActive(j)) in.items.push_back(j);
  }
  for (const PatternNode& node : set.PatternList) {
    in.scores.push_back(estimates.Screening.AnalysedScore(node));
  }
  FitStatistics fit{std::vector<double>(std::size_t{set.ItemCount} + 1, 0.0),
                    std::vector<double>(set.PatternList.size() + 1, 0.0)};
  // Each total takes its terms in its own order (PatternChi by item,
  // ItemChi by list position), so patterns can be summed apart from each
  // other, and so can items.
  const std::size_t n = set.PatternList.size();
  const std::size_t cells = n * in.items.size();
  ParallelFor(n, cells, [&](std::size_t begin, std::size_t end) {
    PatternTotals(in, begin + 1, end, fit.PatternChi);
  });
  ParallelFor(in.items.size(), cells,
              [&](std::size_t begin, std::size_t end) { ItemTotals(in, begin, end, fit.ItemChi); });
  if (!AllFinite(fit.ItemChi) || !AllFinite(fit.PatternChi)) return NoEstimate::kNotFinite;
  return std::variant<FitStatistics, NoEstimate>(std::move(fit));
}

}  // namespace prox
