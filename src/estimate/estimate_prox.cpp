#include "estimate/estimate_prox.h"

#include <bit>
#include <cmath>
#include <mutex>
#include <span>
#include <vector>

#include "driver/run.h"
#include "base/parallel.h"

namespace prox {
namespace {

using Real = long double;

// 1.7 squared: the factor 1.7 brings the logistic curve close to the normal
// ogive. Held as the nearest long double; its square is formed at run time.
constexpr Real kLogisticSquare = 2.89L;

// The score points given to an extreme score to make its log-odds finite.
constexpr Real kExtremeAdjustment = 0.3L;

double Stored(Real x) { return static_cast<double>(x); }
Real Square(Real x) { return x * x; }

template <class F>
void ForEachActiveItem(const Run& run, F f) {
  for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
    if (run.ItemActive[j] != 0) f(j);
  }
}

// Steps 1 to 4: score, screen out the items that all or none answered right,
// score again, count what is left. Returns by item whether the first count
// found it right for every valid subject.
std::vector<bool> ScreenItems(Run& run) {
  ComputeItemScores(run);
  std::vector<bool> all_right(run.ItemCount + 1, false);
  bool screened = false;
  for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
    const std::uint32_t s = run.ItemScore[j];
    if (s == run.ValidCount || s == 0) {
      run.ItemActive[j] = 0;
      all_right[j] = s == run.ValidCount && s != 0;
      screened = true;
    }
  }
  // Counting again changes nothing when no item was screened out.
  if (screened) ComputeItemScores(run);
  run.ActiveItemCount = 0;
  ForEachActiveItem(run, [&](std::uint32_t) { ++run.ActiveItemCount; });
  return all_right;
}

// Steps 5 and 6: the log-odds of a wrong answer, their mean and variance.
void ItemLogits(Run& run) {
  const std::uint32_t n = run.ValidCount;
  const std::uint32_t k = run.ActiveItemCount;
  run.ItemLogitMean = 0;
  ForEachActiveItem(run, [&](std::uint32_t j) {
    const std::uint32_t s = run.ItemScore[j];
    run.ItemLogit[j] = Stored(std::log(Real(n - s) / Real(s)));
    run.ItemLogitMean = Stored(run.ItemLogitMean + Real(run.ItemLogit[j]));
  });
  run.ItemLogitMean = Stored(run.ItemLogitMean / Real(k));
  run.ItemLogitVar = 0;
  ForEachActiveItem(run, [&](std::uint32_t j) {
    run.ItemLogitVar = Stored(run.ItemLogitVar + Square(Real(run.ItemLogit[j]) - run.ItemLogitMean));
  });
  run.ItemLogitVar = Stored(run.ItemLogitVar / Real(k - 1));
}

struct Extremes {
  bool none_right = false;  // some pattern has a = 0
  bool all_right = false;   // some pattern has a = k
};

// Step 7: the subjects by analysed score, and Ns.
Extremes ScoreGroups(Run& run) {
  const std::uint32_t k = run.ActiveItemCount;
  Extremes extremes;
  run.ScoredCount = 0;
  for (const PatternNode& node : run.PatternList) {
    const std::uint32_t a = AnalysedScore(run, node);
    if (a == 0) {
      extremes.none_right = true;
    } else if (a == k) {
      extremes.all_right = true;
    } else {
      run.ScoreFreq[a] += node.Frequency;
      run.ScoredCount += node.Frequency;
    }
  }
  return extremes;
}

// Steps 8 and 9: the log-odds of a right answer for every score 1..k-1,
// their mean and variance over the scored subjects.
void ScoreLogits(Run& run) {
  const std::uint32_t k = run.ActiveItemCount;
  const std::uint32_t ns = run.ScoredCount;
  run.ScoreLogitMean = 0;
  for (std::uint32_t r = 1; r < k; ++r) {
    run.ScoreLogit[r] = Stored(std::log(Real(r) / Real(k - r)));
    run.ScoreLogitMean = Stored(run.ScoreLogitMean + Real(run.ScoreFreq[r]) * run.ScoreLogit[r]);
  }
  run.ScoreLogitMean = Stored(run.ScoreLogitMean / Real(ns));
  run.ScoreLogitVar = 0;
  for (std::uint32_t r = 1; r < k; ++r) {
    run.ScoreLogitVar = Stored(run.ScoreLogitVar +
                               Square(Real(run.ScoreLogit[r]) - run.ScoreLogitMean) * run.ScoreFreq[r]);
  }
  run.ScoreLogitVar = Stored(run.ScoreLogitVar / Real(ns - 1));
}

// Step 10, the PROX expansion factors: the subjects' factor grows with the
// spread of the items (U), the items' factor with the spread of the subjects
// (V). Returns false when U x V reaches 1.7^4, where they are not real.
bool ExpansionFactors(Run& run) {
  const Real square = kLogisticSquare * kLogisticSquare;  // 8.3521
  const Real u = run.ItemLogitVar;
  const Real v = run.ScoreLogitVar;
  if (u * v >= square) return false;
  const Real shared = 1 - u * v / square;
  run.PersonExpansion = Stored(std::sqrt((1 + u / kLogisticSquare) / shared));
  run.ItemExpansion = Stored(std::sqrt((1 + v / kLogisticSquare) / shared));
  return true;
}

// Step 11, and the adjusted difficulty of the screened-out items.
void ItemDifficulties(Run& run, const std::vector<bool>& all_right) {
  const std::uint32_t n = run.ValidCount;
  const Real expansion = run.ItemExpansion;
  for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
    Real logit, product;
    if (run.ItemActive[j] != 0) {
      const std::uint32_t s = run.ItemScore[j];
      logit = run.ItemLogit[j];
      product = Real((n - s) * s);
    } else {
      // s' = 0.3 for an item no one answered right, N - 0.3 for one that all
      // answered right; (N - s') / s' is then high / low or low / high.
      const Real low = kExtremeAdjustment;
      const Real high = Real(n) - kExtremeAdjustment;
      logit = std::log(all_right[j] ? low / high : high / low);
      product = high * low;
    }
    run.Delta[j] = Stored((logit - run.ItemLogitMean) * expansion);
    run.SeDelta[j] = Stored(std::sqrt(Real(n) / product) * expansion);
  }
}

// Step 12, and the adjusted ability of the patterns extreme on the items left.
void ScoreAbilities(Run& run, const Extremes& extremes) {
  const std::uint32_t k = run.ActiveItemCount;
  const Real expansion = run.PersonExpansion;
  for (std::uint32_t r = 1; r < k; ++r) {
    if (run.ScoreFreq[r] == 0) continue;
    run.Beta[r] = Stored(expansion * run.ScoreLogit[r]);
    run.SeBeta[r] = Stored(std::sqrt(Real(k) / Real((k - r) * r)) * expansion);
  }
  // a' = 0.3 for a = 0, k - 0.3 for a = k: a' / (k - a') is low / high or
  // high / low.
  const Real low = kExtremeAdjustment;
  const Real high = Real(k) - kExtremeAdjustment;
  const Real se = std::sqrt(Real(k) / (high * low)) * expansion;
  if (extremes.none_right) {
    run.Beta[0] = Stored(expansion * std::log(low / high));
    run.SeBeta[0] = Stored(se);
  }
  if (extremes.all_right) {
    run.Beta[k] = Stored(expansion * std::log(high / low));
    run.SeBeta[k] = Stored(se);
  }
}

bool AllFinite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

void ComputeItemScores(Run& run) {
  run.ActiveItems = BitSet(run.ItemCount);
  ForEachActiveItem(run, [&](std::uint32_t j) { run.ActiveItems.Set(j); });
  const std::span<const std::uint64_t> active = run.ActiveItems.words();
  // Counts are whole numbers, so the patterns can be counted in pieces on
  // several threads and the pieces added up.
  const std::size_t n = run.PatternList.size();
  std::vector<std::vector<std::uint32_t>> pieces;
  std::mutex merge;
  ParallelFor(n, 4096, [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint32_t> score(std::size_t{run.ItemCount} + 1, 0);
    for (std::size_t i = begin + 1; i <= end; ++i) {
      const PatternNode& node = *run.PatternList.Nth(i);
      // The right answers on items in the analysis, a word at a time; bit j
      // of a set is bit 63 - j % 64 of word j / 64.
      const std::span<const std::uint64_t> words = node.Responses.words();
      for (std::size_t w = 0; w < words.size(); ++w) {
        for (std::uint64_t right = words[w] & active[w]; right != 0; right &= right - 1) {
          score[w * 64 + 63 - static_cast<std::size_t>(std::countr_zero(right))] += node.Frequency;
        }
      }
    }
    const std::lock_guard<std::mutex> lock(merge);
    pieces.push_back(std::move(score));
  });
  for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
    run.ItemScore[j] = 0;
    for (const auto& piece : pieces) run.ItemScore[j] += piece[j];
  }
}

std::uint32_t AnalysedScore(const Run& run, const PatternNode& node) {
  if (run.ActiveItemCount == run.ItemCount) return node.RawScore;
  const std::span<const std::uint64_t> words = node.Responses.words();
  const std::span<const std::uint64_t> active = run.ActiveItems.words();
  std::uint32_t a = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    a += static_cast<std::uint32_t>(std::popcount(words[w] & active[w]));
  }
  return a;
}

void EstimateProx(Run& run) {
  const std::vector<bool> all_right = ScreenItems(run);
  if (run.ActiveItemCount <= 1) {
    run.NoEstimate = kTooFewItems;
    return;
  }
  ItemLogits(run);
  const Extremes extremes = ScoreGroups(run);
  if (run.ScoredCount <= 1) {
    run.NoEstimate = kTooFewSubjects;
    return;
  }
  ScoreLogits(run);
  if (!ExpansionFactors(run)) {
    run.NoEstimate = kSpreadTooWide;
    return;
  }
  ItemDifficulties(run, all_right);
  ScoreAbilities(run, extremes);
  if (!AllFinite(run.Delta) || !AllFinite(run.SeDelta) || !AllFinite(run.Beta) ||
      !AllFinite(run.SeBeta)) {
    run.NoEstimate = kNotFinite;
  }
}

}  // namespace prox
