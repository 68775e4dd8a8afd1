#include "estimate/compute_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// The terms depend on (a, j) only, so each pair's are computed once: a row
// per analysed score that some pattern has, right and wrong terms
// interleaved by item ([2j] and [2j + 1]).
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// The analysed scores that some pattern has, each once.
std::vector<std::uint32_t> PresentScores(const FitInput& in) {
  std::vector<bool> seen(std::size_t{in.set.ItemCount} + 1, false);
  std::vector<std::uint32_t> present;
  for (std::size_t i = 1; i < in.scores.size(); ++i) {
    if (!seen[in.scores[i]]) {
      seen[in.scores[i]] = true;
      present.push_back(in.scores[i]);
    }
  }
  return present;
}

std::vector<std::vector<double>> TermTable(const FitInput& in,
                                           const std::vector<std::uint32_t>& present) {
  const std::size_t row_size = 2 * (std::size_t{in.set.ItemCount} + 1);
  std::vector<std::vector<double>> table(std::size_t{in.set.ItemCount} + 1);
  for (std::uint32_t a : present) table[a].resize(row_size);
  // An exponential is some tens of steps.
  ParallelFor(present.size(), 64 * present.size() * in.items.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint32_t a = present[k];
      for (std::uint32_t j : in.items) {
        table[a][2 * j] = RightTerm(in.e, a, j);
        table[a][2 * j + 1] = WrongTerm(in.e, a, j);
      }
    }
  });
  return table;
}

// PatternChi[i] for positions first..last, each a sum over the items in item
// order. Four patterns go through the items side by side, so that four such
// chains of additions advance together.
void PatternTotals(const FitInput& in, const std::vector<const double*>& rows, std::size_t first,
                   std::size_t last, std::vector<double>& pattern_chi) {
  constexpr std::size_t kBlock = 4;
  for (std::size_t i0 = first; i0 <= last; i0 += kBlock) {
    const std::size_t count = std::min(kBlock, last - i0 + 1);
    const PatternNode* nodes[kBlock];
    double total[kBlock];
    for (std::size_t p = 0; p < count; ++p) {
      nodes[p] = in.set.PatternList.Nth(i0 + p);
      total[p] = pattern_chi[i0 + p];
    }
    for (std::uint32_t j : in.items) {
      for (std::size_t p = 0; p < count; ++p) {
        total[p] = Stored(total[p] + Real(rows[i0 + p][2 * j + Wrong(*nodes[p], j)]));
      }
    }
    for (std::size_t p = 0; p < count; ++p) pattern_chi[i0 + p] = total[p];
  }
}

// ItemChi for the items in.items[first..last), each a sum over the patterns
// in list order; the items of one pattern are independent of each other.
// The totals are kept apart from other threads' until the end.
void ItemTotals(const FitInput& in, const std::vector<const double*>& rows, std::size_t first,
                std::size_t last, std::vector<double>& item_chi) {
  std::vector<double> total(last - first);
  for (std::size_t m = first; m < last; ++m) total[m - first] = item_chi[in.items[m]];
  std::size_t i = 0;
  for (const PatternNode& node : in.set.PatternList) {
    const double* row = rows[++i];
    for (std::size_t m = first; m < last; ++m) {
      const std::uint32_t j = in.items[m];
      total[m - first] = Stored(total[m - first] + Real(row[2 * j + Wrong(node, j)]));
    }
  }
  for (std::size_t m = first; m < last; ++m) item_chi[in.items[m]] = total[m - first];
}

// The plain form, for data whose table of terms would be too large (many
// items and many different scores): every term computed where it is used.
void DirectTotals(const FitInput& in, FitStatistics& fit) {
  std::size_t i = 0;
  for (const PatternNode& node : in.set.PatternList) {
    ++i;
    const std::uint32_t a = in.scores[i];
    for (std::uint32_t j : in.items) {
      const double t = Wrong(node, j) ? WrongTerm(in.e, a, j) : RightTerm(in.e, a, j);
      fit.ItemChi[j] = Stored(fit.ItemChi[j] + Real(t));
      fit.PatternChi[i] = Stored(fit.PatternChi[i] + Real(t));
    }
  }
}

void TableTotals(const FitInput& in, const std::vector<std::uint32_t>& present,
                 FitStatistics& fit) {
  const std::size_t n = in.set.PatternList.size();
  const std::vector<std::vector<double>> table = TermTable(in, present);
  std::vector<const double*> rows(n + 1);
  for (std::size_t k = 1; k <= n; ++k) rows[k] = table[in.scores[k]].data();
  // Each total takes its terms in its own order (PatternChi by item,
  // ItemChi by list position), so patterns can be summed apart from each
  // other, and so can items.
  ParallelFor(n, n * in.items.size(), [&](std::size_t begin, std::size_t end) {
    PatternTotals(in, rows, begin + 1, end, fit.PatternChi);
  });
  ParallelFor(in.items.size(), n * in.items.size(), [&](std::size_t begin, std::size_t end) {
    ItemTotals(in, rows, begin, end, fit.ItemChi);
  });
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
  const std::vector<std::uint32_t> present = PresentScores(in);
  const std::size_t row_bytes = 2 * (std::size_t{set.ItemCount} + 1) * sizeof(double);
  if (present.size() * row_bytes > kMaxTableBytes) {
    DirectTotals(in, fit);
  } else {
    TableTotals(in, present, fit);
  }
  if (!AllFinite(fit.ItemChi) || !AllFinite(fit.PatternChi)) return NoEstimate::kNotFinite;
  return std::variant<FitStatistics, NoEstimate>(std::move(fit));
}

}  // namespace prox
