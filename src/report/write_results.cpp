#include "report/write_results.h"

#include <cmath>
#include <cstdint>

#include "base/parallel.h"
#include "base/real.h"
#include "base/text.h"
#include "report/chi_square.h"
#include "report/number_format.h"
#include "system/listing_file.h"

namespace prox {
namespace {

constexpr const char* kDifficultyLabel = "  \xEB  ";  // code page 437 delta

constexpr std::size_t kProbabilityWidth = 9;

// The p field of a table line: no probability without degrees of freedom,
// only a "-".
std::string ProbabilityField(int df, double chi) {
  if (df == 0) return std::string(kProbabilityWidth - 1, ' ') + '-';
  return FormatReal(ChiSquareP(df, chi), kProbabilityWidth, 3);
}

int DegreesOfFreedom(const PatternSet& set, const ProxEstimates& e, std::uint64_t divisor) {
  return ChiSquareDegreesOfFreedom(e.Screening.ActiveItemCount, set.ValidCount, divisor);
}

void ItemTable(const PatternSet& set, const ProxEstimates& e, const FitStatistics& fit,
               std::vector<std::string>& lines) {
  const int df = DegreesOfFreedom(set, e, e.Screening.ActiveItemCount);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (!e.Screening.IsActive(j)) continue;
    lines.push_back(FormatInteger(j, 3) + FormatInteger(e.Screening.ItemScore[j], 5) +
                    FormatReal(e.Delta[j], 9, 3) + FormatReal(e.SeDelta[j], 11, 3) +
                    FormatReal(fit.ItemChi[j], 7, 3) + FormatInteger(df, 4) +
                    ProbabilityField(df, fit.ItemChi[j]));
  }
}

void ScoreTable(const PatternSet& set, const ProxEstimates& e, const FitStatistics& fit,
                std::vector<std::string>& lines) {
  const int df = DegreesOfFreedom(set, e, set.ValidCount);
  const std::string df_field = FormatInteger(df, 4);
  // Score, Beta and SeBeta are the same on every line of one analysed
  // score: format them once per score.
  const std::size_t n = set.PatternList.size();
  std::vector<std::uint32_t> scores(n + 1);
  std::vector<std::string> by_score(std::size_t{set.ItemCount} + 1);
  for (std::size_t i = 1; i <= n; ++i) {
    const std::uint32_t a = scores[i] = e.Screening.AnalysedScore(*set.PatternList.Nth(i));
    if (by_score[a].empty()) {
      by_score[a] =
          FormatInteger(a, 6) + FormatReal(e.Beta[a], 8, 3) + FormatReal(e.SeBeta[a], 10, 3);
    }
  }
  const std::size_t first = lines.size();
  lines.resize(first + n);
  // A line is some hundreds of steps of formatting.
  ParallelFor(n, 256 * n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin + 1; i <= end; ++i) {
      std::string& line = lines[first + i - 1];
      line = FormatInteger(static_cast<std::int64_t>(i), 5);
      line += by_score[scores[i]];
      line += FormatReal(fit.PatternChi[i], 7, 3);
      line += df_field;
      line += ProbabilityField(df, fit.PatternChi[i]);
    }
  });
}

// The Rasch model's probability of a right answer, e / (e + 1) with
// e = exp(beta - delta); 1 where e overflows, 0 where it underflows.
double RightProbability(double beta, double delta) {
  const double e = Stored(std::exp(Real(beta) - delta));
  if (std::isinf(e)) return 1.0;
  return Stored(e / (Real(e) + 1));
}

void ProbabilityMatrix(const PatternSet& set, const ProxEstimates& e,
                       std::vector<std::string>& lines) {
  const std::uint32_t items = set.ItemCount;
  lines.push_back(CenterText("Item", 6 * std::size_t{items} + 6));
  std::string numbers = "  r";
  for (std::uint32_t j = 1; j <= items; ++j) numbers += FormatInteger(j, 6);
  lines.push_back(numbers + "   Beta");
  lines.emplace_back();
  const std::size_t first = lines.size();
  lines.resize(first + (items - 1));
  // A cell is an exponential and a formatted number.
  const std::size_t work = 64 * (std::size_t{items} - 1) * items;
  ParallelFor(items - 1, work, [&](std::size_t begin, std::size_t end) {
    for (std::uint32_t r = static_cast<std::uint32_t>(begin) + 1; r <= end; ++r) {
      std::string row = FormatInteger(r, 3) + "  ";
      for (std::uint32_t j = 1; j <= items; ++j) {
        row += FormatReal(RightProbability(e.Beta[r], e.Delta[j]), 5, 2) + " ";
      }
      lines[first + r - 1] = row + FormatReal(e.Beta[r], 6, 2);
    }
  });
  lines.emplace_back();
  std::string difficulties = kDifficultyLabel;
  for (std::uint32_t j = 1; j <= items; ++j) difficulties += FormatReal(e.Delta[j], 5, 2) + " ";
  lines.push_back(difficulties);
}

}  // namespace

int ChiSquareDegreesOfFreedom(std::uint32_t active_items, std::uint32_t valid,
                              std::uint64_t divisor) {
  const std::uint64_t product = std::uint64_t{active_items - 1} * std::uint64_t{valid - 1};
  return static_cast<int>(product / divisor);
}

std::vector<std::string> ResultLines(const PatternSet& set, const ProxEstimates& estimates,
                                     const FitStatistics& fit, const ResultTexts& texts) {
  std::vector<std::string> lines;
  lines.emplace_back(texts.ItemHeading);
  lines.emplace_back();
  ItemTable(set, estimates, fit, lines);
  lines.emplace_back();
  lines.emplace_back(texts.ScoreHeading);
  lines.emplace_back();
  ScoreTable(set, estimates, fit, lines);
  lines.emplace_back();
  lines.emplace_back(texts.MatrixTitle);
  lines.emplace_back();
  ProbabilityMatrix(set, estimates, lines);
  return lines;
}

void WriteResults(const PatternSet& set, const ProxEstimates& estimates, const FitStatistics& fit,
                  const ResultTexts& texts, ListingFile& listing) {
  for (const std::string& line : ResultLines(set, estimates, fit, texts)) listing.WriteLine(line);
}

}  // namespace prox
