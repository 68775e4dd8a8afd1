// How a data file is read when the options say more than the classic
// dialogue: its format, and for a table its header, its identifier column,
// its item columns and its missing codes.
#ifndef PROX_PATTERNS_TABLE_OPTIONS_H_
#define PROX_PATTERNS_TABLE_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/language.h"

namespace prox {

enum class DataFormat {
  kClassic,  // a code and the answers of each record, as numbers between blanks
  kCsv,      // RFC 4180, a comma between fields
  kTsv,      // a tab between fields
  kSpss,     // .sav, .zsav, .por
  kStata,    // .dta
  kSas,      // .sas7bdat
};

// The format a file name's ending gives (.csv, .tsv, .sav, .zsav, .por,
// .dta, .sas7bdat, in any case); kClassic for any other name.
DataFormat FormatOfName(std::string_view name);

struct TableOptions {
  DataFormat Format = DataFormat::kClassic;
  // --header / --no-header; unset: a first row whose item fields are not
  // all answers or missing is the header.
  std::optional<bool> Header;
  // --id-column: a column's name, or its number from 1; unset: the first.
  std::optional<std::string> IdColumn;
  bool NoId = false;  // --no-id: no identifier column (codes are row numbers)
  // --item-columns: a range "3-32" (numbers from 1, or names "Q1-Q30") or a
  // comma list of names or numbers; unset: every column but the identifier.
  std::optional<std::string> ItemColumns;
  // --group: the column of the subjects' groups, named as IdColumn; unset:
  // no groups.
  std::optional<std::string> GroupColumn;
  // --missing: codes read as missing besides the empty field, "NA" and ".".
  std::vector<std::string> MissingCodes;
  std::uint8_t MaxAnswer = 1;  // the greatest answer a table may hold, 1 to 254
  // MaxAnswer is 1 because the run fits right and wrong (--model rasch, or
  // the classic format): a notice of a greater answer names the models of
  // ordered categories.
  bool RightAndWrong = false;
  prox::Language Language = prox::Language::kItalian;  // of the data errors' notices
};

// The columns of a table that an analysis reads, 0-based in file order.
struct ColumnChoice {
  std::optional<std::size_t> IdColumn;  // none with NoId
  std::optional<std::size_t> GroupColumn;
  std::vector<std::size_t> ItemColumns;
};

// Chooses the identifier and the item columns among the table's columns
// (their names: the header's fields, or a statistical file's variable
// names; "1", "2", ... for a CSV without header) by the options.
//
// A column is named by a whole number, its position from 1, or by any
// other text, its name (the first column of that name): with a header whose
// columns are named "1", "2", ..., "3" is still the third column. An
// --item-columns value is a comma list of entries, each a column or a
// range "A-B" of the columns from A to B in file order ("3-32", "Q1-Q30",
// "Q1-7"); an entry that is a column's name whole is that column, so that a
// name may hold a '-'. Items keep file order, whatever the order of the
// entries. Raises
// kDataError (ErrorSite::kTableColumns) with a notice in the options'
// language naming the column or range that is not there, a range that runs
// backwards, a column chosen twice, the identifier among the items, the
// group column among the items or the identifier's, or an empty choice, and what to give instead.
ColumnChoice ChooseColumns(std::span<const std::string> column_names, const TableOptions& options);

}  // namespace prox

#endif  // PROX_PATTERNS_TABLE_OPTIONS_H_
