#include "report/results_tables.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "report/item_status.h"
#include "report/result_names.h"
#include "report/result_rows.h"
#include "report/table_rows.h"
#include "report/write_results.h"

namespace prox {
namespace {

ItemRow CompleteItemRow(const ResultsInput& in, std::uint32_t j, int df, std::string_view name) {
  // An item set aside as right for everyone was right for every valid subject.
  const std::uint64_t right =
      in.Screening.AllRightItems.BitsIsSet(j) ? in.Set.ValidCount : in.Screening.ItemScore[j];
  ItemRow row;
  row.Item = j;
  row.Name = name;
  row.Right = right;
  row.Valid = in.Set.ValidCount;
  row.Status = ItemStatusOf(in.Screening, in.Estimates != nullptr, j);
  const bool active = in.Screening.IsActive(j);
  if (in.Estimates != nullptr) {
    row.Measure = in.Estimates->Difficulty[j];
    row.Se = in.Estimates->DifficultySe[j];
  }
  if (in.Measures != nullptr && active) {
    row.Fit = &in.Measures->ItemFit[j];
    row.PointMeasure = in.Measures->PointMeasure[j];
  }
  if (in.ChiSquare != nullptr && active)
    row.ChiSquare = ItemChiSquare{in.ChiSquare->ItemChi[j], df};
  return row;
}

ItemRow TableItemRow(const TableResultsInput& in, std::uint32_t j, std::string_view name) {
  const TableScreening& s = in.Screening;
  ItemRow row;
  row.Item = j;
  row.Name = name;
  row.Right = s.ItemRight[j];
  row.Valid = s.ItemAnswered[j];
  row.Status = ItemStatusOf(s, in.Measures != nullptr, j);
  if (in.Measures != nullptr) {
    row.Measure = in.Measures->Difficulty[j];
    row.Se = in.Measures->DifficultySe[j];
    if (s.ActiveItems.BitsIsSet(j)) {
      row.Fit = &in.Measures->ItemFit[j];
      row.PointMeasure = in.Measures->PointMeasure[j];
    }
  }
  return row;
}

const char* ScoreStatus(std::uint32_t score, std::uint32_t items) {
  return score == 0 ? "extreme-low" : score == items ? "extreme-high" : "measured";
}

// A row of the person table: some 120 bytes, some dozen numbers formatted.
constexpr std::size_t kPersonRowBytes = 128;
constexpr std::size_t kPersonRowWork = 1024;
// Rows of about 1 MB a batch: the file takes one batch while the next is
// formatted.
constexpr std::size_t kPersonBatchRows = (std::size_t{1} << 20) / kPersonRowBytes;

void WritePersonRows(Workers& workers, MemoryBudget& memory, std::size_t count,
                     const std::function<void(std::size_t row, std::string& line)>& format,
                     WholeFile& file) {
  file.Write(std::string(kPersonTableHeader));
  WriteRows(
      workers, memory, {count, kPersonRowBytes, kPersonRowWork, format}, "\n",
      [&](std::string& text) { file.Write(text); }, kPersonBatchRows);
}

// The analysed score of each pattern of the list, by list position.
std::vector<std::uint32_t> PatternScores(Workers& workers, const ResultsInput& in) {
  const std::size_t patterns = in.Set.PatternList.size();
  std::vector<std::uint32_t> scores(patterns + 1, 0);
  workers.For(patterns, patterns * (std::size_t{in.Set.ItemCount} / 64 + 1),
              [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin + 1; i <= end; ++i) {
                  scores[i] = in.Screening.AnalysedScore(*in.Set.PatternList.Nth(i));
                }
              });
  return scores;
}

// A subject of a table set aside as right on every answer: its analysed
// score is its answers to the items in the analysis.
std::uint32_t AnsweredInAnalysis(const TableResultsInput& in, std::size_t subject) {
  std::uint32_t n = 0;
  for (std::uint32_t j = 1; j <= in.Table.ItemCount; ++j) {
    n += in.Screening.ActiveItems.BitsIsSet(j) && in.Table.Answer(subject, j) != kMissingAnswer;
  }
  return n;
}

// The row of subject s of a table (from 0) into `row`; `measures` holds the
// text of its measures.
void TablePersonRow(const TableResultsInput& in, std::size_t s, std::string& measures,
                    PersonRow& row) {
  const TableScreening& screening = in.Screening;
  row.Subject = s + 1;
  row.Id = SubjectId(&in.Table, s);
  row.Code = ListingCode(in.Table, s);
  row.RawScore = screening.RawScore[s];
  row.Answered = screening.Answered[s];
  switch (screening.SubjectStatus[s]) {
    case TableStatus::kNoAnswers:
    case TableStatus::kOneCategory:  // an item's status, never a subject's
      row.Score = 0;
      row.Status = "no-answers";
      break;
    case TableStatus::kAllWrong:
      row.Score = 0;
      row.Status = "extreme-low";
      break;
    case TableStatus::kAllRight:
      row.Score = AnsweredInAnalysis(in, s);
      row.Status = "extreme-high";
      break;
    case TableStatus::kAnalysed:
      row.Score = screening.Score[s];
      row.Status =
          screening.Analysed[s] == 0 ? "no-answers" : ScoreStatus(row.Score, screening.Analysed[s]);
      break;
  }
  row.Fit = nullptr;
  measures.clear();
  if (in.Measures == nullptr) {
    row.Measures = ",,,,";
    return;
  }
  const TableMeasures& m = *in.Measures;
  AppendMeasureFields(m.Measure[s], m.MeasureSe[s], m.Wle[s], m.WleSe[s], measures);
  row.Measures = measures;
  if (row.Status == std::string_view("measured")) row.Fit = &m.SubjectFit[s];
}

}  // namespace

void WriteItemTableCsv(const ResultsInput& in, WholeFile& file) {
  file.Write(std::string(kItemTableHeader));
  const std::uint32_t k = in.Screening.ActiveItemCount;
  const int df =
      k >= 1 && in.Set.ValidCount >= 1 ? ChiSquareDegreesOfFreedom(k, in.Set.ValidCount, k) : 0;
  for (std::uint32_t j = 1; j <= in.Set.ItemCount; ++j) {
    const std::string name = ItemName(in.Table, j);
    file.Write(ItemRowCsv(CompleteItemRow(in, j, df, name)));
  }
}

void WriteItemTableCsv(const TableResultsInput& in, WholeFile& file) {
  file.Write(std::string(kItemTableHeader));
  for (std::uint32_t j = 1; j <= in.Table.ItemCount; ++j) {
    const std::string name = ItemName(&in.Table, j);
    file.Write(ItemRowCsv(TableItemRow(in, j, name)));
  }
}

void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const ResultsInput& in,
                         WholeFile& file) {
  const std::uint32_t k = in.Screening.ActiveItemCount;
  const std::vector<std::uint32_t> scores = PatternScores(workers, in);
  // The measures of each analysed score, formatted once for all its subjects.
  std::vector<std::string> score_text(std::size_t{k} + 1, ",,,,");
  if (in.Estimates != nullptr) {
    for (std::uint32_t a = 0; a <= k; ++a) {
      score_text[a].clear();
      AppendMeasureFields(in.Estimates->ScoreMeasure[a], in.Estimates->ScoreSe[a],
                          in.Estimates->ScoreWle[a], in.Estimates->ScoreWleSe[a], score_text[a]);
    }
  }
  // The records missing from the data follow those read: code 0, every item
  // wrong, nothing answered, no measure: the data say nothing of them.
  const std::size_t read = in.Set.Subjects.size();
  const auto format = [&](std::size_t row, std::string& line) {
    line.clear();
    PersonRow person;
    person.Subject = row + 1;
    if (row >= read) {
      person.Status = "missing";
      AppendPersonRow(person, line);
      return;
    }
    const SubjectRecord& record = in.Set.Subjects[row];
    // A subject set aside has no right answer, or only right ones, on the
    // items left too.
    const std::uint32_t a = record.Pattern != 0    ? scores[record.Pattern]
                            : record.RawScore == 0 ? 0
                                                   : k;
    const bool extreme = a == 0 || a == k;
    person.Id = SubjectId(in.Table, row);
    person.Code = record.Code;
    person.RawScore = record.RawScore;
    person.Answered = in.Set.ItemCount;
    person.Score = a;
    person.Measures = score_text[a];
    if (in.Measures != nullptr && !extreme) person.Fit = &in.Measures->PatternFit[record.Pattern];
    person.Status = ScoreStatus(a, k);
    AppendPersonRow(person, line);
  };
  WritePersonRows(workers, memory, read + in.Set.Notes.MissingRecords, format, file);
}

void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const TableResultsInput& in,
                         WholeFile& file) {
  const auto format = [&](std::size_t s, std::string& line) {
    thread_local std::string measures;
    line.clear();
    PersonRow person;
    TablePersonRow(in, s, measures, person);
    AppendPersonRow(person, line);
  };
  WritePersonRows(workers, memory, in.Table.SubjectCount, format, file);
}

}  // namespace prox
