#include "estimate/estimate_prox.h"

#include <cmath>
#include <utility>

#include "base/real.h"

namespace prox {
namespace {

// 1.7 squared: the factor 1.7 brings the logistic curve close to the normal
// ogive. Held as the nearest long double; its square is formed at run time.
constexpr Real kLogisticSquare = 2.89L;

// The score points given to an extreme score to make its log-odds finite.
constexpr Real kExtremeAdjustment = 0.3L;

Real Square(Real x) { return x * x; }

// The items in the analysis, in ascending order.
template <class F>
void ForEachActiveItem(const PatternSet& set, const ProxEstimates& e, F f) {
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (e.Screening.IsActive(j)) f(j);
  }
}

// Every array at its size, every value 0.
ProxEstimates Empty(const PatternSet& set, ItemScreening screening) {
  const std::size_t entries = std::size_t{set.ItemCount} + 1;
  ProxEstimates e;
  e.Screening = std::move(screening);
  e.ItemLogit.assign(entries, 0.0);
  e.Delta.assign(entries, 0.0);
  e.SeDelta.assign(entries, 0.0);
  e.ScoreLogit.assign(entries, 0.0);
  e.ScoreFreq.assign(entries, 0);
  e.Beta.assign(entries, 0.0);
  e.SeBeta.assign(entries, 0.0);
  return e;
}

// The log-odds of a wrong answer, their mean and variance.
void ItemLogits(const PatternSet& set, ProxEstimates& e) {
  const std::uint32_t n = set.ValidCount;
  const std::uint32_t k = e.Screening.ActiveItemCount;
  e.ItemLogitMean = 0;
  ForEachActiveItem(set, e, [&](std::uint32_t j) {
    const std::uint32_t s = e.Screening.ItemScore[j];
    e.ItemLogit[j] = Stored(std::log(Real(n - s) / Real(s)));
    e.ItemLogitMean = Stored(e.ItemLogitMean + Real(e.ItemLogit[j]));
  });
  e.ItemLogitMean = Stored(e.ItemLogitMean / Real(k));
  e.ItemLogitVar = 0;
  ForEachActiveItem(set, e, [&](std::uint32_t j) {
    e.ItemLogitVar = Stored(e.ItemLogitVar + Square(Real(e.ItemLogit[j]) - e.ItemLogitMean));
  });
  e.ItemLogitVar = Stored(e.ItemLogitVar / Real(k - 1));
}

struct Extremes {
  bool none_right = false;  // some pattern has a = 0
  bool all_right = false;   // some pattern has a = k
};

// The subjects by analysed score, and Ns.
Extremes ScoreGroups(const PatternSet& set, ProxEstimates& e) {
  const std::uint32_t k = e.Screening.ActiveItemCount;
  Extremes extremes;
  e.ScoredCount = 0;
  for (const PatternNode& node : set.PatternList) {
    const std::uint32_t a = e.Screening.AnalysedScore(node);
    if (a == 0) {
      extremes.none_right = true;
    } else if (a == k) {
      extremes.all_right = true;
    } else {
      e.ScoreFreq[a] += node.Frequency;
      e.ScoredCount += node.Frequency;
    }
  }
  return extremes;
}

// The log-odds of a right answer for every score 1..k-1, their mean and
// variance over the scored subjects.
void ScoreLogits(ProxEstimates& e) {
  const std::uint32_t k = e.Screening.ActiveItemCount;
  const std::uint32_t ns = e.ScoredCount;
  e.ScoreLogitMean = 0;
  for (std::uint32_t r = 1; r < k; ++r) {
    e.ScoreLogit[r] = Stored(std::log(Real(r) / Real(k - r)));
    e.ScoreLogitMean = Stored(e.ScoreLogitMean + Real(e.ScoreFreq[r]) * e.ScoreLogit[r]);
  }
  e.ScoreLogitMean = Stored(e.ScoreLogitMean / Real(ns));
  e.ScoreLogitVar = 0;
  for (std::uint32_t r = 1; r < k; ++r) {
    e.ScoreLogitVar =
        Stored(e.ScoreLogitVar + Square(Real(e.ScoreLogit[r]) - e.ScoreLogitMean) * e.ScoreFreq[r]);
  }
  e.ScoreLogitVar = Stored(e.ScoreLogitVar / Real(ns - 1));
}

// The PROX expansion factors: the subjects' factor grows with the spread of
// the items (U), the items' factor with the spread of the subjects (V).
// Returns false when U x V reaches 1.7^4, where they are not real.
bool ExpansionFactors(ProxEstimates& e) {
  const Real square = kLogisticSquare * kLogisticSquare;  // 8.3521
  const Real u = e.ItemLogitVar;
  const Real v = e.ScoreLogitVar;
  if (u * v >= square) return false;
  const Real shared = 1 - u * v / square;
  e.PersonExpansion = Stored(std::sqrt((1 + u / kLogisticSquare) / shared));
  e.ItemExpansion = Stored(std::sqrt((1 + v / kLogisticSquare) / shared));
  return true;
}

// The item difficulties, and the adjusted difficulty of the screened-out
// items.
void ItemDifficulties(const PatternSet& set, ProxEstimates& e) {
  const std::uint32_t n = set.ValidCount;
  const Real expansion = e.ItemExpansion;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    Real logit, product;
    if (e.Screening.IsActive(j)) {
      const std::uint32_t s = e.Screening.ItemScore[j];
      logit = e.ItemLogit[j];
      product = Real(n - s) * Real(s);
    } else {
      // s' = 0.3 for an item no one answered right, N - 0.3 for one that all
      // answered right; (N - s') / s' is then high / low or low / high.
      const Real low = kExtremeAdjustment;
      const Real high = Real(n) - kExtremeAdjustment;
      logit = std::log(e.Screening.AllRightItems.BitsIsSet(j) ? low / high : high / low);
      product = high * low;
    }
    e.Delta[j] = Stored((logit - e.ItemLogitMean) * expansion);
    e.SeDelta[j] = Stored(std::sqrt(Real(n) / product) * expansion);
  }
}

// The abilities of the scores, and the adjusted ability of the patterns
// extreme on the items left.
void ScoreAbilities(const Extremes& extremes, ProxEstimates& e) {
  const std::uint32_t k = e.Screening.ActiveItemCount;
  const Real expansion = e.PersonExpansion;
  for (std::uint32_t r = 1; r < k; ++r) {
    if (e.ScoreFreq[r] == 0) continue;
    e.Beta[r] = Stored(expansion * e.ScoreLogit[r]);
    e.SeBeta[r] = Stored(std::sqrt(Real(k) / (Real(k - r) * Real(r))) * expansion);
  }
  // a' = 0.3 for a = 0, k - 0.3 for a = k: a' / (k - a') is low / high or
  // high / low.
  const Real low = kExtremeAdjustment;
  const Real high = Real(k) - kExtremeAdjustment;
  e.LowExtremeBeta = Stored(expansion * std::log(low / high));
  e.HighExtremeBeta = Stored(expansion * std::log(high / low));
  e.ExtremeSeBeta = Stored(std::sqrt(Real(k) / (high * low)) * expansion);
  if (extremes.none_right) {
    e.Beta[0] = e.LowExtremeBeta;
    e.SeBeta[0] = e.ExtremeSeBeta;
  }
  if (extremes.all_right) {
    e.Beta[k] = e.HighExtremeBeta;
    e.SeBeta[k] = e.ExtremeSeBeta;
  }
}

}  // namespace

std::variant<ProxEstimates, NoEstimate> EstimateProx(Workers& workers, const PatternSet& set) {
  ProxEstimates e = Empty(set, ScreenItems(workers, set));
  if (e.Screening.ActiveItemCount <= 1) return NoEstimate::kTooFewItems;
  ItemLogits(set, e);
  const Extremes extremes = ScoreGroups(set, e);
  if (e.ScoredCount <= 1) return NoEstimate::kTooFewSubjects;
  ScoreLogits(e);
  if (!ExpansionFactors(e)) return NoEstimate::kSpreadTooWide;
  ItemDifficulties(set, e);
  ScoreAbilities(extremes, e);
  if (!AllFinite(e.Delta) || !AllFinite(e.SeDelta) || !AllFinite(e.Beta) || !AllFinite(e.SeBeta)) {
    return NoEstimate::kNotFinite;
  }
  return std::variant<ProxEstimates, NoEstimate>(std::move(e));
}

}  // namespace prox
