/*
 * Builds CSV rows by appending field after field to one string. The row functions write most
 * separators themselves, but the helpers for groups of numbers and for the fit put a comma before
 * each value, so they must follow a field already written. Absent values still leave their commas,
 * which keeps later columns in place.
 */
#include "report/result_rows.h"

#include <charconv>
#include <initializer_list>

#include "report/chi_square.h"
#include "report/csv.h"
#include "report/utf8_text.h"

namespace prox {
namespace {

// Appends ",value" for each value.
void AppendNumbers(std::initializer_list<double> values, std::string& line) {
  for (const double value : values) {
    line += ',';
    AppendCsvNumber(value, line);
  }
}

void AppendInteger(std::int64_t value, std::string& line) {
  // The longest 64-bit value takes 20 characters, sign included, so to_chars cannot run out of
  // room and its error code is not checked.
  char text[24];
  line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendFit(const MeanSquareFit* fit, std::string& line) {
  if (fit == nullptr) {
    line += ",,,,";
  } else {
    AppendNumbers({fit->InfitMsq, fit->InfitZstd, fit->OutfitMsq, fit->OutfitZstd}, line);
  }
}

bool IsPlainText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Without the cast, a signed char from 0x80 up would be negative and pass the range test.
    if (byte >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

}  // namespace

void AppendCsvText(std::string_view text, std::string& out) {
  if (IsPlainText(text)) {
    out += text;
  } else {
    out += CsvField(ValidUtf8(text));
  }
}

void AppendMeasureFields(double measure, double se, double wle, double wle_se, std::string& out) {
  AppendNumbers({measure, se, wle, wle_se}, out);
}

std::string ItemRowCsv(const ItemRow& row) {
  std::string line;
  AppendInteger(row.Item, line);
  line += ',';
  AppendCsvText(row.Name, line);
  line += ',';
  AppendInteger(static_cast<std::int64_t>(row.Right), line);
  line += ',';
  AppendInteger(static_cast<std::int64_t>(row.Valid), line);
  AppendNumbers({row.Measure, row.Se}, line);
  AppendFit(row.Fit, line);
  AppendNumbers({row.PointMeasure}, line);
  if (row.ChiSquare) {
    const ItemChiSquare& c = *row.ChiSquare;
    AppendNumbers({c.Chi}, line);
    line += ',';
    AppendInteger(c.Df, line);
    line += ',';
    // The comma above has already opened the p field, so with no degrees of freedom it stays
    // empty.
    if (c.Df > 0) AppendCsvNumber(ChiSquareP(c.Df, c.Chi), line);
  } else {
    // Stands for chi2, df and p; the comma before the status follows separately.
    line += ",,,";
  }
  line += ',';
  line += ItemStatusName(row.Status);
  line += '\n';
  return line;
}

void AppendPersonRow(const PersonRow& row, std::string& line) {
  AppendInteger(static_cast<std::int64_t>(row.Subject), line);
  line += ',';
  AppendCsvText(row.Id, line);
  line += ',';
  AppendInteger(row.Code, line);
  line += ',';
  AppendInteger(row.RawScore, line);
  line += ',';
  AppendInteger(row.Answered, line);
  line += ',';
  AppendInteger(row.Score, line);
  if (row.MaxScore) {
    line += ',';
    AppendInteger(*row.MaxScore, line);
  }
  // Copied as it is: the text must bring its own leading comma and exactly four fields, or the
  // later columns shift.
  line += row.Measures;
  AppendFit(row.Fit, line);
  line += ',';
  line += row.Status;
}

}  // namespace prox
