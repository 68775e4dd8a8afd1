/*
 * Compares items scored in ordered categories between groups of subjects. Answers are first
 * counted by group, item and category, and those counts decide which items every group can
 * estimate. The items kept are then fitted by conditional maximum likelihood over all grouped
 * subjects and again within each group, which gives the likelihood ratio test. Finally the groups'
 * locations are copied to the items, tested and adjusted together. The order is fixed: the fits
 * need the list of items kept, and the item tests need the fits.
 */
#include "estimate/polytomous_dif.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/likelihood_ratio.h"
#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_likelihood.h"

namespace prox {
namespace {

// The items of the analysis and their categories.
struct Items {
  // The vectors run in parallel by position p in the analysis, whereas `numbers` holds the table's
  // own item numbers, which start at 1.
  std::vector<std::uint32_t> numbers;
  // `base` is the raw answer that counts as category 0, and `top` the highest category after
  // subtracting it.
  std::vector<std::uint8_t> base, top;
  std::vector<std::size_t> offset;  // item p's categories: offset[p] .. offset[p + 1] - 1
};

// An item with top t takes t + 1 cells, so tops 3 and 2 give offsets 0, 4, 7. The last offset is
// the total width; with no items it is 0.
Items ItemsOf(const PolytomousScreening& screening, const std::vector<std::uint32_t>& numbers) {
  Items items;
  items.offset.push_back(0);
  for (std::uint32_t j : numbers) {
    items.numbers.push_back(j);
    items.base.push_back(screening.Base[j]);
    items.top.push_back(screening.Top[j]);
    items.offset.push_back(items.offset.back() + screening.Top[j] + 1u);
  }
  return items;
}

// Every group's answers in each category of each item (group g's counts at
// g * width), the grouped subjects counted in pieces on the threads: whole
// numbers, which any order of adding gives alike.
std::vector<std::uint64_t> CategoryCounts(Workers& workers, const ResponseTable& table,
                                          const Items& items, const SubjectGroups& groups) {
  const std::size_t n = table.SubjectCount, k = items.numbers.size();
  const std::size_t width = items.offset[k], cells = width * groups.Count;
  // AnalysePolytomousDif works out its memory charge from the same piece size, so the two must
  // change together.
  constexpr std::size_t kPiece = 4096;
  const std::size_t pieces = (n + kPiece - 1) / kPiece;
  std::vector<std::vector<std::uint64_t>> counts(pieces);
  // Each piece writes only to its own vector, so the threads need no locks; the vectors are added
  // up after all of them finish.
  workers.ForEach(pieces, n * k, [&](std::size_t piece) {
    std::vector<std::uint64_t>& c = counts[piece];
    c.assign(cells, 0);
    for (std::size_t s = piece * kPiece; s < std::min(n, (piece + 1) * kPiece); ++s) {
      const std::uint32_t g = groups.Group[s];
      if (g == kNoGroup) continue;
      std::uint64_t* used = c.data() + g * width;
      for (std::size_t p = 0; p < k; ++p) {
        const std::uint8_t x = table.Answer(s, items.numbers[p]);
        // The raw answer less the base is the category: at offset 4 with base 1, answer 3 goes to
        // cell 6. This relies on base and top spanning the item's answers, as anything outside
        // them would land in another item's cells.
        if (x != kMissingAnswer) ++used[items.offset[p] + x - items.base[p]];
      }
    }
  });
  std::vector<std::uint64_t> total(cells, 0);
  for (const std::vector<std::uint64_t>& c : counts) {
    for (std::size_t x = 0; x < cells; ++x) total[x] += c[x];
  }
  return total;
}

// What the item is in a group, from the group's counts of its categories.
DifItemStatus StatusIn(RaschModel model, std::span<const std::uint64_t> count) {
  std::uint64_t answered = 0;
  bool lacks = false;
  for (std::uint64_t c : count) answered += c, lacks = lacks || c == 0;
  // Must come first: with no answers at all, the next test would also hold (0 == 0) and report all
  // wrong.
  if (answered == 0) return DifItemStatus::kNoAnswers;
  if (count.front() == answered) return DifItemStatus::kAllWrong;
  if (count.back() == answered) return DifItemStatus::kAllRight;
  // Under the rating scale a gap in the middle is allowed. Counts {3, 0, 4} are estimated here but
  // lack a category under partial credit.
  if (model == RaschModel::kRatingScale) lacks = count.front() == 0 || count.back() == 0;
  return lacks ? DifItemStatus::kNoCategory : DifItemStatus::kEstimated;
}

// The item's answers and status in every group; whether it is kept.
bool TakeCounts(RaschModel model, DifItem& item, std::span<const std::uint64_t> counts,
                std::size_t width, std::size_t offset, std::size_t categories) {
  bool kept = true;
  for (std::size_t g = 0; g < item.Groups.size(); ++g) {
    const std::span<const std::uint64_t> count = counts.subspan(g * width + offset, categories);
    DifItemGroup& cell = item.Groups[g];
    std::uint64_t answered = 0, sum = 0;
    // `sum` weights each count by its category: counts {2, 3, 4} give 9 answers and a sum of 0 + 3
    // + 8 = 11.
    for (std::size_t h = 0; h < categories; ++h) answered += count[h], sum += h * count[h];
    cell.Answered = static_cast<std::uint32_t>(answered);
    cell.Right = static_cast<std::uint32_t>(sum);
    cell.Status = StatusIn(model, count);
    kept = kept && cell.Status == DifItemStatus::kEstimated;
  }
  // A second pass is needed because a later group may rule out the item after earlier ones were
  // found fit. Groups with a reason of their own keep it.
  if (!kept) {
    for (DifItemGroup& cell : item.Groups) {
      if (cell.Status == DifItemStatus::kEstimated) cell.Status = DifItemStatus::kLeftOut;
    }
  }
  return kept;
}

// The whole's and the groups' fits over the items kept, and the LR test.
void FitGroups(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
               const ResponseTable& table, const PolytomousScreening& screening,
               const SubjectGroups& groups, DifAnalysis& out) {
  const std::vector<std::uint32_t>& kept = out.ItemsKept;
  // Conditioning on the total score leaves nothing to estimate with a single item, so the whole
  // and each group get the same reason and no fit is run.
  if (kept.size() < 2) {
    out.NoEstimate = CmlNoEstimate::kTooFewItems;
    for (DifGroup& group : out.Groups) group.Fit.NoEstimate = CmlNoEstimate::kTooFewItems;
    return;
  }
  const Items items = ItemsOf(screening, kept);
  std::uint64_t betas = 0;
  for (std::uint8_t t : items.top) betas += t;
  const std::uint64_t matrices = 6 + (table.Complete() ? 0 : kPolytomousBlocks);
  // Charged once and held until the function returns, since the fits run one after another. Tops 3
  // and 2 make 5 betas, so a complete table is charged 6 * 8 * 9 * 9 = 3888 bytes.
  const MemoryCharge charge(memory, matrices * sizeof(double) * (betas + 4) * (betas + 4));
  const std::size_t n = table.SubjectCount;
  std::vector<std::uint8_t> in_fit(n);
  for (std::size_t s = 0; s < n; ++s) {
    // Stricter than the counting, which takes in every grouped subject: the fits leave out those
    // the screening set aside.
    in_fit[s] = groups.Group[s] != kNoGroup && screening.SubjectStatus[s] == TableStatus::kAnalysed;
  }
  const PolytomousFitOver whole =
      EstimatePolytomousCmlOver(workers, meter, screening.Model, table, items.numbers, items.base,
                                items.top, in_fit, false, true);
  out.Whole = whole.Estimate;
  out.NoEstimate = whole.Estimate.NoEstimate;
  std::vector<GroupLikelihood> likelihoods;
  for (std::uint32_t g = 0; g < groups.Count; ++g) {
    // The groups split the whole's subjects without overlap. Each group's fit is handed the
    // whole's parameters, so the whole has to be fitted first.
    std::vector<std::uint8_t> in_group(n);
    for (std::size_t s = 0; s < n; ++s) in_group[s] = in_fit[s] && groups.Group[s] == g;
    const PolytomousFitOver fit =
        EstimatePolytomousCmlOver(workers, meter, screening.Model, table, items.numbers, items.base,
                                  items.top, in_group, true, true, whole.Eta);
    DifGroup& group = out.Groups[g];
    group.Fit = fit.Estimate;
    group.NoEstimateItem = fit.NoEstimateItem;
    // Keeps the first reason found, the whole's before any group's. The loop goes on, so the
    // remaining groups still get their fits.
    if (fit.Estimate.NoEstimate != CmlNoEstimate::kNone && out.NoEstimate == CmlNoEstimate::kNone) {
      out.NoEstimate = fit.Estimate.NoEstimate;
    }
    likelihoods.push_back({fit.Estimate.LogLikelihood, fit.Parameters});
  }
  // Needs the maximum of the whole and of every group. With log likelihoods -100 for the whole and
  // -48 and -49 for two groups, the statistic is 2 * (-97 + 100) = 6.
  if (out.NoEstimate == CmlNoEstimate::kNone) {
    out.Test = AndersenLikelihoodRatio(out.Whole.LogLikelihood, whole.Parameters, likelihoods);
  }
}

// The groups' locations of the q-th item kept, and its tests when every
// group has them.
void TakeEstimates(DifItem& item, std::size_t q, const std::vector<DifGroup>& groups) {
  bool all = true;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const CmlEstimate& fit = groups[g].Fit;
    DifItemGroup& cell = item.Groups[g];
    // No difficulties means the group's fit failed; the item then loses its estimated status in
    // that group only, and its tests are skipped.
    if (fit.Difficulty.empty()) {
      cell.Status = DifItemStatus::kNoEstimate;
      all = false;
    } else {
      // Indexed by q, the position among the items kept, and not by item number.
      cell.Difficulty = fit.Difficulty[q];
      cell.Se = fit.Se[q];
    }
  }
  if (all) TestDifItem(item);
}

}  // namespace

DifAnalysis AnalysePolytomousDif(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                                 const ResponseTable& table, const PolytomousScreening& screening,
                                 const SubjectGroups& groups) {
  const std::uint32_t g_count = groups.Count;
  std::vector<std::uint32_t> analysed;
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
    if (screening.ActiveItems.BitsIsSet(j)) analysed.push_back(j);
  }
  DifAnalysis out = DifAnalysisOfGroups(groups);
  const Items items = ItemsOf(screening, analysed);
  const std::size_t width = items.offset.back();
  // A piece's counts, every piece's and their sum.
  const std::uint64_t pieces = (std::uint64_t{table.SubjectCount} + 4095) / 4096;
  // Charged before the counting allocates. With 10000 subjects there are 3 pieces, so 4 arrays; a
  // width of 7 and 2 groups make 7 * 2 * 8 * 4 = 448 bytes.
  const MemoryCharge counting(memory, width * g_count * sizeof(std::uint64_t) * (pieces + 1));
  const std::vector<std::uint64_t> counts = CategoryCounts(workers, table, items, groups);
  out.Items.resize(table.ItemCount);
  // `p` advances through `analysed` in step with j, which works because that list is in ascending
  // order.
  for (std::uint32_t j = 1, p = 0; j <= table.ItemCount; ++j) {
    DifItem& item = out.Items[j - 1];
    item.Item = j;
    item.Groups.resize(g_count);
    // One contrast for each group but one, so g_count must not be 0 or the size would wrap.
    item.Focal.resize(g_count - 1);
    // The end is tested first so that analysed[p] is never read past it. Items outside the
    // analysis keep their entry, with only the number and the sizes set.
    if (p == analysed.size() || analysed[p] != j) continue;
    const bool kept = TakeCounts(screening.Model, item, counts, width, items.offset[p],
                                 items.top[p] + std::size_t{1});
    (kept ? out.ItemsKept : out.ItemsLeftOut).push_back(j);
    ++p;
  }
  FitGroups(workers, memory, meter, table, screening, groups, out);
  for (std::size_t q = 0; q < out.ItemsKept.size(); ++q) {
    TakeEstimates(out.Items[out.ItemsKept[q] - 1], q, out.Groups);
  }
  // Comes last because the adjustment is made across the items and needs all their tests in place.
  AdjustDifItems(out.Items, g_count);
  return out;
}

}  // namespace prox
