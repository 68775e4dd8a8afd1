/*
 * Compares how hard each item is for different groups of subjects, by conditional maximum
 * likelihood fits and by Mantel-Haenszel tests. AnalyseDif first counts answers by stratum and
 * group, and those counts decide which items are kept. The kept items are then fitted in the whole
 * and in each group, the fits yield contrasts and tests per item, and Holm's adjustment comes last
 * because it needs the p-values of all the items. Item numbers are 1-based, while positions in the
 * lists of analysed or kept items are 0-based, so much of the code translates between the two.
 */
#include "estimate/dif_groups.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/chi_square_distribution.h"
#include "estimate/holm.h"
#include "estimate/table_cml.h"

namespace prox {
namespace {

// Each grouped subject's stratum: its score and its number of answers on
// the items of the analysis, numbered in the order of those pairs.
struct Strata {
  std::vector<std::uint32_t> Of;  // by subject; unused for a subject without a group
  std::uint32_t Count = 0;
};

Strata StrataOf(const ResponseTable& table, std::span<const std::uint32_t> items,
                const SubjectGroups& groups) {
  const std::size_t n = table.SubjectCount, k = items.size();
  std::vector<std::uint32_t> pair(n, 0);
  // Answered and right both lie in 0 .. k, so a pair has (k + 1)^2 possible codes. With k = 3, two
  // answers of which one is right give 2 * 4 + 1 = 9.
  std::vector<std::uint32_t> number((k + 1) * (k + 1), 0);
  for (std::size_t s = 0; s < n; ++s) {
    if (groups.Group[s] == kNoGroup) continue;
    const std::uint8_t* row = &table.Answers[s * table.ItemCount];
    std::uint32_t answered = 0, right = 0;
    for (std::uint32_t j : items) {
      answered += row[j - 1] != kMissingAnswer;
      right += row[j - 1] == 1;
    }
    pair[s] = static_cast<std::uint32_t>(answered * (k + 1) + right);
    number[pair[s]] = 1;
  }
  Strata strata;
  // Turns the marks into consecutive numbers in ascending order of code: marks at 5, 9 and 10
  // become 0, 1 and 2. Unused codes get 0 as well, which does no harm to grouped subjects, whose
  // codes are all marked.
  for (std::uint32_t& x : number) x = x != 0 ? strata.Count++ : 0;
  strata.Of.resize(n);
  // A subject without a group still has code 0 here, so its number means nothing; CountBlock skips
  // such subjects before reading it.
  for (std::size_t s = 0; s < n; ++s) strata.Of[s] = number[pair[s]];
  return strata;
}

// One item's answers by group, and the Mantel-Haenszel tests of its focal
// groups against the reference group.
struct ItemCounts {
  std::vector<std::uint32_t> answered, right;  // by group
  std::vector<MantelHaenszel> focal;           // entry g - 1
};

// An item's counts from its cells (by stratum and group: right, wrong).
ItemCounts CountsOf(std::span<const std::uint32_t> cells, std::uint32_t g_count,
                    std::uint32_t strata) {
  ItemCounts c;
  c.answered.assign(g_count, 0);
  c.right.assign(g_count, 0);
  for (std::size_t t = 0; t < strata; ++t) {
    for (std::uint32_t g = 0; g < g_count; ++g) {
      const std::uint32_t* cell = &cells[(t * g_count + g) * 2];
      c.right[g] += cell[0];
      c.answered[g] += cell[0] + cell[1];
    }
  }
  // One buffer serves all the focal groups, since each pass overwrites every stratum's entry.
  std::vector<MantelHaenszelStratum> table_of(strata);
  for (std::uint32_t g = 1; g < g_count; ++g) {
    for (std::size_t t = 0; t < strata; ++t) {
      const std::uint32_t* reference = &cells[(t * g_count) * 2];
      const std::uint32_t* focal = &cells[(t * g_count + g) * 2];
      table_of[t] = {reference[0], reference[1], focal[0], focal[1]};
    }
    // Groups are taken in order from 1, which is what puts group g at entry g - 1.
    c.focal.push_back(MantelHaenszelTest(table_of));
  }
  return c;
}

// The counts of the items items[begin .. end), in one pass over the rows
// (a row's answers to neighbouring items share its cache lines).
void CountBlock(const ResponseTable& table, std::span<const std::uint32_t> items, std::size_t begin,
                std::size_t end, const SubjectGroups& groups, const Strata& strata,
                std::vector<ItemCounts>& counts) {
  const std::uint32_t g_count = groups.Count;
  const std::size_t per_item = std::size_t{strata.Count} * g_count * 2;
  std::vector<std::uint32_t> cells(per_item * (end - begin), 0);
  for (std::size_t s = 0; s < table.SubjectCount; ++s) {
    const std::uint32_t g = groups.Group[s];
    if (g == kNoGroup) continue;
    const std::uint8_t* row = &table.Answers[s * table.ItemCount];
    // The offset of the subject's cell pair within any one item's cells, the same for the whole
    // row. With 2 groups, stratum 3 and group 1 give (3 * 2 + 1) * 2 = 14: right answers are
    // counted at 14, wrong ones at 15.
    const std::size_t at = (std::size_t{strata.Of[s]} * g_count + g) * 2;
    for (std::size_t p = begin; p < end; ++p) {
      const std::uint8_t x = row[items[p] - 1];
      if (x != kMissingAnswer) ++cells[(p - begin) * per_item + at + (x == 1 ? 0 : 1)];
    }
  }
  // Each block writes only its own items' entries of counts, so blocks running at once do not
  // touch the same element.
  for (std::size_t p = begin; p < end; ++p) {
    counts[p] =
        CountsOf(std::span(cells).subspan((p - begin) * per_item, per_item), g_count, strata.Count);
  }
}

DifItemStatus StatusIn(const ItemCounts& c, std::uint32_t g) {
  // This test has to come first: with no answers, right equals answered at 0 and the item would
  // pass for all right.
  if (c.answered[g] == 0) return DifItemStatus::kNoAnswers;
  if (c.right[g] == c.answered[g]) return DifItemStatus::kAllRight;
  if (c.right[g] == 0) return DifItemStatus::kAllWrong;
  return DifItemStatus::kEstimated;
}

// Equals 2 (1 - Phi(|z|)), about 0.05 at z = 1.96. Using erfc keeps small tail values that
// subtracting from 1 would round to 0.
double TwoSidedNormal(double z) { return std::erfc(std::abs(z) / std::sqrt(2.0)); }

// The test of equal difficulty in every group of an item estimated in all.
void TestEqual(DifItem& item) {
  const std::size_t g_count = item.Groups.size();
  item.Df = static_cast<int>(g_count) - 1;
  // With two groups the weighted sum below reduces to z squared, so the contrast already computed
  // is reused. Difficulties 0.2 and 0.8 with both Se 0.3 give z^2 = 0.36 / 0.18 = 2; the general
  // route has mean 0.5 and deviations of -1 and 1 standard errors, also 2.
  if (g_count == 2) {
    item.ChiSquare = item.Focal[0].Z * item.Focal[0].Z;
    item.P = item.Focal[0].P;
    return;
  }
  double w_sum = 0, wd_sum = 0;
  for (const DifItemGroup& g : item.Groups) {
    const double w = 1 / (g.Se * g.Se);
    w_sum += w, wd_sum += w * g.Difficulty;
  }
  const double mean = wd_sum / w_sum;
  double chi = 0;
  for (const DifItemGroup& g : item.Groups) {
    const double e = (g.Difficulty - mean) / g.Se;
    chi += e * e;
  }
  item.ChiSquare = chi;
  item.P = ChiSquareUpperTail(item.Df, chi);
}

void Contrast(DifItem& item) {
  const DifItemGroup& reference = item.Groups[0];
  for (std::size_t g = 1; g < item.Groups.size(); ++g) {
    DifContrast& c = item.Focal[g - 1];
    const DifItemGroup& focal = item.Groups[g];
    c.Contrast = focal.Difficulty - reference.Difficulty;
    c.Se = std::sqrt(focal.Se * focal.Se + reference.Se * reference.Se);
    c.Z = c.Contrast / c.Se;
    c.P = TwoSidedNormal(c.Z);
  }
}

// The whole's and the groups' fits over the items kept, and the LR test.
void FitGroups(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
               const ResponseTable& table, const TableScreening& screening,
               const SubjectGroups& groups, DifAnalysis& out) {
  const std::vector<std::uint32_t>& kept = out.ItemsKept;
  // With a single item the raw score fixes the answer, so the conditional likelihood says nothing
  // about difficulty. Every group gets the reason too, not just the analysis.
  if (kept.size() < 2) {
    out.NoEstimate = CmlNoEstimate::kTooFewItems;
    for (DifGroup& group : out.Groups) group.Fit.NoEstimate = CmlNoEstimate::kTooFewItems;
    return;
  }
  const std::uint64_t k = kept.size();
  const MemoryCharge matrices(memory, 6 * sizeof(double) * (k + 4) * (k + 4));
  const std::size_t n = table.SubjectCount;
  std::vector<std::uint8_t> in_fit(n);
  for (std::size_t s = 0; s < n; ++s) {
    // Stricter than the counting, which takes every grouped subject: the fits also need the
    // screening to have marked the subject as analysed.
    in_fit[s] = groups.Group[s] != kNoGroup && screening.SubjectStatus[s] == TableStatus::kAnalysed;
  }
  out.Whole = EstimateTableCmlOver(workers, meter, table, kept, in_fit, false);
  if (out.Whole.NoEstimate != CmlNoEstimate::kNone) out.NoEstimate = out.Whole.NoEstimate;
  // The difficulties sum to 0, which leaves k - 1 of them free.
  const int parameters = static_cast<int>(k) - 1;
  std::vector<GroupLikelihood> likelihoods;
  // The groups are fitted even when the whole has no estimate, so each one reports its own result
  // or reason.
  for (std::uint32_t g = 0; g < groups.Count; ++g) {
    std::vector<std::uint8_t> in_group(n);
    for (std::size_t s = 0; s < n; ++s) in_group[s] = in_fit[s] && groups.Group[s] == g;
    DifGroup& group = out.Groups[g];
    group.Fit =
        EstimateTableCmlOver(workers, meter, table, kept, in_group, true, out.Whole.Difficulty);
    const CmlNoEstimate reason = group.Fit.NoEstimate;
    // A kept item varied among all the group's subjects, but it can still be all right or all
    // wrong among the fewer subjects of the fit. Fit.Item is a position in kept, hence the
    // translation to an item number.
    if (reason == CmlNoEstimate::kItemNoneRight || reason == CmlNoEstimate::kItemAllRight) {
      group.NoEstimateItem = kept[group.Fit.Item];
    }
    // Only the first failure is recorded, the whole's before any group's.
    if (reason != CmlNoEstimate::kNone && out.NoEstimate == CmlNoEstimate::kNone) {
      out.NoEstimate = reason;
    }
    likelihoods.push_back({group.Fit.LogLikelihood, parameters});
  }
  // A group without an estimate has also been pushed to likelihoods, so the test must wait for
  // this check. With 3 groups and 10 items kept, it has 3 * 9 - 9 = 18 degrees of freedom.
  if (out.NoEstimate == CmlNoEstimate::kNone) {
    out.Test = AndersenLikelihoodRatio(out.Whole.LogLikelihood, parameters, likelihoods);
  }
}

// Every item's counts by group and its Mantel-Haenszel tests, blocks of the
// items of the analysis counted on the threads at once, each item its own
// sums.
std::vector<ItemCounts> CountItems(Workers& workers, MemoryBudget& memory,
                                   const ResponseTable& table, std::span<const std::uint32_t> items,
                                   const SubjectGroups& groups) {
  // The strata: a number by pair of score and answers, and one by subject.
  const std::uint64_t pairs = (std::uint64_t{items.size()} + 1) * (items.size() + 1);
  // Covers the table of codes and the two arrays with an entry per subject, pair and Strata::Of.
  const MemoryCharge numbering(
      memory, (pairs + 2 * std::uint64_t{table.SubjectCount}) * sizeof(std::uint32_t));
  const Strata strata = StrataOf(table, items, groups);
  // Blocks of up to 16 items whose cells take at most about 4 MB; the
  // block size depends on the data alone.
  const std::uint64_t per_item = std::uint64_t{strata.Count} * groups.Count * 2;
  const std::size_t block = static_cast<std::size_t>(
      std::clamp<std::uint64_t>((std::uint64_t{1} << 20) / per_item, 1, 16));
  // Rounds up, so the last block may be short: 40 items in blocks of 16 make 3 blocks, the last of
  // 8 items.
  const std::size_t blocks = (items.size() + block - 1) / block;
  const MemoryCharge cells(memory, per_item * block * sizeof(std::uint32_t) *
                                       std::min<std::size_t>(workers.Limit(), blocks));
  std::vector<ItemCounts> counts(items.size());
  workers.ForEach(blocks, items.size() * table.SubjectCount, [&](std::size_t b) {
    CountBlock(table, items, b * block, std::min(items.size(), (b + 1) * block), groups, strata,
               counts);
  });
  return counts;
}

// An item of the analysis with its counts: its status in each group, its
// Mantel-Haenszel tests; whether it is kept for the fits.
bool TakeCounts(DifItem& item, const ItemCounts& counts) {
  const std::size_t g_count = item.Groups.size();
  bool varies = true;
  for (std::uint32_t g = 0; g < g_count; ++g) {
    DifItemGroup& cell = item.Groups[g];
    cell.Answered = counts.answered[g], cell.Right = counts.right[g];
    cell.Status = StatusIn(counts, g);
    // One group in which the item does not vary is enough to drop it from all the fits, because
    // the whole and the groups must be fitted over the same items for the likelihoods to be
    // comparable.
    varies = varies && cell.Status == DifItemStatus::kEstimated;
  }
  // Done before the item's fate is settled, so items left out of the fits still carry their
  // Mantel-Haenszel tests.
  for (std::size_t g = 1; g < g_count; ++g) item.Focal[g - 1].Mh = counts.focal[g - 1];
  if (!varies) {
    // Groups that caused the exclusion keep their own reason and only the others are relabelled:
    // estimated and all right become left out and all right.
    for (DifItemGroup& cell : item.Groups) {
      if (cell.Status == DifItemStatus::kEstimated) cell.Status = DifItemStatus::kLeftOut;
    }
  }
  return varies;
}

// The groups' estimates of the q-th item kept, and its tests when every
// group has them.
void TakeEstimates(DifItem& item, std::size_t q, const std::vector<DifGroup>& groups) {
  bool all = true;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const CmlEstimate& fit = groups[g].Fit;
    DifItemGroup& cell = item.Groups[g];
    // An empty Difficulty is the sign of a failed fit. The remaining groups still get their
    // estimates, but the item's contrasts and equality test stay NaN.
    if (fit.Difficulty.empty()) {
      cell.Status = DifItemStatus::kNoEstimate;
      all = false;
    } else {
      cell.Difficulty = fit.Difficulty[q];
      cell.Se = fit.Se[q];
    }
  }
  if (!all) return;
  TestDifItem(item);
}

}  // namespace

DifAnalysis DifAnalysisOfGroups(const SubjectGroups& groups) {
  DifAnalysis out;
  // The statistic and p-value start as NaN and stay so unless FitGroups reaches the likelihood
  // ratio test.
  out.Test = {kNoValue, 0, kNoValue};
  out.Groups.resize(groups.Count);
  for (std::uint32_t g : groups.Group) {
    if (g == kNoGroup) {
      ++out.Ungrouped;
    } else {
      ++out.Groups[g].Subjects;
    }
  }
  return out;
}

DifAnalysis AnalyseDif(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                       const ResponseTable& table, const TableScreening& screening,
                       const SubjectGroups& groups) {
  const std::uint32_t g_count = groups.Count;
  std::vector<std::uint32_t> items;
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
    if (screening.ActiveItems.BitsIsSet(j)) items.push_back(j);
  }
  DifAnalysis out = DifAnalysisOfGroups(groups);
  const std::vector<ItemCounts> counts = CountItems(workers, memory, table, items, groups);
  out.Items.resize(table.ItemCount);
  // Walks the table and the analysed items in step, which works because items was filled in
  // ascending order. The end check on p must precede the read of items[p]. Items outside the
  // analysis keep kNotAnalysed and NaN tests, with Groups and Focal already sized for the later
  // loops.
  for (std::uint32_t j = 1, p = 0; j <= table.ItemCount; ++j) {
    DifItem& item = out.Items[j - 1];
    item.Item = j;
    item.Groups.resize(g_count);
    item.Focal.resize(g_count - 1);
    if (p == items.size() || items[p] != j) continue;
    (TakeCounts(item, counts[p++]) ? out.ItemsKept : out.ItemsLeftOut).push_back(j);
  }
  FitGroups(workers, memory, meter, table, screening, groups, out);
  // The position q in ItemsKept is also the index into every fit's Difficulty and Se.
  for (std::size_t q = 0; q < out.ItemsKept.size(); ++q) {
    TakeEstimates(out.Items[out.ItemsKept[q] - 1], q, out.Groups);
  }
  AdjustDifItems(out.Items, g_count);
  return out;
}

void TestDifItem(DifItem& item) {
  // Contrast must run first, because with two groups TestEqual copies from Focal[0].
  Contrast(item);
  TestEqual(item);
}

void AdjustDifItems(std::vector<DifItem>& items, std::uint32_t g_count) {
  std::vector<double> p(items.size());
  for (std::uint32_t g = 1; g < g_count; ++g) {
    // Each focal group forms a family of its own, so its adjustment does not depend on how many
    // other groups there are. Focal must be sized for every item, analysed or not.
    for (std::size_t i = 0; i < items.size(); ++i) p[i] = items[i].Focal[g - 1].P;
    const std::vector<double> adjusted = HolmAdjusted(p);
    for (std::size_t i = 0; i < items.size(); ++i) items[i].Focal[g - 1].HolmP = adjusted[i];
  }
  // The equality tests are one more family. With two groups their p-values are those of the only
  // focal group, so both adjustments agree.
  for (std::size_t i = 0; i < items.size(); ++i) p[i] = items[i].P;
  const std::vector<double> adjusted = HolmAdjusted(p);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].HolmP = adjusted[i];
}

}  // namespace prox
