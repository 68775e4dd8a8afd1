// The rows of the results tables (report/results_tables.h) as CSV text: one
// layout for each table, filled from plain values, whatever the data they
// come from (the pattern list of complete answers, or a table with missing
// answers). A value that is NaN, or a fit that is null, is an empty field.
#ifndef PROX_REPORT_RESULT_ROWS_H_
#define PROX_REPORT_RESULT_ROWS_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "estimate/standard_fit.h"
#include "report/item_status.h"

namespace prox {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The header rows, with their line ends.
inline constexpr std::string_view kItemTableHeader =
    "item,name,right,valid,measure,se,infit_msq,infit_zstd,outfit_msq,outfit_zstd,ptmeasure,chi2,"
    "df,p,status\n";
inline constexpr std::string_view kPersonTableHeader =
    "subject,id,code,raw_score,answered,score,measure,se,wle,wle_se,infit_msq,infit_zstd,"
    "outfit_msq,outfit_zstd,status\n";

// The listing's chi-square of an item and its degrees of freedom.
struct ItemChiSquare {
  double Chi = 0;
  int Df = 0;  // p is left empty when 0
};

struct ItemRow {
  std::uint32_t Item = 0;
  std::string_view Name;  // UTF-8 as a rule
  std::uint64_t Right = 0;
  std::uint64_t Valid = 0;  // the valid subjects who answered it
  double Measure = kNoValue;
  double Se = kNoValue;
  const MeanSquareFit* Fit = nullptr;
  double PointMeasure = kNoValue;
  std::optional<ItemChiSquare> ChiSquare;
  ItemStatus Status = ItemStatus::kEstimated;
};

// The row with its line end.
std::string ItemRowCsv(const ItemRow& row);

struct PersonRow {
  std::uint64_t Subject = 0;  // from 1
  std::string_view Id;        // UTF-8 as a rule
  std::int64_t Code = 0;
  std::uint32_t RawScore = 0;
  std::uint32_t Answered = 0;
  std::uint32_t Score = 0;
  // The greatest score on the same answers: a column of its own after
  // Score when given (the tables of ordered categories).
  std::optional<std::uint32_t> MaxScore;
  // ",measure,se,wle,wle_se" as MeasureFields formats it (",,,," for none):
  // a caller may format it once for many rows.
  std::string_view Measures = ",,,,";
  const MeanSquareFit* Fit = nullptr;
  std::string_view Status;
};

// Appends the row, without its line end.
void AppendPersonRow(const PersonRow& row, std::string& line);

// ",measure,se,wle,wle_se" appended to `out`.
void AppendMeasureFields(double measure, double se, double wle, double wle_se, std::string& out);

// A text as a CSV field appended to `out`: U+FFFD for each byte that is not
// UTF-8, in double quotes when it holds a comma, a quote or a line end.
void AppendCsvText(std::string_view text, std::string& out);

}  // namespace prox

#endif  // PROX_REPORT_RESULT_ROWS_H_
