/*
 * Formats the item, person and category tables of an ordered-category analysis as CSV and hands
 * the text to a WholeFile. The item and category writers build one row after another in a plain
 * loop; the person writer gives a row formatter to WriteRows, which runs it on the workers and
 * passes text back for writing. Items count from 1 and subjects from 0. The Cml and Measures
 * pointers decide whether the columns of estimates are filled: without them the counts and
 * statuses are still written, and empty fields hold the columns in place.
 */
#include "report/polytomous_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/parallel.h"
#include "report/csv.h"
#include "report/item_status.h"
#include "report/result_names.h"
#include "report/result_rows.h"
#include "report/table_rows.h"
#include "system/whole_file.h"

namespace prox {
namespace {

constexpr std::string_view kPersonHeader =
    "subject,id,code,raw_score,answered,score,max_score,measure,se,wle,wle_se,infit_msq,"
    "infit_zstd,outfit_msq,outfit_zstd,status\n";
constexpr std::string_view kCategoryHeader =
    "item,name,category,value,count,average_measure,infit_msq,outfit_msq,threshold,threshold_se,"
    "flag\n";

// to_chars writes no terminating null, so the pointer it returns bounds the append. The greatest
// 64-bit value has 20 digits and fits the 24 bytes, so the error code needs no test.
void AppendInteger(std::uint64_t value, std::string& line) {
  char text[24];
  line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// ",value" for each value; an empty field for a value that is not finite.
void AppendNumbers(std::initializer_list<double> values, std::string& line) {
  for (const double value : values) {
    line += ',';
    AppendCsvNumber(value, line);
  }
}

bool IsActive(const PolytomousScreening& s, std::uint32_t j) { return s.ActiveItems.BitsIsSet(j); }

// Slot 0 belongs to no item, so the search starts after it. Without items the guard returns 0,
// since max_element would give an end iterator that must not be dereferenced.
std::uint32_t GreatestTop(const PolytomousScreening& s) {
  if (s.Top.size() <= 1) return 0;
  return *std::max_element(s.Top.begin() + 1, s.Top.end());
}

std::string ItemHeader(std::uint32_t thresholds) {
  std::string header =
      "item,name,score,valid,categories,measure,se,infit_msq,infit_zstd,outfit_msq,outfit_zstd,"
      "ptmeasure,disordered,status";
  for (std::uint32_t h = 1; h <= thresholds; ++h) {
    const std::string n = std::to_string(h);
    header += ",threshold_" + n + ",threshold_" + n + "_se";
  }
  return header + '\n';
}

std::string ItemRowCsv(const PolytomousResultsInput& in, std::uint32_t j, std::uint32_t columns) {
  const PolytomousScreening& s = in.Screening;
  const bool estimated = HasEstimates(in);
  const bool active = IsActive(s, j);
  std::string line;
  AppendInteger(j, line);
  line += ',';
  AppendCsvText(ItemName(&in.Table, j), line);
  line += ',';
  AppendInteger(s.ItemScore[j], line);
  line += ',';
  AppendInteger(s.ItemAnswered[j], line);
  line += ',';
  // Top is the highest category counted from 0, so an item with Top 3 has 4 categories.
  AppendInteger(std::uint32_t{s.Top[j]} + 1, line);
  const bool with = estimated && active;
  AppendNumbers({with ? in.Cml->Location[j] : kNoValue, with ? in.Cml->LocationSe[j] : kNoValue},
                line);
  const MeanSquareFit* fit = with && in.Measures != nullptr ? &in.Measures->ItemFit[j] : nullptr;
  if (fit != nullptr) {
    AppendNumbers({fit->InfitMsq, fit->InfitZstd, fit->OutfitMsq, fit->OutfitZstd,
                   in.Measures->PointMeasure[j]},
                  line);
  } else {
    // Five empty fields: the four fit statistics and the point measure.
    line += ",,,,,";
  }
  line += ',';
  if (with) line += AnyThresholdDisordered(in.Cml->Threshold[j]) ? "true" : "false";
  line += ',';
  line += ItemStatusName(ItemStatusOf(s, estimated, j));
  const std::uint32_t own = with ? s.Top[j] : 0;
  for (std::uint32_t h = 1; h <= own; ++h) {
    AppendNumbers({in.Cml->Threshold[j][h - 1], in.Cml->ThresholdSe[j][h - 1]}, line);
  }
  // Two empty fields for each threshold the item lacks: with 3 columns and 2 thresholds of its
  // own, 2 commas. The unsigned difference cannot wrap, because columns is the greatest of the
  // same Top values.
  line.append(2 * std::size_t{columns - own}, ',');
  line += '\n';
  return line;
}

// The greatest score over subject s's answers to the items in the analysis.
std::uint32_t MostInAnalysis(const PolytomousResultsInput& in, std::size_t s) {
  std::uint32_t most = 0;
  for (std::uint32_t j = 1; j <= in.Table.ItemCount; ++j) {
    // An unanswered item adds nothing, so maxima differ between subjects: with Tops 2 and 3,
    // answering both gives 5, the first alone 2.
    if (IsActive(in.Screening, j) && in.Table.Answer(s, j) != kMissingAnswer) {
      most += in.Screening.Top[j];
    }
  }
  return most;
}

// The row of subject s (from 0) into `row`; `measures` holds the text of
// its measures.
void PersonRowOf(const PolytomousResultsInput& in, std::size_t s, std::string& measures,
                 PersonRow& row) {
  const PolytomousScreening& screening = in.Screening;
  row.Subject = s + 1;
  row.Id = SubjectId(&in.Table, s);
  row.Code = ListingCode(in.Table, s);
  row.RawScore = screening.RawScore[s];
  row.Answered = screening.Answered[s];
  switch (screening.SubjectStatus[s]) {
    case TableStatus::kNoAnswers:
    case TableStatus::kOneCategory:  // an item's status, never a subject's
      row.Score = 0;
      row.MaxScore = 0;
      row.Status = "no-answers";
      break;
    case TableStatus::kAllWrong:
      row.Score = 0;
      row.MaxScore = MostInAnalysis(in, s);
      row.Status = "extreme-low";
      break;
    case TableStatus::kAllRight:
      row.Score = MostInAnalysis(in, s);
      row.MaxScore = row.Score;
      row.Status = "extreme-high";
      break;
    case TableStatus::kAnalysed:
      row.Score = screening.Score[s];
      row.MaxScore = screening.MaxScore[s];
      // The order matters: a subject with nothing analysed is caught before a zero score can name
      // it extreme-low. A subject the screening kept can still be extreme here, as with a score of
      // 0 out of 2.
      row.Status = screening.Analysed[s] == 0   ? "no-answers"
                   : row.Score == 0             ? "extreme-low"
                   : row.Score == *row.MaxScore ? "extreme-high"
                                                : "measured";
      break;
  }
  row.Fit = nullptr;
  // The caller reuses this buffer from row to row, so the previous subject's text must go first.
  measures.clear();
  if (in.Measures == nullptr) {
    row.Measures = ",,,,";
    return;
  }
  const PolytomousMeasures& m = *in.Measures;
  AppendMeasureFields(m.Measure[s], m.MeasureSe[s], m.Wle[s], m.WleSe[s], measures);
  row.Measures = measures;
  // Extreme subjects keep their measure fields but get no fit. The string_view makes this a
  // comparison of text, not of addresses.
  if (row.Status == std::string_view("measured")) row.Fit = &m.SubjectFit[s];
}

// A row of the person table: some 130 bytes, some dozen numbers formatted.
constexpr std::size_t kPersonRowBytes = 136;
constexpr std::size_t kPersonRowWork = 1024;
// Rows of about 1 MB a batch: the file takes one batch while the next is
// formatted.
constexpr std::size_t kPersonBatchRows = (std::size_t{1} << 20) / kPersonRowBytes;

// "unused", "disordered", both as "unused;disordered", or empty.
std::string_view CategoryFlag(bool unused, bool disordered) {
  if (unused) return disordered ? "unused;disordered" : "unused";
  return disordered ? "disordered" : "";
}

std::string CategoryRowCsv(const PolytomousResultsInput& in, std::uint32_t j, std::string_view name,
                           std::uint32_t h) {
  const PolytomousScreening& s = in.Screening;
  const std::uint32_t count = s.CategoryCount[j][h];
  std::string line;
  AppendInteger(j, line);
  line += ',';
  AppendCsvText(name, line);
  line += ',';
  AppendInteger(h, line);
  line += ',';
  // Base is the table's value for category 0: with Base 1, categories 0 to 3 are written as 1 to
  // 4.
  AppendInteger(std::uint32_t{s.Base[j]} + h, line);
  line += ',';
  AppendInteger(count, line);
  if (!IsActive(s, j)) {
    // Six empty fields, the flag among them, so an unused category of an item set aside is not
    // marked unused.
    line += ",,,,,,\n";
    return line;
  }
  if (in.Measures != nullptr) {
    const CategoryStatistics& c = in.Measures->Categories[j][h];
    AppendNumbers({c.AverageMeasure, c.InfitMsq, c.OutfitMsq}, line);
  } else {
    line += ",,,";
  }
  // Threshold h lies between categories h - 1 and h, so category 0 has none.
  const bool estimated = HasEstimates(in) && h >= 1;
  if (estimated) {
    AppendNumbers({in.Cml->Threshold[j][h - 1], in.Cml->ThresholdSe[j][h - 1]}, line);
  } else {
    line += ",,";
  }
  line += ',';
  // The count alone decides unused, but disordered needs estimates; testing estimated first keeps
  // a null Cml from being read.
  line += CategoryFlag(count == 0, estimated && ThresholdDisordered(in.Cml->Threshold[j], h));
  line += '\n';
  return line;
}

}  // namespace

bool HasEstimates(const PolytomousResultsInput& in) {
  return in.Cml != nullptr && in.Cml->NoEstimate == CmlNoEstimate::kNone;
}

ItemStatus ItemStatusOf(const PolytomousScreening& s, bool estimated, std::uint32_t j) {
  // The screening's verdict comes before the estimates: an item set aside keeps its reason even
  // when the run has estimates.
  switch (s.ItemStatus[j]) {
    case TableStatus::kNoAnswers: return ItemStatus::kNoAnswers;
    case TableStatus::kOneCategory: return ItemStatus::kOneCategory;
    case TableStatus::kAllRight: return ItemStatus::kAllRight;  // never an item's status here
    case TableStatus::kAllWrong: return ItemStatus::kAllWrong;
    case TableStatus::kAnalysed: break;
  }
  return estimated ? ItemStatus::kEstimated : ItemStatus::kNotEstimated;
}

bool ThresholdDisordered(const std::vector<double>& thresholds, std::size_t h) {
  // The bounds are tested before the reads, so h - 2 cannot wrap. Equal thresholds are in order.
  // For 0, -1, 1 the result is true at h = 2 and false at h = 3.
  return h >= 2 && h <= thresholds.size() && thresholds[h - 1] < thresholds[h - 2];
}

bool AnyThresholdDisordered(const std::vector<double>& thresholds) {
  for (std::size_t h = 2; h <= thresholds.size(); ++h) {
    if (ThresholdDisordered(thresholds, h)) return true;
  }
  return false;
}

void WriteItemTableCsv(const PolytomousResultsInput& in, WholeFile& file) {
  // Header and rows must share this width, or the threshold columns would not line up.
  const std::uint32_t columns = GreatestTop(in.Screening);
  file.Write(ItemHeader(columns));
  for (std::uint32_t j = 1; j <= in.Table.ItemCount; ++j) file.Write(ItemRowCsv(in, j, columns));
}

void WritePersonTableCsv(Workers& workers, MemoryBudget& memory, const PolytomousResultsInput& in,
                         WholeFile& file) {
  const auto format = [&](std::size_t s, std::string& line) {
    // The formatter runs on the workers, so each thread has its own buffer, which the next row on
    // that thread reuses. The row must therefore be appended to line before this call ends.
    thread_local std::string measures;
    line.clear();
    PersonRow person;
    PersonRowOf(in, s, measures, person);
    AppendPersonRow(person, line);
  };
  file.Write(kPersonHeader);
  WriteRows(
      workers, memory, {in.Table.SubjectCount, kPersonRowBytes, kPersonRowWork, format}, "\n",
      [&](std::string& text) { file.Write(text); }, kPersonBatchRows);
}

void WriteCategoryTableCsv(const PolytomousResultsInput& in, WholeFile& file) {
  file.Write(kCategoryHeader);
  for (std::uint32_t j = 1; j <= in.Table.ItemCount; ++j) {
    const std::string name = ItemName(&in.Table, j);
    // Top is included, so an item with Top 0 still gets one row.
    for (std::uint32_t h = 0; h <= in.Screening.Top[j]; ++h) {
      file.Write(CategoryRowCsv(in, j, name, h));
    }
  }
}

}  // namespace prox
