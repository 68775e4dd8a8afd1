// The result tables built whole, line by line on one thread: the reference
// for the listing's tables written in batches (report/write_results.h).
#ifndef PROX_SUPPORT_RESULT_LINES_H_
#define PROX_SUPPORT_RESULT_LINES_H_

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/real.h"
#include "base/text.h"
#include "report/chi_square.h"
#include "report/number_format.h"
#include "report/write_results.h"

namespace prox::testing {

// The p field: a "-" without degrees of freedom.
inline std::string ReferenceP(int df, double chi) {
  // Eight spaces and the dash fill the nine columns that FormatReal is given below, so the field
  // keeps its width.
  if (df == 0) return std::string(8, ' ') + '-';
  return FormatReal(ChiSquareP(df, chi), 9, 3);
}

inline double ReferenceProbability(double beta, double delta) {
  const double e = Stored(std::exp(Real(beta) - delta));
  // An infinite e would make the quotient below infinity over infinity, a NaN; its limit is 1. For
  // finite values, beta equal to delta gives e = 1 and 1 / 2 = 0.5.
  if (std::isinf(e)) return 1.0;
  return Stored(e / (Real(e) + 1));
}

// The lines of the section, without line ends.
inline std::vector<std::string> ResultLines(const PatternSet& set, const ProxEstimates& e,
                                            const FitStatistics& fit, const ResultTexts& texts) {
  const std::uint32_t k = e.Screening.ActiveItemCount;
  std::vector<std::string> lines = {std::string(texts.ItemHeading), ""};
  const int item_df = ChiSquareDegreesOfFreedom(k, set.ValidCount, k);
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
    // A skipped item keeps its number: with item 2 inactive the lines read 1, 3, 4.
    if (!e.Screening.IsActive(j)) continue;
    lines.push_back(FormatInteger(j, 3) + FormatInteger(e.Screening.ItemScore[j], 5) +
                    FormatReal(e.Delta[j], 9, 3) + FormatReal(e.SeDelta[j], 11, 3) +
                    FormatReal(fit.ItemChi[j], 7, 3) + FormatInteger(item_df, 4) +
                    ReferenceP(item_df, fit.ItemChi[j]));
  }
  lines.insert(lines.end(), {"", std::string(texts.ScoreHeading), ""});
  const int score_df = ChiSquareDegreesOfFreedom(k, set.ValidCount, set.ValidCount);
  for (std::size_t i = 1; i <= set.PatternList.size(); ++i) {
    // Beta and SeBeta are indexed by the score a, PatternChi by the pattern's position i, counted
    // from 1. Two patterns of equal score thus show the same estimate, each with its own
    // chi-square.
    const std::uint32_t a = e.Screening.AnalysedScore(*set.PatternList.Nth(i));
    lines.push_back(FormatInteger(static_cast<std::int64_t>(i), 5) + FormatInteger(a, 6) +
                    FormatReal(e.Beta[a], 8, 3) + FormatReal(e.SeBeta[a], 10, 3) +
                    FormatReal(fit.PatternChi[i], 7, 3) + FormatInteger(score_df, 4) +
                    ReferenceP(score_df, fit.PatternChi[i]));
  }
  lines.insert(lines.end(), {"", std::string(texts.MatrixTitle), ""});
  const std::uint32_t items = set.ItemCount;
  lines.push_back(CenterText("Item", 6 * std::size_t{items} + 6));
  std::string numbers = "  r";
  for (std::uint32_t j = 1; j <= items; ++j) numbers += FormatInteger(j, 6);
  lines.push_back(numbers + "   Beta");
  lines.emplace_back();
  // Scores 0 and ItemCount get no row. Unlike the item table, the matrix has a column for every
  // item, active or not.
  for (std::uint32_t r = 1; r < items; ++r) {
    std::string row = FormatInteger(r, 3) + "  ";
    for (std::uint32_t j = 1; j <= items; ++j) {
      // Five characters and a space make the six columns that each item number takes in the
      // heading.
      row += FormatReal(ReferenceProbability(e.Beta[r], e.Delta[j]), 5, 2) + " ";
    }
    lines.push_back(row + FormatReal(e.Beta[r], 6, 2));
  }
  lines.emplace_back();
  // The escape is one byte, so this prefix is five bytes long, like the rows' score and two
  // spaces, and the difficulties stand under their items' columns.
  std::string difficulties = "  \xEB  ";
  for (std::uint32_t j = 1; j <= items; ++j) difficulties += FormatReal(e.Delta[j], 5, 2) + " ";
  lines.push_back(difficulties);
  return lines;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_RESULT_LINES_H_
