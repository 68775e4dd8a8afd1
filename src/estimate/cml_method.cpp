#include "estimate/cml_method.h"

#include <functional>
#include <limits>

#include "base/memory_budget.h"
#include "estimate/person_measures.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Which subjects count, by their analysed score on the items left.
using InGroup = std::function<bool(std::uint32_t)>;

// The items of `mask` in item order, and the position of each among them.
struct ItemSubset {
  const BitSet& mask;
  std::uint32_t k = 0;
  std::vector<std::uint32_t> position;  // by item number; meaningful for the items of mask
};

ItemSubset SubsetOf(const BitSet& mask) {
  ItemSubset subset{mask, 0, std::vector<std::uint32_t>(mask.max() + 1, 0)};
  for (std::size_t j = 1; j <= mask.max(); ++j) {
    if (mask.BitsIsSet(j)) subset.position[j] = subset.k++;
  }
  return subset;
}

struct Statistics {
  std::vector<std::uint32_t> totals;  // by position in the subset
  std::vector<std::uint32_t> counts;  // by score on the subset, 0 .. k
};

// The CML statistics over the subset's items of the subjects in the group.
Statistics StatisticsOf(const PatternSet& set, const ItemScreening& screening,
                        const ItemSubset& items, const InGroup& in_group) {
  Statistics s{std::vector<std::uint32_t>(items.k, 0),
               std::vector<std::uint32_t>(std::size_t{items.k} + 1, 0)};
  for (const PatternNode& node : set.PatternList) {
    if (!in_group(screening.AnalysedScore(node))) continue;
    const std::uint32_t r = node.Responses.BitsCountAnd(items.mask);
    s.counts[r] += node.Frequency;
    if (r == 0 || r == items.k) continue;
    node.Responses.ForEachSetBitAnd(
        items.mask, [&](std::size_t j) { s.totals[items.position[j]] += node.Frequency; });
  }
  const std::uint32_t all_right = set.AllRightCount;
  if (in_group(0)) s.counts[0] += set.SubjectCount - set.ValidCount - all_right;
  if (in_group(screening.ActiveItemCount)) s.counts[items.k] += all_right;
  return s;
}

CmlEstimate Fit(const PatternSet& set, const ItemScreening& screening, const ItemSubset& items,
                const InGroup& in_group, bool standard_errors) {
  const Statistics s = StatisticsOf(set, screening, items, in_group);
  return EstimateCml(s.totals, s.counts, {.standard_errors = standard_errors});
}

MethodEstimates EstimatesOf(const PatternSet& set, const ItemScreening& screening,
                            const CmlEstimate& whole) {
  MethodEstimates m;
  m.Difficulty.assign(std::size_t{set.ItemCount} + 1, kNoValue);
  m.DifficultySe.assign(std::size_t{set.ItemCount} + 1, kNoValue);
  std::size_t i = 0;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (!screening.IsActive(j)) continue;
    m.Difficulty[j] = whole.difficulty[i];
    m.DifficultySe[j] = whole.se[i];
    ++i;
  }
  const std::vector<ScoreMeasure> scores = MeasureScores(whole.difficulty);
  const std::size_t k = scores.size() - 1;
  for (std::size_t r = 0; r <= k; ++r) {
    const bool extreme = r == 0 || r == k;
    m.ScoreMeasure.push_back(extreme ? scores[r].wle : scores[r].ml);
    m.ScoreSe.push_back(extreme ? scores[r].wle_se : scores[r].ml_se);
    m.ScoreWle.push_back(scores[r].wle);
    m.ScoreWleSe.push_back(scores[r].wle_se);
  }
  return m;
}

// R's median of the analysed scores of every subject read.
double MedianScore(const PatternSet& set, const ItemScreening& screening) {
  const std::uint32_t k = screening.ActiveItemCount;
  std::vector<std::uint64_t> by_score(std::size_t{k} + 1, 0);
  for (const PatternNode& node : set.PatternList) {
    by_score[screening.AnalysedScore(node)] += node.Frequency;
  }
  const std::uint32_t all_right = set.AllRightCount;
  by_score[0] += set.SubjectCount - set.ValidCount - all_right;
  by_score[k] += all_right;
  // The score of the subject at 0-based rank `rank` in score order.
  const auto at = [&](std::uint64_t rank) {
    std::uint64_t below = 0;
    for (std::uint32_t r = 0; r < k; ++r) {
      below += by_score[r];
      if (rank < below) return static_cast<double>(r);
    }
    return static_cast<double>(k);
  };
  const std::uint64_t n = set.SubjectCount;
  return n % 2 == 1 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) / 2;
}

// Every item of the analysis that the group has neither all right nor all
// wrong, its extreme subjects counted; `size` gets the group's size.
BitSet ItemsVaryingIn(const PatternSet& set, const ItemScreening& screening,
                      const InGroup& in_group, std::uint64_t& size) {
  std::vector<std::uint64_t> right(std::size_t{set.ItemCount} + 1, 0);
  size = 0;
  for (const PatternNode& node : set.PatternList) {
    if (!in_group(screening.AnalysedScore(node))) continue;
    size += node.Frequency;
    node.Responses.ForEachSetBitAnd(screening.ActiveItems,
                                    [&](std::size_t j) { right[j] += node.Frequency; });
  }
  const std::uint32_t all_right = set.AllRightCount;
  if (in_group(0)) size += set.SubjectCount - set.ValidCount - all_right;
  if (in_group(screening.ActiveItemCount)) {
    size += all_right;
    for (std::uint32_t j = 1; j <= set.ItemCount; ++j) right[j] += all_right;
  }
  BitSet varying(set.ItemCount);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j) && right[j] != 0 && right[j] != size) varying.BitsSet(j);
  }
  return varying;
}

AndersenTest Andersen(const PatternSet& set, const ItemScreening& screening,
                      const CmlEstimate& whole) {
  AndersenTest t;
  t.Median = MedianScore(set, screening);
  const double median = t.Median;
  const InGroup low = [median](std::uint32_t a) { return a <= median; };
  const InGroup high = [median](std::uint32_t a) { return a > median; };
  const InGroup everyone = [](std::uint32_t) { return true; };
  const BitSet low_varying = ItemsVaryingIn(set, screening, low, t.Low);
  const BitSet high_varying = ItemsVaryingIn(set, screening, high, t.High);
  BitSet kept(set.ItemCount);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (!screening.IsActive(j)) continue;
    if (low_varying.BitsIsSet(j) && high_varying.BitsIsSet(j)) {
      kept.BitsSet(j);
    } else {
      t.ItemsLeftOut.push_back(j);
    }
  }
  const ItemSubset items = SubsetOf(kept);
  t.ItemsKept = items.k;
  if (items.k < 2) {
    t.NoEstimate = CmlNoEstimate::kTooFewItems;
    return t;
  }
  const CmlEstimate whole_kept =
      t.ItemsLeftOut.empty() ? whole : Fit(set, screening, items, everyone, false);
  const CmlEstimate l = Fit(set, screening, items, low, false);
  const CmlEstimate h = Fit(set, screening, items, high, false);
  for (const CmlEstimate* e : {&whole_kept, &l, &h}) {
    if (e->no_estimate != CmlNoEstimate::kNone) {
      t.NoEstimate = e->no_estimate;
      return t;
    }
  }
  t.LogLikelihoodWhole = whole_kept.log_likelihood;
  t.LogLikelihoodLow = l.log_likelihood;
  t.LogLikelihoodHigh = h.log_likelihood;
  const int parameters = static_cast<int>(items.k) - 1;
  const GroupLikelihood groups[] = {{l.log_likelihood, parameters}, {h.log_likelihood, parameters}};
  t.Test = AndersenLikelihoodRatio(whole_kept.log_likelihood, parameters, groups);
  return t;
}

}  // namespace

CmlMethod EstimateCmlMethod(const PatternSet& set, const ItemScreening& screening) {
  const std::uint64_t k = screening.ActiveItemCount;
  const MemoryCharge matrices(4 * sizeof(double) * k * k);
  CmlMethod m;
  const ItemSubset items = SubsetOf(screening.ActiveItems);
  m.Whole = Fit(
      set, screening, items, [](std::uint32_t) { return true; }, true);
  if (m.Whole.no_estimate != CmlNoEstimate::kNone) {
    const bool names_item = m.Whole.no_estimate == CmlNoEstimate::kItemNoneRight ||
                            m.Whole.no_estimate == CmlNoEstimate::kItemAllRight;
    for (std::uint32_t j = 1; names_item && j <= set.ItemCount; ++j) {
      if (screening.IsActive(j) && items.position[j] == m.Whole.item) m.NoEstimateItem = j;
    }
    return m;
  }
  m.Estimates = EstimatesOf(set, screening, m.Whole);
  m.LikelihoodRatio = Andersen(set, screening, m.Whole);
  return m;
}

}  // namespace prox
