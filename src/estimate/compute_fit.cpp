#include "estimate/compute_fit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/real.h"
#include "estimate/selected_sums.h"

namespace prox {
namespace {

// What every part of the computation reads: the patterns, the estimates,
// the items in the analysis in ascending order, whether they follow each
// other without a gap, and the analysed score of every list position.
struct FitInput {
  const PatternSet& set;
  const ProxEstimates& e;
  std::vector<std::uint32_t> items;
  bool consecutive = true;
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

// The terms depend on (a, j) only, and the list is in key order, so that
// neighbouring positions mostly share their analysed score: the list falls
// into runs of equal scores, one row of terms each (the right terms of the
// items, then the wrong ones). The list is taken a segment of runs at a
// time, with the rows of its runs computed once, on all threads, for both
// totals; a segment has as many runs as kSegmentBytes of rows hold, at
// least one.
constexpr std::size_t kSegmentBytes = std::size_t{4} << 20;

// The runs of positions first..last (1-based) of one analysed score.
struct Run {
  std::size_t first, last;
};

std::vector<Run> Runs(const FitInput& in) {
  std::vector<Run> runs;
  for (std::size_t i = 1; i < in.scores.size(); ++i) {
    if (runs.empty() || in.scores[i] != in.scores[i - 1]) runs.push_back({i, i});
    runs.back().last = i;
  }
  return runs;
}

// The rows of runs[first..last), charged to the memory budget.
class TermTable {
 public:
  TermTable(Workers& workers, MemoryBudget& memory, const FitInput& in,
            const std::vector<Run>& runs, std::size_t first, std::size_t last)
      : k_(in.items.size()),
        charge_(memory, 2 * sizeof(double) * k_ * (last - first)),
        terms_(2 * k_ * (last - first)) {
    // An exponential costs some hundred steps of the loops' unit.
    workers.For(last - first, 200 * terms_.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t r = begin; r < end; ++r) {
        const std::uint32_t a = in.scores[runs[first + r].first];
        double* row = &terms_[2 * k_ * r];
        for (std::size_t m = 0; m < k_; ++m) {
          row[m] = RightTerm(in.e, a, in.items[m]);
          row[k_ + m] = WrongTerm(in.e, a, in.items[m]);
        }
      }
    });
  }

  // The right terms of the r-th run of the segment; the wrong ones follow
  // after k.
  const double* Right(std::size_t r) const { return &terms_[2 * k_ * r]; }

 private:
  std::size_t k_;
  MemoryCharge charge_;
  std::vector<double> terms_;
};

// The node's answers to the items in.items[first..last), the m-th at bit
// 63 - m % 64 of out[m / 64 * stride] (1 for right); bits past the last are
// any.
void ItemBits(const FitInput& in, const PatternNode& node, std::size_t first, std::size_t last,
              std::uint64_t* out, std::size_t stride = 1) {
  const std::size_t words = (last - first + 63) / 64;
  if (in.consecutive) {
    for (std::size_t w = 0; w < words; ++w) {
      out[w * stride] = node.Responses.Bits64(in.items[first] + 64 * w);
    }
    return;
  }
  for (std::size_t w = 0; w < words; ++w) out[w * stride] = 0;
  for (std::size_t m = first; m < last; ++m) {
    out[(m - first) / 64 * stride] |= node.Responses.Bit(in.items[m]) << (63 - (m - first) % 64);
  }
}

// PatternChi[i] for the positions of nodes[0..count), all of one run, each
// a sum over the items in item order; kSelectedLanes go side by side, the
// places past `count` repeating the last node.
void BlockTotals(const FitInput& in, const double* right, const PatternNode* nodes,
                 std::size_t count, std::vector<std::uint64_t>& bits, double* totals) {
  const std::size_t k = in.items.size();
  for (std::size_t p = 0; p < kSelectedLanes; ++p) {
    ItemBits(in, nodes[std::min(p, count - 1)], 0, k, &bits[p], kSelectedLanes);
  }
  double all[kSelectedLanes] = {};
  AddSelectedColumns(right, right + k, bits.data(), k, all);
  std::copy(all, all + count, totals);
}

// PatternChi for positions first..last of the runs[segment..end) of the
// table, a block of one run at a time.
void PatternTotals(const FitInput& in, const std::vector<Run>& runs, std::size_t segment,
                   std::size_t end, const TermTable& table, std::size_t first, std::size_t last,
                   std::vector<double>& pattern_chi) {
  std::vector<std::uint64_t> bits(kSelectedLanes * ((in.items.size() + 63) / 64));
  PatternList::const_iterator node =
      std::next(in.set.PatternList.begin(), static_cast<std::ptrdiff_t>(first - 1));
  std::size_t r = static_cast<std::size_t>(
      std::partition_point(runs.begin() + segment, runs.begin() + end,
                           [&](const Run& run) { return run.last < first; }) -
      runs.begin());
  for (std::size_t i = first; i <= last; ++r) {
    const std::size_t run_last = std::min(last, runs[r].last);
    for (; i <= run_last;) {
      const std::size_t count = std::min(kSelectedLanes, run_last - i + 1);
      PatternNode nodes[kSelectedLanes];
      for (std::size_t p = 0; p < count; ++p, ++node) nodes[p] = *node;
      BlockTotals(in, table.Right(r - segment), nodes, count, bits, &pattern_chi[i]);
      i += count;
    }
  }
}

// The items in.items[first..last) of ItemChi, kept by the m of in.items in
// item_total, each a sum over the positions of runs[segment..end) in list
// order; the items of one pattern are independent of each other.
void ItemTotals(const FitInput& in, const std::vector<Run>& runs, std::size_t segment,
                std::size_t end, const TermTable& table, std::size_t first, std::size_t last,
                std::vector<double>& item_total) {
  const std::size_t k = in.items.size(), count = last - first;
  // The totals are kept apart from other threads' until the end.
  std::vector<double> total(item_total.begin() + first, item_total.begin() + last);
  // The answers of up to kBlockRows positions of a run are gathered, then
  // added in one call.
  constexpr std::size_t kBlockRows = 64;
  const std::size_t words = (count + 63) / 64;
  std::vector<std::uint64_t> bits(kBlockRows * words);
  PatternList::const_iterator node =
      std::next(in.set.PatternList.begin(), static_cast<std::ptrdiff_t>(runs[segment].first - 1));
  for (std::size_t r = segment; r < end; ++r) {
    const double* right = table.Right(r - segment);
    for (std::size_t i = runs[r].first; i <= runs[r].last;) {
      const std::size_t rows = std::min(kBlockRows, runs[r].last - i + 1);
      for (std::size_t row = 0; row < rows; ++row, ++node) {
        ItemBits(in, *node, first, last, &bits[row * words]);
      }
      AddSelectedRows(right + first, right + k + first, bits.data(), rows, count, total.data());
      i += rows;
    }
  }
  std::copy(total.begin(), total.end(), item_total.begin() + first);
}

}  // namespace

std::variant<FitStatistics, NoEstimate> ComputeFit(Workers& workers, MemoryBudget& memory,
                                                   const PatternSet& set,
                                                   const ProxEstimates& estimates) {
  FitInput in{set, estimates, {}, true, {0}};
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (estimates.Screening.IsActive(j)) in.items.push_back(j);
  }
  for (std::size_t m = 1; m < in.items.size(); ++m) {
    in.consecutive = in.consecutive && in.items[m] == in.items[m - 1] + 1;
  }
  for (const PatternNode& node : set.PatternList) {
    in.scores.push_back(estimates.Screening.AnalysedScore(node));
  }
  FitStatistics fit{std::vector<double>(std::size_t{set.ItemCount} + 1, 0.0),
                    std::vector<double>(set.PatternList.size() + 1, 0.0)};
  // Each total takes its terms in its own order (PatternChi by item,
  // ItemChi by list position), so patterns can be summed apart from each
  // other, and so can items, a segment after the other.
  const std::size_t k = in.items.size();
  const std::vector<Run> runs = Runs(in);
  const std::size_t segment_runs = std::max<std::size_t>(1, kSegmentBytes / (16 * k + 1));
  std::vector<double> item_total(k, 0.0);
  for (std::size_t segment = 0; segment < runs.size(); segment += segment_runs) {
    const std::size_t end = std::min(runs.size(), segment + segment_runs);
    const TermTable table(workers, memory, in, runs, segment, end);
    const std::size_t cells = (runs[end - 1].last - runs[segment].first + 1) * k;
    const std::size_t offset = runs[segment].first;
    workers.For(runs[end - 1].last - offset + 1, cells, [&](std::size_t begin, std::size_t stop) {
      PatternTotals(in, runs, segment, end, table, offset + begin, offset + stop - 1,
                    fit.PatternChi);
    });
    workers.For(k, cells, [&](std::size_t begin, std::size_t stop) {
      ItemTotals(in, runs, segment, end, table, begin, stop, item_total);
    });
  }
  for (std::size_t m = 0; m < k; ++m) fit.ItemChi[in.items[m]] = item_total[m];
  if (!AllFinite(fit.ItemChi) || !AllFinite(fit.PatternChi)) return NoEstimate::kNotFinite;
  return std::variant<FitStatistics, NoEstimate>(std::move(fit));
}

}  // namespace prox
