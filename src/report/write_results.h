// The result tables of the listing: items, scores and model probabilities.
//
// After the pattern report, in the run's language:
// - the item heading, an empty line, one line per item in the analysis:
//   item number (3), ItemScore (5), Delta (9.3), SeDelta (11.3), ItemChi
//   (7.3), item df (4), p (9.3);
// - an empty line, the score heading, an empty line, one line per pattern
//   in list order: position (5), analysed score a (6), Beta[a] (8.3),
//   SeBeta[a] (10.3), PatternChi (7.3), score df (4), p (9.3);
// - an empty line, the matrix title, an empty line, "Item" centred over
//   6 x ItemCount + 6 columns, the item numbers (6 each) between "  r" and
//   "   Beta", an empty line, one row per score r = 1..ItemCount-1 with the
//   Rasch probabilities P(r, j) (5.2 and a blank) of every item and Beta[r]
//   (6.2), an empty line and the row of difficulties "  δ  " (δ is byte EBh)
//   with Delta[j] (5.2 and a blank) of every item.
// Fields are right-justified and widen the line when a value needs more
// room (report/number_format.h). df is ((k - 1) x (N - 1)) div k for items
// and div N for scores (k = ActiveItemCount, N = ValidCount); with df 0 the
// p field is "-". A probability whose exponential overflows is 1.00, one
// that underflows 0.00.
#ifndef PROX_REPORT_WRITE_RESULTS_H_
#define PROX_REPORT_WRITE_RESULTS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "estimate/fit_statistics.h"
#include "estimate/prox_estimates.h"
#include "patterns/pattern_set.h"

namespace prox {

class ListingFile;
class MemoryBudget;
class Workers;

// The headings of the tables in the run's language.
struct ResultTexts {
  std::string_view ItemHeading;
  std::string_view ScoreHeading;
  std::string_view MatrixTitle;
};

// The degrees of freedom of a chi-square of the tables: ((k - 1) x (N - 1))
// div divisor, with k the items left and N the valid subjects; the divisor
// is k for an item, N for a pattern. REQUIRES: k, N >= 1.
int ChiSquareDegreesOfFreedom(std::uint32_t active_items, std::uint32_t valid,
                              std::uint64_t divisor);

// Writes the section to the listing, each line with its line end. The
// tables are written as they are formatted, batch_rows rows at a time
// (report/table_rows.h; 0 for its default), so that no table is held whole.
// A failed write raises run-time error 101, a batch the memory budget does
// not allow 203. The tables are formatted on `workers` and their batches
// charged to `memory`.
void WriteResults(Workers& workers, MemoryBudget& memory, const PatternSet& set,
                  const ProxEstimates& estimates, const FitStatistics& fit,
                  const ResultTexts& texts, ListingFile& listing, std::size_t batch_rows = 0);

}  // namespace prox

#endif  // PROX_REPORT_WRITE_RESULTS_H_
