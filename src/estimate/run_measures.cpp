/*
 * Derives the fit, correlations, separations and alpha of one estimation method from the patterns
 * and the method's measures. The analysed score of each pattern is computed once, in list order,
 * and then serves as the index into the measures by score, so every walk over PatternList has to
 * keep that order. Fit and person separation leave out the scores 0 and k, while the correlations
 * and alpha count them. ProxMethodEstimates brings PROX's results into the form by score 0..k that
 * the rest relies on.
 */
#include "estimate/run_measures.h"

#include <cmath>
#include <limits>
#include <span>

#include "base/parallel.h"
#include "estimate/person_measures.h"
#include "estimate/point_measure.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr MeanSquareFit kNoFit = {kNoValue, kNoValue, kNoValue, kNoValue};

// The analysed score of each pattern, by list position from 0.
std::vector<std::uint32_t> AnalysedScores(Workers& workers, const PatternSet& set,
                                          const ItemScreening& screening) {
  const std::size_t n = set.PatternList.size();
  std::vector<std::uint32_t> scores(n);
  workers.For(n, n * (std::size_t{set.ItemCount} / 64 + 1),
              [&](std::size_t begin, std::size_t end) {
                // Each range places its own iterator and writes only its own slots of scores, so
                // the ranges share nothing they modify.
                auto node = set.PatternList.IteratorAt(begin);
                for (std::size_t i = begin; i < end; ++i, ++node)
                  scores[i] = screening.AnalysedScore(*node);
              });
  return scores;
}

// The valid subjects' patterns at their measures, read from the list in
// place; with `informative_only`, those whose analysed score is 0 or k
// count for no subject (frequency 0).
class ListPatterns final : public FitPatternSource {
 public:
  // Keeps references and a span, no copies: the set, the screening, the scores and the estimates
  // must outlive the object.
  ListPatterns(const PatternSet& set, const ItemScreening& screening,
               std::span<const std::uint32_t> scores, const MethodEstimates& estimates,
               bool informative_only)
      : set_(set),
        screening_(screening),
        scores_(scores),
        estimates_(estimates),
        informative_only_(informative_only) {}

  std::size_t size() const override { return set_.PatternList.size(); }

  void Visit(std::size_t begin, std::size_t end, const Visitor& visit) const override {
    const std::uint32_t k = screening_.ActiveItemCount;
    auto node = set_.PatternList.IteratorAt(begin);
    for (std::size_t i = begin; i < end; ++i, ++node) {
      const PatternNode pattern = *node;
      const std::uint32_t a = scores_[i];
      // An extreme pattern is still visited, with frequency 0, so that i stays the list position
      // for every pattern. With k = 5, scores 0 and 5 lose their weight and 1 to 4 keep it.
      const bool counted = !informative_only_ || (a != 0 && a != k);
      visit(i,
            {{pattern.Responses, 1}, counted ? pattern.Frequency : 0, estimates_.ScoreMeasure[a]});
    }
  }

 private:
  const PatternSet& set_;
  const ItemScreening& screening_;
  std::span<const std::uint32_t> scores_;
  const MethodEstimates& estimates_;
  bool informative_only_;
};

// Bytes and not std::vector<bool>, whose packed bits no span could view. Entry 0 stays 0, matching
// the numbering of items from 1.
std::vector<std::uint8_t> InAnalysis(const PatternSet& set, const ItemScreening& screening) {
  std::vector<std::uint8_t> in(std::size_t{set.ItemCount} + 1, 0);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) in[j] = screening.IsActive(j) ? 1 : 0;
  return in;
}

// Each pattern enters with its frequency as weight; patterns of equal score stay separate entries,
// which adds up to the same total weight as merging them.
Separation PersonSeparation(const MethodEstimates& estimates, const PatternSet& set,
                            const ItemScreening& screening, std::span<const std::uint32_t> scores) {
  std::vector<WeightedMeasure> measures;
  std::size_t i = 0;
  for (const PatternNode& node : set.PatternList) {
    const std::uint32_t a = scores[i++];
    if (a == 0 || a == screening.ActiveItemCount) continue;
    measures.push_back({estimates.ScoreMeasure[a], estimates.ScoreSe[a], node.Frequency});
  }
  return SeparationReliability(measures);
}

// A screened-out item has an adjusted difficulty too, but it is left out here so that it adds
// neither spread nor error.
Separation ItemSeparation(const PatternSet& set, const ItemScreening& screening,
                          const MethodEstimates& estimates) {
  std::vector<WeightedMeasure> measures;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j))
      measures.push_back({estimates.Difficulty[j], estimates.DifficultySe[j], 1});
  }
  return SeparationReliability(measures);
}

// KuderRichardson20 divides the item counts by the total of by_score, so subjects with a score of
// 0 or k must be counted here, unlike in PersonSeparation.
double Alpha(const PatternSet& set, const ItemScreening& screening,
             std::span<const std::uint32_t> scores) {
  std::vector<std::uint64_t> right;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j)) right.push_back(screening.ItemScore[j]);
  }
  std::vector<std::uint64_t> by_score(std::size_t{screening.ActiveItemCount} + 1, 0);
  std::size_t i = 0;
  for (const PatternNode& node : set.PatternList) by_score[scores[i++]] += node.Frequency;
  return KuderRichardson20(right, by_score);
}

}  // namespace

MethodEstimates ProxMethodEstimates(Workers& workers, const ProxEstimates& prox) {
  MethodEstimates m;
  m.Difficulty = prox.Delta;
  m.DifficultySe = prox.SeDelta;
  const std::uint32_t k = prox.Screening.ActiveItemCount;
  // Beta has an entry for every score up to ItemCount, but only 0..k can occur: with 20 items and
  // 17 left, the first 18 entries are kept.
  m.ScoreMeasure.assign(prox.Beta.begin(), prox.Beta.begin() + k + 1);
  m.ScoreSe.assign(prox.SeBeta.begin(), prox.SeBeta.begin() + k + 1);
  // Set from the extreme fields, which hold a value even when no pattern has such a score; Beta
  // would be 0 there. Must follow the assigns above, which would overwrite it.
  m.ScoreMeasure[0] = prox.LowExtremeBeta;
  m.ScoreMeasure[k] = prox.HighExtremeBeta;
  m.ScoreSe[0] = m.ScoreSe[k] = prox.ExtremeSeBeta;
  // The difficulties of the items left, closed up: a position in this list is no longer an item
  // number.
  std::vector<double> left;
  for (std::size_t j = 1; j < prox.Delta.size(); ++j) {
    if (prox.Screening.IsActive(static_cast<std::uint32_t>(j))) left.push_back(prox.Delta[j]);
  }
  for (const ScoreMeasure& score : MeasureScores(workers, left)) {
    m.ScoreWle.push_back(score.Wle);
    m.ScoreWleSe.push_back(score.WleSe);
  }
  return m;
}

RunMeasures ComputeRunMeasures(Workers& workers, MemoryBudget& memory, const PatternSet& set,
                               const ItemScreening& screening, const MethodEstimates& estimates,
                               const MeasuresAsked& asked) {
  RunMeasures r;
  const std::vector<std::uint8_t> in = InAnalysis(set, screening);
  const std::vector<std::uint32_t> scores = AnalysedScores(workers, set, screening);
  // Dropping the unused entry 0 puts item j at index j - 1. The spans view `in` and the estimates,
  // which must stay alive and unresized during the fit. Difficulty needs at least its entry 0, or
  // subspan(1) is undefined.
  const FitItems items{std::span<const double>(estimates.Difficulty).subspan(1),
                       std::span<const std::uint8_t>(in).subspan(1)};

  // Filled with NaN beforehand, so whatever is not asked or not in the analysis needs no further
  // handling.
  r.ItemFit.assign(std::size_t{set.ItemCount} + 1, kNoFit);
  r.PointMeasure.assign(std::size_t{set.ItemCount} + 1, kNoValue);
  if (asked.PatternFit) r.PatternFit.assign(set.PatternList.size() + 1, kNoFit);
  if (asked.ItemFit || asked.PatternFit) {
    // One call serves both kinds of fit; the kind not asked is passed as an empty span.
    const ListPatterns informative(set, screening, scores, estimates, true);
    // The items are the run's 1..ItemCount, the fit's 0..ItemCount-1.
    const std::span<MeanSquareFit> item_fit =
        asked.ItemFit ? std::span<MeanSquareFit>(r.ItemFit).subspan(1) : std::span<MeanSquareFit>();
    const std::span<MeanSquareFit> pattern_fit =
        asked.PatternFit ? std::span<MeanSquareFit>(r.PatternFit).subspan(1)
                         : std::span<MeanSquareFit>();
    ComputeStandardFit(workers, memory, informative, items, item_fit, pattern_fit);
  }
  if (asked.PointMeasure) {
    // Here the extreme patterns count. The temporary source lives until the call has returned.
    const std::vector<double> point = PointMeasureCorrelations(
        workers, ListPatterns(set, screening, scores, estimates, false), set.ItemCount);
    for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
      // The result counts items from 0, hence j - 1; the value of a screened-out item is dropped
      // and its entry stays NaN.
      if (screening.IsActive(j)) r.PointMeasure[j] = point[j - 1];
    }
  }
  r.Persons = PersonSeparation(estimates, set, screening, scores);
  r.Items = ItemSeparation(set, screening, estimates);
  r.Alpha = Alpha(set, screening, scores);
  return r;
}

}  // namespace prox
