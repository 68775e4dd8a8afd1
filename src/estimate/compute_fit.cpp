#include "estimate/compute_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/run.h"
#include "estimate/estimate_prox.h"
#include "base/parallel.h"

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

// The term of a right answer, (1 - P) / P, and of a wrong one, P / (1 - P),
// for item j and the subjects of analysed score a.
double RightTerm(const Run& run, std::uint32_t a, std::uint32_t j) {
  return Stored(std::exp(Real(run.Delta[j]) - run.Beta[a]));
}
double WrongTerm(const Run& run, std::uint32_t a, std::uint32_t j) {
  return Stored(std::exp(Real(run.Beta[a]) - run.Delta[j]));
}

// The terms depend on (a, j) only, so each pair's are computed once: a row
// per analysed score that some pattern has, right and wrong terms
// interleaved by item ([2j] and [2j + 1]).
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// The analysed scores that some pattern has, each once.
std::vector<std::uint32_t> PresentScores(const Run& run, const std::vector<std::uint32_t>& scores) {
  std::vector<bool> seen(std::size_t{run.ItemCount} + 1, false);
  std::vector<std::uint32_t> present;
  for (std::size_t i = 1; i < scores.size(); ++i) {
    if (!seen[scores[i]]) {
      seen[scores[i]] = true;
      present.push_back(scores[i]);
    }
  }
  return present;
}

std::vector<std::vector<double>> TermTable(const Run& run, const std::vector<std::uint32_t>& present) {
  std::vector<std::vector<double>> table(std::size_t{run.ItemCount} + 1);
  for (std::uint32_t a : present) table[a].resize(2 * (std::size_t{run.ItemCount} + 1));
  ParallelFor(present.size(), 4, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint32_t a = present[k];
      for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
        if (run.ItemActive[j] == 0) continue;
        table[a][2 * j] = RightTerm(run, a, j);
        table[a][2 * j + 1] = WrongTerm(run, a, j);
      }
    }
  });
  return table;
}

// Whether pattern `node` has item j wrong: 1 or 0, without a branch, since
// the answers are as good as random.
std::size_t Wrong(const PatternNode& node, std::uint32_t j) {
  return ~(node.Responses.words()[j / 64] >> (63 - j % 64)) & 1;
}

// PatternChi[i] for positions first..last, each a sum over the items in item
// order. Four patterns go through the items side by side, so that four such
// chains of additions advance together.
void PatternTotals(Run& run, const std::vector<const double*>& rows, std::size_t first,
                   std::size_t last) {
  constexpr std::size_t kBlock = 4;
  for (std::size_t i0 = first; i0 <= last; i0 += kBlock) {
    const std::size_t count = std::min(kBlock, last - i0 + 1);
    const PatternNode* nodes[kBlock];
    double total[kBlock];
    for (std::size_t p = 0; p < count; ++p) {
      nodes[p] = run.PatternList.Nth(i0 + p);
      total[p] = run.PatternChi[i0 + p];
    }
    for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
      if (run.ItemActive[j] == 0) continue;
      for (std::size_t p = 0; p < count; ++p) {
        total[p] = Stored(total[p] + Real(rows[i0 + p][2 * j + Wrong(*nodes[p], j)]));
      }
    }
    for (std::size_t p = 0; p < count; ++p) run.PatternChi[i0 + p] = total[p];
  }
}

// ItemChi[j] for items first..last, each a sum over the patterns in list
// order; the items of one pattern are independent of each other. The totals
// are kept apart from other threads' until the end.
void ItemTotals(Run& run, const std::vector<const double*>& rows, std::uint32_t first,
                std::uint32_t last) {
  std::vector<double> total(run.ItemChi.begin() + first, run.ItemChi.begin() + last + 1);
  std::size_t i = 0;
  for (const PatternNode& node : run.PatternList) {
    const double* row = rows[++i];
    for (std::uint32_t j = first; j <= last; ++j) {
      if (run.ItemActive[j] == 0) continue;
      total[j - first] = Stored(total[j - first] + Real(row[2 * j + Wrong(node, j)]));
    }
  }
  std::copy(total.begin(), total.end(), run.ItemChi.begin() + first);
}

// The plain form, for data whose table of terms would be too large (many
// items and many different scores): every term computed where it is used.
void DirectTotals(Run& run, const std::vector<std::uint32_t>& scores) {
  std::size_t i = 0;
  for (const PatternNode& node : run.PatternList) {
    ++i;
    for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
      if (run.ItemActive[j] == 0) continue;
      const double t = Wrong(node, j) ? WrongTerm(run, scores[i], j) : RightTerm(run, scores[i], j);
      run.ItemChi[j] = Stored(run.ItemChi[j] + Real(t));
      run.PatternChi[i] = Stored(run.PatternChi[i] + Real(t));
    }
  }
}

}  // namespace

void ComputeFit(Run& run) {
  if (run.NoEstimate != 0) return;
  const std::size_t n = run.PatternList.size();
  std::vector<std::uint32_t> scores(n + 1, 0);  // analysed score by list position
  std::size_t i = 0;
  for (const PatternNode& node : run.PatternList) scores[++i] = AnalysedScore(run, node);

  const std::vector<std::uint32_t> present = PresentScores(run, scores);
  const std::size_t row_bytes = 2 * (std::size_t{run.ItemCount} + 1) * sizeof(double);
  if (present.size() * row_bytes > kMaxTableBytes) {
    DirectTotals(run, scores);
  } else {
    const std::vector<std::vector<double>> table = TermTable(run, present);
    std::vector<const double*> rows(n + 1);
    for (std::size_t k = 1; k <= n; ++k) rows[k] = table[scores[k]].data();
    // Each total takes its terms in its own order (PatternChi by item,
    // ItemChi by list position), so patterns can be summed apart from each
    // other, and so can items.
    ParallelFor(n, 512, [&](std::size_t begin, std::size_t end) {
      PatternTotals(run, rows, begin + 1, end);
    });
    ParallelFor(run.ItemCount, 8, [&](std::size_t begin, std::size_t end) {
      ItemTotals(run, rows, static_cast<std::uint32_t>(begin + 1), static_cast<std::uint32_t>(end));
    });
  }
  if (!AllFinite(run.ItemChi) || !AllFinite(run.PatternChi)) run.NoEstimate = kNotFinite;
}

}  // namespace prox
