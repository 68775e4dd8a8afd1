#include "estimate/run_measures.h"

#include <cmath>
#include <limits>
#include <span>

#include "estimate/person_measures.h"
#include "estimate/point_measure.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr MeanSquareFit kNoFit = {kNoValue, kNoValue, kNoValue, kNoValue};

// The valid subjects' patterns at their measures; with `informative_only`,
// only those with an analysed score between 1 and k - 1.
std::vector<FitPattern> FitPatternsOf(const PatternSet& set, const ItemScreening& screening,
                                      const MethodEstimates& estimates, bool informative_only,
                                      std::vector<std::uint32_t>* positions = nullptr) {
  const std::uint32_t k = screening.ActiveItemCount;
  std::vector<FitPattern> patterns;
  std::uint32_t position = 0;
  for (const PatternNode& node : set.PatternList) {
    ++position;
    const std::uint32_t a = screening.AnalysedScore(node);
    if (informative_only && (a == 0 || a == k)) continue;
    patterns.push_back({{node.Responses, 1}, node.Frequency, estimates.ScoreMeasure[a]});
    if (positions != nullptr) positions->push_back(position);
  }
  return patterns;
}

std::vector<std::uint8_t> InAnalysis(const PatternSet& set, const ItemScreening& screening) {
  std::vector<std::uint8_t> in(std::size_t{set.ItemCount} + 1, 0);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) in[j] = screening.IsActive(j) ? 1 : 0;
  return in;
}

Separation PersonSeparation(std::size_t informative_count, const MethodEstimates& estimates,
                            const PatternSet& set, const ItemScreening& screening) {
  std::vector<WeightedMeasure> measures;
  measures.reserve(informative_count);
  for (const PatternNode& node : set.PatternList) {
    const std::uint32_t a = screening.AnalysedScore(node);
    if (a == 0 || a == screening.ActiveItemCount) continue;
    measures.push_back({estimates.ScoreMeasure[a], estimates.ScoreSe[a], node.Frequency});
  }
  return SeparationReliability(measures);
}

Separation ItemSeparation(const PatternSet& set, const ItemScreening& screening,
                          const MethodEstimates& estimates) {
  std::vector<WeightedMeasure> measures;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j))
      measures.push_back({estimates.Difficulty[j], estimates.DifficultySe[j], 1});
  }
  return SeparationReliability(measures);
}

double Alpha(const PatternSet& set, const ItemScreening& screening) {
  std::vector<std::uint64_t> right;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j)) right.push_back(screening.ItemScore[j]);
  }
  std::vector<std::uint64_t> by_score(std::size_t{screening.ActiveItemCount} + 1, 0);
  for (const PatternNode& node : set.PatternList) {
    by_score[screening.AnalysedScore(node)] += node.Frequency;
  }
  return KuderRichardson20(right, by_score);
}

}  // namespace

MethodEstimates ProxMethodEstimates(Workers& workers, const ProxEstimates& prox) {
  MethodEstimates m;
  m.Difficulty = prox.Delta;
  m.DifficultySe = prox.SeDelta;
  const std::uint32_t k = prox.Screening.ActiveItemCount;
  m.ScoreMeasure.assign(prox.Beta.begin(), prox.Beta.begin() + k + 1);
  m.ScoreSe.assign(prox.SeBeta.begin(), prox.SeBeta.begin() + k + 1);
  m.ScoreMeasure[0] = prox.LowExtremeBeta;
  m.ScoreMeasure[k] = prox.HighExtremeBeta;
  m.ScoreSe[0] = m.ScoreSe[k] = prox.ExtremeSeBeta;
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
                               const ItemScreening& screening, const MethodEstimates& estimates) {
  RunMeasures r;
  const std::vector<std::uint8_t> in = InAnalysis(set, screening);
  const FitItems items{std::span<const double>(estimates.Difficulty).subspan(1),
                       std::span<const std::uint8_t>(in).subspan(1)};

  r.ItemFit.assign(std::size_t{set.ItemCount} + 1, kNoFit);
  r.PointMeasure.assign(std::size_t{set.ItemCount} + 1, kNoValue);
  r.PatternFit.assign(set.PatternList.size() + 1, kNoFit);
  // Each list of patterns is let go once used, so that no two are held at
  // once.
  std::size_t informative_count = 0;
  {
    std::vector<std::uint32_t> positions;
    const std::vector<FitPattern> informative =
        FitPatternsOf(set, screening, estimates, true, &positions);
    informative_count = informative.size();
    const StandardFit fit = ComputeStandardFit(workers, memory, informative, items);
    for (std::size_t p = 0; p < positions.size(); ++p) r.PatternFit[positions[p]] = fit.Patterns[p];
    for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
      if (screening.IsActive(j)) r.ItemFit[j] = fit.Items[j - 1];
    }
  }
  const std::vector<double> point = PointMeasureCorrelations(
      workers, FitPatternsOf(set, screening, estimates, false), set.ItemCount);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (screening.IsActive(j)) r.PointMeasure[j] = point[j - 1];
  }
  r.Persons = PersonSeparation(informative_count, estimates, set, screening);
  r.Items = ItemSeparation(set, screening, estimates);
  r.Alpha = Alpha(set, screening);
  return r;
}

}  // namespace prox
