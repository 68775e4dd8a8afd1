/*
 * Turns the estimates and the fit into the item table, the score table and the probability matrix,
 * written in that order to one listing. Each table function prepares what its rows share, then
 * hands WriteTableRows a row count, size and work figures, and a callback that formats one row
 * from its index. The callbacks only read the shared data, so that rows can be formatted on
 * several workers. Row indexes start at 0, while items, patterns and matrix scores count from 1.
 */
#include "report/write_results.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/parallel.h"
#include "base/real.h"
#include "base/text.h"
#include "report/chi_square.h"
#include "report/number_format.h"
#include "report/table_rows.h"
#include "system/listing_file.h"

namespace prox {
namespace {

constexpr const char* kDifficultyLabel = "  \xEB  ";  // code page 437 delta

constexpr std::size_t kProbabilityWidth = 9;

// The p field of a table line: no probability without degrees of freedom,
// only a "-".
std::string ProbabilityField(int df, double chi) {
  // Eight blanks and the "-" fill the same 9 columns as a number; returning here also keeps df 0
  // away from ChiSquareP.
  if (df == 0) return std::string(kProbabilityWidth - 1, ' ') + '-';
  return FormatReal(ChiSquareP(df, chi), kProbabilityWidth, 3);
}

int DegreesOfFreedom(const PatternSet& set, const ProxEstimates& e, std::uint64_t divisor) {
  return ChiSquareDegreesOfFreedom(e.Screening.ActiveItemCount, set.ValidCount, divisor);
}

// A line of the item or the score table is some hundreds of steps of
// formatting; a matrix cell is an exponential and a formatted number.
constexpr std::size_t kTableLineBytes = 64;
constexpr std::size_t kTableLineWork = 256;
constexpr std::size_t kCellBytes = 6;
constexpr std::size_t kCellWork = 64;

void ItemTable(Workers& workers, MemoryBudget& memory, const PatternSet& set,
               const ProxEstimates& e, const FitStatistics& fit, std::size_t batch_rows,
               ListingFile& listing) {
  const int df = DegreesOfFreedom(set, e, e.Screening.ActiveItemCount);
  std::vector<std::uint32_t> items;
  // Inactive items are left out but the others keep their numbers: with only items 1 and 3 active,
  // row index 1 prints item 3.
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    if (e.Screening.IsActive(j)) items.push_back(j);
  }
  const auto format = [&](std::size_t m, std::string& line) {
    const std::uint32_t j = items[m];
    line.clear();
    line += FormatInteger(j, 3);
    line += FormatInteger(e.Screening.ItemScore[j], 5);
    line += FormatReal(e.Delta[j], 9, 3);
    line += FormatReal(e.SeDelta[j], 11, 3);
    line += FormatReal(fit.ItemChi[j], 7, 3);
    line += FormatInteger(df, 4);
    line += ProbabilityField(df, fit.ItemChi[j]);
  };
  WriteTableRows(workers, memory, {items.size(), kTableLineBytes, kTableLineWork, format}, listing,
                 batch_rows);
}

void ScoreTable(Workers& workers, MemoryBudget& memory, const PatternSet& set,
                const ProxEstimates& e, const FitStatistics& fit, std::size_t batch_rows,
                ListingFile& listing) {
  const int df = DegreesOfFreedom(set, e, set.ValidCount);
  const std::string df_field = FormatInteger(df, 4);
  // Score, Beta and SeBeta are the same on every line of one analysed
  // score: format them once per score.
  const std::size_t n = set.PatternList.size();
  std::vector<std::uint32_t> scores(n + 1);
  workers.For(n, n * (std::size_t{set.ItemCount} / 64 + 1),
              [&](std::size_t begin, std::size_t end) {
                // The range is half-open and counts from 0: begin 0 and end 4 cover patterns 1 to
                // 4. Each pattern writes only its own slot, and slot 0 stays unused.
                for (std::size_t i = begin + 1; i <= end; ++i) {
                  scores[i] = e.Screening.AnalysedScore(*set.PatternList.Nth(i));
                }
              });
  std::vector<std::string> by_score(std::size_t{set.ItemCount} + 1);
  for (std::size_t i = 1; i <= n; ++i) {
    const std::uint32_t a = scores[i];
    // An empty string marks a score not formatted yet. The strings are complete before the rows
    // are formatted, so the workers only read them.
    if (by_score[a].empty()) {
      by_score[a] =
          FormatInteger(a, 6) + FormatReal(e.Beta[a], 8, 3) + FormatReal(e.SeBeta[a], 10, 3);
    }
  }
  const auto format = [&](std::size_t row, std::string& line) {
    const std::size_t i = row + 1;
    line.clear();
    line += FormatInteger(static_cast<std::int64_t>(i), 5);
    line += by_score[scores[i]];
    line += FormatReal(fit.PatternChi[i], 7, 3);
    line += df_field;
    line += ProbabilityField(df, fit.PatternChi[i]);
  };
  WriteTableRows(workers, memory, {n, kTableLineBytes, kTableLineWork, format}, listing,
                 batch_rows);
}

// The Rasch model's probability of a right answer, e / (e + 1) with
// e = exp(beta - delta); 1 where e overflows, 0 where it underflows.
double RightProbability(double beta, double delta) {
  const double e = Stored(std::exp(Real(beta) - delta));
  // Without this case inf / inf would give NaN. Underflow needs none, as 0 / 1 is 0.
  if (std::isinf(e)) return 1.0;
  // For beta -0.843 and delta 1.359, e is about 0.111 and the result 0.111 / 1.111, printed as
  // 0.10.
  return Stored(e / (Real(e) + 1));
}

void ProbabilityMatrix(Workers& workers, MemoryBudget& memory, const PatternSet& set,
                       const ProxEstimates& e, std::size_t batch_rows, ListingFile& listing) {
  const std::uint32_t items = set.ItemCount;
  listing.WriteLine(CenterText("Item", 6 * std::size_t{items} + 6));
  std::string line = "  r";
  for (std::uint32_t j = 1; j <= items; ++j) line += FormatInteger(j, 6);
  listing.WriteLine(line + "   Beta");
  listing.WriteLine();
  const auto format = [&](std::size_t row, std::string& out) {
    const std::uint32_t r = static_cast<std::uint32_t>(row) + 1;
    out.clear();
    out += FormatInteger(r, 3);
    out += "  ";
    for (std::uint32_t j = 1; j <= items; ++j) {
      out += FormatReal(RightProbability(e.Beta[r], e.Delta[j]), 5, 2);
      out += ' ';
    }
    out += FormatReal(e.Beta[r], 6, 2);
  };
  // Scores 0 and ItemCount get no row, hence items - 1. At its field widths a row takes 6 x items
  // + 11 columns, within the 6 x items + 18 bytes given here: 29 of 36 for three items.
  WriteTableRows(workers, memory,
                 {items - 1, kCellBytes * (std::size_t{items} + 3), kCellWork * items, format},
                 listing, batch_rows);
  listing.WriteLine();
  // The label is 5 columns wide, like the score and two blanks that begin a matrix row, so the
  // difficulties line up with the item columns. Items screened out are included.
  line = kDifficultyLabel;
  for (std::uint32_t j = 1; j <= items; ++j) line += FormatReal(e.Delta[j], 5, 2) + " ";
  listing.WriteLine(line);
}

}  // namespace

int ChiSquareDegreesOfFreedom(std::uint32_t active_items, std::uint32_t valid,
                              std::uint64_t divisor) {
  // Both factors are widened before multiplying: 70000 x 70000 is 4900000000, which 32 bits cannot
  // hold.
  const std::uint64_t product = std::uint64_t{active_items - 1} * std::uint64_t{valid - 1};
  // The division drops the remainder: 3 items and 5 subjects give 2 x 4 = 8, so 8 / 3 = 2 for an
  // item and 8 / 5 = 1 for a pattern.
  return static_cast<int>(product / divisor);
}

void WriteResults(Workers& workers, MemoryBudget& memory, const PatternSet& set,
                  const ProxEstimates& estimates, const FitStatistics& fit,
                  const ResultTexts& texts, ListingFile& listing, std::size_t batch_rows) {
  listing.WriteLine(texts.ItemHeading);
  listing.WriteLine();
  ItemTable(workers, memory, set, estimates, fit, batch_rows, listing);
  listing.WriteLine();
  listing.WriteLine(texts.ScoreHeading);
  listing.WriteLine();
  ScoreTable(workers, memory, set, estimates, fit, batch_rows, listing);
  listing.WriteLine();
  listing.WriteLine(texts.MatrixTitle);
  listing.WriteLine();
  ProbabilityMatrix(workers, memory, set, estimates, batch_rows, listing);
}

}  // namespace prox
