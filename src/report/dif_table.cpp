/*
 * Turns a DIF analysis into CSV text, a row for each pair of item and group. WriteDifTableCsv
 * sends the header and then the rows to the file, and DifRowCsv joins the analysis with the names
 * in the response table. The header and the rows are built separately, so a column added, moved or
 * removed in one must be changed in the other and in the count of empty fields for the reference
 * group.
 */
#include "report/dif_table.h"

#include <cmath>

#include "report/csv.h"
#include "system/whole_file.h"

namespace prox {
namespace {

// Puts the comma before each value, so the line must already hold a first field.
void AppendNumbers(std::initializer_list<double> values, std::string& line) {
  for (const double value : values) {
    line += ',';
    AppendCsvNumber(value, line);
  }
}

// A comma per field, with nothing after it, leaves that many empty fields.
void AppendEmpty(int fields, std::string& line) {
  line.append(static_cast<std::size_t>(fields), ',');
}

}  // namespace

std::string_view DifStatusName(DifItemStatus status) {
  switch (status) {
    case DifItemStatus::kEstimated: return "estimated";
    case DifItemStatus::kNotAnalysed: return "not-analysed";
    case DifItemStatus::kNoAnswers: return "no-answers";
    case DifItemStatus::kAllRight: return "all-right";
    case DifItemStatus::kAllWrong: return "all-wrong";
    case DifItemStatus::kLeftOut: return "left-out";
    case DifItemStatus::kNoCategory: return "no-category";
    case DifItemStatus::kNoEstimate: return "not-estimated";
  }
  return "estimated";
}

// kNone gives an empty string, which leaves the field empty without a special case in DifRowCsv.
std::string_view EtsClassName(EtsClass ets) {
  switch (ets) {
    case EtsClass::kA: return "A";
    case EtsClass::kB: return "B";
    case EtsClass::kC: return "C";
    case EtsClass::kNone: return "";
  }
  return "";
}

std::string_view DifTableHeader() {
  return "item,name,group,subjects,answered,score,measure,se,status,contrast,contrast_se,z,p,"
         "holm_p,mh_chi2,mh_p,mh_delta,ets_class,chi2,df,p_equal,holm_p_equal\n";
}

std::string DifRowCsv(const DifTableInput& in, std::size_t index, std::uint32_t group) {
  const DifItem& item = in.Dif.Items[index];
  const DifItemGroup& cell = item.Groups[group];
  std::string line = std::to_string(item.Item);
  line += ',';
  // `index` is a position in Dif.Items, while names are looked up by the item's own number, so the
  // two must not be swapped.
  line += CsvField(in.Table.ItemNames[item.Item]);
  line += ',';
  line += CsvField(in.Table.GroupNames[group]);
  line += ',' + std::to_string(in.Dif.Groups[group].Subjects);
  line += ',' + std::to_string(cell.Answered);
  line += ',' + std::to_string(cell.Right);
  AppendNumbers({cell.Difficulty, cell.Se}, line);
  line += ',';
  line += DifStatusName(cell.Status);
  if (group == 0) {
    // Nine fields, contrast to ets_class, keep the columns after them in place.
    AppendEmpty(9, line);
  } else {
    // Focal leaves out the reference group, so group 1 is at position 0.
    const DifContrast& focal = item.Focal[group - 1];
    AppendNumbers({focal.Contrast, focal.Se, focal.Z, focal.P, focal.HolmP, focal.Mh.ChiSquare,
                   focal.Mh.P, focal.Mh.Delta},
                  line);
    line += ',';
    line += EtsClassName(focal.Mh.Class);
  }
  AppendNumbers({item.ChiSquare}, line);
  line += ',';
  // Df is an integer and cannot itself say that it is missing, so it is written only when the
  // chi-square is there.
  if (!std::isnan(item.ChiSquare)) line += std::to_string(item.Df);
  AppendNumbers({item.P, item.HolmP}, line);
  line += '\n';
  return line;
}

void WriteDifTableCsv(const DifTableInput& in, WholeFile& file) {
  file.Write(DifTableHeader());
  for (std::size_t index = 0; index < in.Dif.Items.size(); ++index) {
    for (std::uint32_t g = 0; g < in.Dif.Groups.size(); ++g) file.Write(DifRowCsv(in, index, g));
  }
}

}  // namespace prox
