#include "estimate/cml_method.h"

#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/conditional_likelihood.h"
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

// Every subject read by analysed score 0 .. k, those set aside counted at 0
// or k.
std::vector<std::uint32_t> ScoreCounts(const PatternSet& set, const ItemScreening& screening) {
  const std::uint32_t k = screening.ActiveItemCount;
  std::vector<std::uint32_t> by_score(std::size_t{k} + 1, 0);
  for (const PatternNode& node : set.PatternList) {
    by_score[screening.AnalysedScore(node)] += node.Frequency;
  }
  const std::uint32_t all_right = set.AllRightCount;
  by_score[0] += set.SubjectCount - set.ValidCount - all_right;
  by_score[k] += all_right;
  return by_score;
}

// The statistics of every subject over the items of the analysis, from the
// screening's item scores: those count every valid subject, and a subject
// with all k right adds one to each.
Statistics WholeStatistics(const PatternSet& set, const ItemScreening& screening,
                           std::vector<std::uint32_t> by_score) {
  const std::uint32_t k = screening.ActiveItemCount;
  const std::uint32_t all_right_valid = by_score[k] - set.AllRightCount;
  Statistics s{{}, std::move(by_score)};
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j)) s.totals.push_back(screening.ItemScore[j] - all_right_valid);
  }
  return s;
}

// The item totals, over the items of the analysis, of the subjects whose
// analysed score is 1 .. k-1 and at most `median`. Whole numbers: the
// patterns are counted in pieces on several threads and the pieces added.
std::vector<std::uint32_t> LowTotals(Workers& workers, const PatternSet& set,
                                     const ItemScreening& screening, double median) {
  const std::uint32_t k = screening.ActiveItemCount;
  const std::vector<std::uint32_t> position = SubsetOf(screening.ActiveItems).position;
  const std::size_t n = set.PatternList.size();
  const std::size_t pieces = workers.Shares(n, n * (std::size_t{set.ItemCount} / 16 + k / 4 + 1));
  std::vector<std::vector<std::uint32_t>> piece(pieces, std::vector<std::uint32_t>(k, 0));
  workers.For(pieces, n * (std::size_t{set.ItemCount} / 16 + k / 4 + 1),
              [&](std::size_t begin, std::size_t end) {
                for (std::size_t t = begin; t < end; ++t) {
                  std::vector<std::uint32_t>& totals = piece[t];
                  for (std::size_t i = t * n / pieces + 1; i <= (t + 1) * n / pieces; ++i) {
                    const PatternNode node = *set.PatternList.Nth(i);
                    const std::uint32_t a = screening.AnalysedScore(node);
                    if (a == 0 || a == k || a > median) continue;
                    node.Responses.ForEachSetBitAnd(screening.ActiveItems, [&](std::size_t j) {
                      totals[position[j]] += node.Frequency;
                    });
                  }
                }
              });
  std::vector<std::uint32_t> totals(k, 0);
  for (const std::vector<std::uint32_t>& p : piece) {
    for (std::uint32_t i = 0; i < k; ++i) totals[i] += p[i];
  }
  return totals;
}

MethodEstimates EstimatesOf(Workers& workers, const PatternSet& set, const ItemScreening& screening,
                            const CmlEstimate& whole) {
  MethodEstimates m;
  m.Difficulty.assign(std::size_t{set.ItemCount} + 1, kNoValue);
  m.DifficultySe.assign(std::size_t{set.ItemCount} + 1, kNoValue);
  std::size_t i = 0;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (!screening.IsActive(j)) continue;
    m.Difficulty[j] = whole.Difficulty[i];
    m.DifficultySe[j] = whole.Se[i];
    ++i;
  }
  const std::vector<ScoreMeasure> scores = MeasureScores(workers, whole.Difficulty);
  const std::size_t k = scores.size() - 1;
  for (std::size_t r = 0; r <= k; ++r) {
    const bool extreme = r == 0 || r == k;
    m.ScoreMeasure.push_back(extreme ? scores[r].Wle : scores[r].Ml);
    m.ScoreSe.push_back(extreme ? scores[r].WleSe : scores[r].MlSe);
    m.ScoreWle.push_back(scores[r].Wle);
    m.ScoreWleSe.push_back(scores[r].WleSe);
  }
  return m;
}

// R's median of the analysed scores of every subject read, from their
// numbers by score.
double MedianScore(const std::vector<std::uint32_t>& by_score, std::uint64_t n) {
  const std::size_t k = by_score.size() - 1;
  // The score of the subject at 0-based rank `rank` in score order.
  const auto at = [&](std::uint64_t rank) {
    std::uint64_t below = 0;
    for (std::size_t r = 0; r < k; ++r) {
      below += by_score[r];
      if (rank < below) return static_cast<double>(r);
    }
    return static_cast<double>(k);
  };
  return n % 2 == 1 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) / 2;
}

// The statistics of the groups of the test over the items of the analysis:
// the low group's totals counted, the high group's the rest of the whole.
struct Groups {
  Statistics low, high;
};

Groups SplitAt(Workers& workers, const PatternSet& set, const ItemScreening& screening,
               const Statistics& whole, double median) {
  const std::size_t k = whole.totals.size();
  Groups g{{LowTotals(workers, set, screening, median), std::vector<std::uint32_t>(k + 1, 0)},
           {std::vector<std::uint32_t>(k, 0), std::vector<std::uint32_t>(k + 1, 0)}};
  for (std::size_t i = 0; i < k; ++i) g.high.totals[i] = whole.totals[i] - g.low.totals[i];
  for (std::size_t a = 0; a <= k; ++a) (a <= median ? g.low : g.high).counts[a] = whole.counts[a];
  return g;
}

std::uint64_t SizeOf(const Statistics& group) {
  std::uint64_t n = 0;
  for (std::uint32_t c : group.counts) n += c;
  return n;
}

// An item of the analysis that the group has neither all right nor all
// wrong, its extreme subjects counted (those with all k right are right on
// it): by position.
bool Varies(const Statistics& group, std::size_t i) {
  const std::uint64_t right = std::uint64_t{group.totals[i]} + group.counts.back();
  return right != 0 && right != SizeOf(group);
}

// The difficulties of the items of `items` (a subset of the analysis), from
// those of every item of the analysis.
std::vector<double> StartOf(const PatternSet& set, const ItemScreening& screening,
                            const ItemSubset& items, std::span<const double> whole) {
  std::vector<double> start;
  std::size_t i = 0;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (!screening.IsActive(j)) continue;
    if (items.mask.BitsIsSet(j)) start.push_back(whole[i]);
    ++i;
  }
  return start;
}

// The test's split of the subjects, before any fit: the median, the groups'
// sizes, the items left out and kept (the rest of the AndersenTest to come),
// and the groups' statistics over the items of the analysis.
struct TestSplit {
  AndersenTest test;
  Groups groups;
  BitSet kept;
};

TestSplit SplitForTest(Workers& workers, const PatternSet& set, const ItemScreening& screening,
                       const Statistics& whole) {
  TestSplit split{{}, {}, BitSet(set.ItemCount)};
  AndersenTest& t = split.test;
  t.Median = MedianScore(whole.counts, set.SubjectCount);
  split.groups = SplitAt(workers, set, screening, whole, t.Median);
  t.Low = SizeOf(split.groups.low);
  t.High = SizeOf(split.groups.high);
  std::size_t i = 0;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (!screening.IsActive(j)) continue;
    if (Varies(split.groups.low, i) && Varies(split.groups.high, i)) {
      split.kept.BitsSet(j);
      ++t.ItemsKept;
    } else {
      t.ItemsLeftOut.push_back(j);
    }
    ++i;
  }
  return split;
}

// The groups' information matrices at the whole's estimates, when the test
// keeps every item: they start the groups' fits, and their sum is the
// whole's.
struct GroupInformation {
  std::vector<double> low, high;
};

// The fits of the test. The groups start from `start`, the whole's
// estimates, near their own; with `information` there, from it.
AndersenTest FitTest(Workers& workers, ProgressMeter& meter, const PatternSet& set,
                     const ItemScreening& screening, const TestSplit& split,
                     const CmlEstimate& whole, std::span<const double> start,
                     std::optional<GroupInformation> information) {
  AndersenTest t = split.test;
  if (t.ItemsKept < 2) {
    t.NoEstimate = CmlNoEstimate::kTooFewItems;
    return t;
  }
  const ItemSubset items = SubsetOf(split.kept);
  const double median = t.Median;
  const InGroup low = [median](std::uint32_t a) { return a <= median; };
  const InGroup high = [median](std::uint32_t a) { return a > median; };
  const InGroup everyone = [](std::uint32_t) { return true; };
  const std::vector<double> kept_start = StartOf(set, screening, items, start);
  const auto fit = [&](const Statistics& s, const InGroup& in_group,
                       std::vector<double>* start_information) {
    const CmlOptions options{.StandardErrors = false,
                             .Start = kept_start,
                             .StartInformation = start_information,
                             .Meter = &meter};
    if (t.ItemsLeftOut.empty()) return EstimateCml(workers, s.totals, s.counts, options);
    const Statistics subset = StatisticsOf(set, screening, items, in_group);
    return EstimateCml(workers, subset.totals, subset.counts, options);
  };
  const CmlEstimate whole_kept = t.ItemsLeftOut.empty() ? whole : fit({}, everyone, nullptr);
  // Each group's matrix becomes its fit's factor.
  const CmlEstimate l = fit(split.groups.low, low, information ? &information->low : nullptr);
  const CmlEstimate h = fit(split.groups.high, high, information ? &information->high : nullptr);
  for (const CmlEstimate* e : {&whole_kept, &l, &h}) {
    if (e->NoEstimate != CmlNoEstimate::kNone) {
      t.NoEstimate = e->NoEstimate;
      return t;
    }
  }
  t.LogLikelihoodWhole = whole_kept.LogLikelihood;
  t.LogLikelihoodLow = l.LogLikelihood;
  t.LogLikelihoodHigh = h.LogLikelihood;
  const int parameters = static_cast<int>(items.k) - 1;
  const GroupLikelihood groups_fit[] = {{l.LogLikelihood, parameters},
                                        {h.LogLikelihood, parameters}};
  t.Test = AndersenLikelihoodRatio(whole_kept.LogLikelihood, parameters, groups_fit);
  return t;
}

}  // namespace

// The whole's standard errors need its information at the estimates. When
// the test keeps every item that is the sum of its groups' there, which
// also start the groups' fits: each group's costs about its share of the
// scores, so the two together cost one of the whole's.
CmlMethod EstimateCmlMethod(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                            const PatternSet& set, const ItemScreening& screening) {
  // At most four k x k matrices at once: the two groups' information with
  // the whole's (their sum, which becomes its factor), or with a group's
  // factor, the matrix being computed and its rows of terms.
  const std::uint64_t k = screening.ActiveItemCount;
  const MemoryCharge matrices(memory, 4 * sizeof(double) * k * k);
  CmlMethod m;
  const ItemSubset items = SubsetOf(screening.ActiveItems);
  const Statistics whole = WholeStatistics(set, screening, ScoreCounts(set, screening));
  const CmlEstimate fit =
      EstimateCml(workers, whole.totals, whole.counts, {.StandardErrors = false, .Meter = &meter});
  if (fit.NoEstimate != CmlNoEstimate::kNone) {
    m.Whole = fit;
    const bool names_item = fit.NoEstimate == CmlNoEstimate::kItemNoneRight ||
                            fit.NoEstimate == CmlNoEstimate::kItemAllRight;
    for (std::uint32_t j = 1; names_item && j <= set.ItemCount; ++j) {
      if (screening.IsActive(j) && items.position[j] == fit.Item) m.NoEstimateItem = j;
    }
    return m;
  }
  const TestSplit split = SplitForTest(workers, set, screening, whole);
  std::optional<GroupInformation> groups;
  std::vector<double> information;
  if (split.test.ItemsLeftOut.empty() && split.test.ItemsKept >= 2) {
    const auto at = [&](const Statistics& s) {
      return ComputeCmlDerivatives(workers, fit.Difficulty, {s.totals, s.counts}, true).Information;
    };
    groups = GroupInformation{at(split.groups.low), at(split.groups.high)};
    information = groups->low;
    for (std::size_t x = 0; x < information.size(); ++x) information[x] += groups->high[x];
  } else {
    information = ComputeCmlDerivatives(workers, fit.Difficulty, {whole.totals, whole.counts}, true)
                      .Information;
  }
  m.Whole = WithStandardErrors(workers, fit, whole.totals, whole.counts, std::move(information));
  if (m.Whole.NoEstimate != CmlNoEstimate::kNone) return m;
  m.Estimates = EstimatesOf(workers, set, screening, m.Whole);
  m.LikelihoodRatio =
      FitTest(workers, meter, set, screening, split, m.Whole, fit.Difficulty, std::move(groups));
  return m;
}

}  // namespace prox
