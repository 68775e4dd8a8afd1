#include "report/results_tables.h"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "report/chi_square.h"
#include "report/csv.h"
#include "report/item_status.h"
#include "report/table_rows.h"
#include "report/write_results.h"

namespace prox {
namespace {

std::string Number(double value) { return CsvNumber(value); }
std::string Count(std::uint64_t value) { return std::to_string(value); }

void AppendFit(const MeanSquareFit& fit, std::vector<std::string>& row) {
  row.push_back(Number(fit.InfitMsq));
  row.push_back(Number(fit.InfitZstd));
  row.push_back(Number(fit.OutfitMsq));
  row.push_back(Number(fit.OutfitZstd));
}

void AppendEmpty(std::size_t n, std::vector<std::string>& row) { row.insert(row.end(), n, ""); }

std::vector<std::string> ItemRow(const ResultsInput& in, std::uint32_t j, int df) {
  // An item set aside as right for everyone was right for every valid subject.
  const std::uint64_t right =
      in.Screening.AllRightItems.BitsIsSet(j) ? in.Set.ValidCount : in.Screening.ItemScore[j];
  std::vector<std::string> row = {Count(j), Count(right), Count(in.Set.ValidCount)};
  const bool active = in.Screening.IsActive(j);
  if (in.Estimates != nullptr) {
    row.push_back(Number(in.Estimates->Difficulty[j]));
    row.push_back(Number(in.Estimates->DifficultySe[j]));
  } else {
    AppendEmpty(2, row);
  }
  if (in.Measures != nullptr && active) {
    AppendFit(in.Measures->ItemFit[j], row);
    row.push_back(Number(in.Measures->PointMeasure[j]));
  } else {
    AppendEmpty(5, row);
  }
  if (in.ChiSquare != nullptr && active) {
    const double chi = in.ChiSquare->ItemChi[j];
    row.push_back(Number(chi));
    row.push_back(Count(static_cast<std::uint64_t>(df)));
    row.push_back(df > 0 ? Number(ChiSquareP(df, chi)) : "");
  } else {
    AppendEmpty(3, row);
  }
  row.push_back(ItemStatusName(ItemStatusOf(in.Screening, in.Estimates != nullptr, j)));
  return row;
}

// Appends ",value" for each value.
void AppendNumbers(std::initializer_list<double> values, std::string& line) {
  for (const double value : values) {
    line += ',';
    AppendCsvNumber(value, line);
  }
}

void AppendCount(std::uint64_t value, std::string& line) {
  char text[24];
  line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The row of a subject after its number: code,raw_score,score,... , of
// analysed score a, without the line end. A missing record has no
// measure: the data say nothing of it.
void AppendPersonRow(const ResultsInput& in, std::span<const std::string> score_text,
                     const SubjectRecord& record, std::uint32_t a, bool missing,
                     std::string& line) {
  const std::uint32_t k = in.Screening.ActiveItemCount;
  line += ',';
  line += std::to_string(record.Code);
  line += ',';
  AppendCount(record.RawScore, line);
  line += ',';
  AppendCount(a, line);
  if (in.Estimates != nullptr && !missing) {
    line += score_text[a];
  } else {
    line += ",,,,";
  }
  const bool extreme = a == 0 || a == k;
  if (in.Measures != nullptr && !extreme) {
    const MeanSquareFit& fit = in.Measures->PatternFit[record.Pattern];
    AppendNumbers({fit.InfitMsq, fit.InfitZstd, fit.OutfitMsq, fit.OutfitZstd}, line);
  } else {
    line += ",,,,";
  }
  line += ',';
  line += missing ? "missing" : a == 0 ? "extreme-low" : a == k ? "extreme-high" : "measured";
}

// A row of the person table: some 120 bytes, some dozen numbers formatted.
constexpr std::size_t kPersonRowBytes = 128;
constexpr std::size_t kPersonRowWork = 1024;
// Rows of about 1 MB a batch: the file takes one batch while the next is
// formatted.
constexpr std::size_t kPersonBatchRows = (std::size_t{1} << 20) / kPersonRowBytes;

}  // namespace

void WriteItemTableCsv(const ResultsInput& in, WholeFile& file) {
  file.Write(
      "item,right,valid,measure,se,infit_msq,infit_zstd,outfit_msq,outfit_zstd,ptmeasure,chi2,df,"
      "p,status\n");
  const std::uint32_t k = in.Screening.ActiveItemCount;
  const int df =
      k >= 1 && in.Set.ValidCount >= 1 ? ChiSquareDegreesOfFreedom(k, in.Set.ValidCount, k) : 0;
  for (std::uint32_t j = 1; j <= in.Set.ItemCount; ++j) file.Write(CsvRow(ItemRow(in, j, df)));
}

void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const ResultsInput& in,
                         WholeFile& file) {
  file.Write(
      "subject,code,raw_score,score,measure,se,wle,wle_se,infit_msq,infit_zstd,outfit_msq,"
      "outfit_zstd,status\n");
  const std::uint32_t k = in.Screening.ActiveItemCount;
  // The analysed score of each pattern, by list position.
  const std::size_t patterns = in.Set.PatternList.size();
  std::vector<std::uint32_t> scores(patterns + 1, 0);
  workers.For(patterns, patterns * (std::size_t{in.Set.ItemCount} / 64 + 1),
              [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin + 1; i <= end; ++i) {
                  scores[i] = in.Screening.AnalysedScore(*in.Set.PatternList.Nth(i));
                }
              });
  // The measures of each analysed score, formatted once for all its subjects.
  std::vector<std::string> score_text;
  if (in.Estimates != nullptr) {
    score_text.resize(std::size_t{k} + 1);
    for (std::uint32_t a = 0; a <= k; ++a) {
      AppendNumbers({in.Estimates->ScoreMeasure[a], in.Estimates->ScoreSe[a],
                     in.Estimates->ScoreWle[a], in.Estimates->ScoreWleSe[a]},
                    score_text[a]);
    }
  }
  // The records missing from the data follow those read: code 0, every item
  // wrong, all alike.
  std::string missing;
  AppendPersonRow(in, score_text, SubjectRecord{}, 0, true, missing);
  const std::size_t read = in.Set.Subjects.size();
  const auto format = [&](std::size_t row, std::string& line) {
    line.clear();
    AppendCount(row + 1, line);
    if (row >= read) {
      line += missing;
      return;
    }
    const SubjectRecord& record = in.Set.Subjects[row];
    // A subject set aside has no right answer, or only right ones, on the
    // items left too.
    const std::uint32_t a = record.Pattern != 0    ? scores[record.Pattern]
                            : record.RawScore == 0 ? 0
                                                   : k;
    AppendPersonRow(in, score_text, record, a, false, line);
  };
  WriteRows(
      workers, memory,
      {read + in.Set.Notes.MissingRecords, kPersonRowBytes, kPersonRowWork, format}, "\n",
      [&](std::string& text) { file.Write(text); }, kPersonBatchRows);
}

}  // namespace prox
