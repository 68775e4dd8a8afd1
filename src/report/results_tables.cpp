#include "report/results_tables.h"

#include <optional>
#include <vector>

#include "report/chi_square.h"
#include "report/csv.h"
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

const char* ItemStatus(const ResultsInput& in, std::uint32_t j) {
  if (!in.Screening.IsActive(j)) {
    return in.Screening.AllRightItems.BitsIsSet(j) ? "all-right" : "all-wrong";
  }
  return in.Estimates != nullptr ? "estimated" : "not-estimated";
}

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
  row.push_back(ItemStatus(in, j));
  return row;
}

// The row of the `subject`-th subject read (or missing), of analysed score a.
std::vector<std::string> PersonRow(const ResultsInput& in, std::uint64_t subject,
                                   const SubjectRecord& record, std::uint32_t a, bool missing) {
  const std::uint32_t k = in.Screening.ActiveItemCount;
  std::vector<std::string> row = {Count(subject), std::to_string(record.Code),
                                  Count(record.RawScore), Count(a)};
  if (in.Estimates != nullptr) {
    row.push_back(Number(in.Estimates->ScoreMeasure[a]));
    row.push_back(Number(in.Estimates->ScoreSe[a]));
    row.push_back(Number(in.Estimates->ScoreWle[a]));
    row.push_back(Number(in.Estimates->ScoreWleSe[a]));
  } else {
    AppendEmpty(4, row);
  }
  const bool extreme = a == 0 || a == k;
  if (in.Measures != nullptr && !extreme) {
    AppendFit(in.Measures->PatternFit[record.Pattern], row);
  } else {
    AppendEmpty(4, row);
  }
  row.push_back(missing  ? "missing"
                : a == 0 ? "extreme-low"
                : a == k ? "extreme-high"
                         : "measured");
  return row;
}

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

void WritePersonTableCsv(const ResultsInput& in, WholeFile& file) {
  file.Write(
      "subject,code,raw_score,score,measure,se,wle,wle_se,infit_msq,infit_zstd,outfit_msq,"
      "outfit_zstd,status\n");
  const std::uint32_t k = in.Screening.ActiveItemCount;
  // The analysed score of each pattern, by list position.
  std::vector<std::uint32_t> scores(in.Set.PatternList.size() + 1, 0);
  std::size_t position = 0;
  for (const PatternNode& node : in.Set.PatternList) {
    scores[++position] = in.Screening.AnalysedScore(node);
  }
  std::uint64_t subject = 0;
  for (const SubjectRecord& record : in.Set.Subjects) {
    // A subject set aside has no right answer, or only right ones, on the
    // items left too.
    const std::uint32_t a = record.Pattern != 0    ? scores[record.Pattern]
                            : record.RawScore == 0 ? 0
                                                   : k;
    file.Write(CsvRow(PersonRow(in, ++subject, record, a, false)));
  }
  // The records missing from the data: code 0, every item wrong, all alike.
  if (in.Set.Notes.MissingRecords > 0) {
    const std::string tail = CsvRow(PersonRow(in, 0, SubjectRecord{}, 0, true));
    const std::string rest = tail.substr(tail.find(','));
    for (std::uint32_t m = 0; m < in.Set.Notes.MissingRecords; ++m) {
      file.Write(Count(++subject) + rest);
    }
  }
}

}  // namespace prox
