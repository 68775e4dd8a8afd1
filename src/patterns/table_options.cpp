/*
 * Tells a data format from a file's name, and turns the column options into indices of the
 * identifier, the group and the items. ChooseColumns settles them in that order, since the items
 * left by default depend on the other two. Users count columns from 1, while the indices here
 * count from 0. Column errors leave through RaiseColumns, which ends the choice at the first one
 * found.
 */
#include "patterns/table_options.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// Only the name's letters are lowered, so `ending` must be given in small letters: "DATI.SAV" ends
// with ".sav", but nothing ends with ".SAV".
bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// Takes UTF-8 and converts it here, so callers must not convert first. Being noreturn, it lets
// functions with a result end in a call to it.
[[noreturn]] void RaiseColumns(std::string notice) {
  RaiseRuntimeError(kDataError, ErrorSite::kTableColumns, Utf8ToCp437(notice));
}

// The columns as a notice names them: the first three, the last and the
// count when there are more than five.
std::string ColumnsInBrief(std::span<const std::string> names) {
  std::string out;
  auto add = [&](std::size_t i) {
    if (!out.empty()) out += ", ";
    out += "'" + names[i] + "'";
  };
  if (names.size() <= 5) {
    for (std::size_t i = 0; i < names.size(); ++i) add(i);
    return out;
  }
  for (std::size_t i = 0; i < 3; ++i) add(i);
  // No comma follows the dots because add puts one before each name: six columns give 'a', 'b',
  // 'c', ..., 'f' (6).
  out += ", ...";
  add(names.size() - 1);
  return out + " (" + std::to_string(names.size()) + ")";
}

// Nine digits at most keep the value within 32 bits, so std::stoul in FindColumn cannot overflow;
// a longer run of digits counts as a name.
bool IsWholeNumber(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The column an entry names: a whole number is a position from 1, any
// other text a name (the first column of that name).
std::optional<std::size_t> FindColumn(std::span<const std::string> names, std::string_view entry) {
  if (IsWholeNumber(entry)) {
    const std::size_t position = std::stoul(std::string(entry));
    if (position >= 1 && position <= names.size()) return position - 1;
    // A number does not fall back to a name: with five columns, "12" finds nothing even if one is
    // called "12".
    return std::nullopt;
  }
  const auto it = std::find(names.begin(), names.end(), entry);
  if (it == names.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names.begin());
}

std::size_t ColumnOrRaise(std::span<const std::string> names, std::string_view option,
                          std::string_view entry, const DataErrorTexts& texts) {
  if (auto column = FindColumn(names, entry)) return *column;
  RaiseColumns(FillIn(texts.NoSuchColumn, {option, entry, ColumnsInBrief(names)}));
}

// The columns of one entry of --item-columns: a column, or a range "A-B"
// of the columns from A to B in file order. An entry that names a column
// whole is that column, so that a name may hold a '-'; otherwise the first
// '-' whose both sides name columns splits the range.
std::pair<std::size_t, std::size_t> EntryColumns(std::span<const std::string> names,
                                                 std::string_view entry,
                                                 const DataErrorTexts& texts) {
  if (auto column = FindColumn(names, entry)) return {*column, *column};
  // With columns "a-b" and "c", the entry "a-b-c" fails at the first dash ("a" is no column) and
  // splits at the second. "2-4" gives the indices 1 to 3.
  for (std::size_t dash = entry.find('-'); dash != std::string_view::npos;
       dash = entry.find('-', dash + 1)) {
    const auto first = FindColumn(names, entry.substr(0, dash));
    const auto last = FindColumn(names, entry.substr(dash + 1));
    if (!first || !last) continue;
    if (*last < *first) RaiseColumns(FillIn(texts.RangeBackwards, {entry}));
    return {*first, *last};
  }
  RaiseColumns(FillIn(texts.NoSuchColumn, {"--item-columns", entry, ColumnsInBrief(names)}));
}

// Marks columns first and collects them afterwards, so the result is in file order whatever the
// list's order: "q3,q1" gives q1, q3. ChooseColumns needs it sorted for its binary searches.
std::vector<std::size_t> ChosenItems(std::span<const std::string> names, std::string_view list,
                                     const DataErrorTexts& texts) {
  std::vector<bool> chosen(names.size(), false);
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view entry = list.substr(start, comma - start);
    // Catches an empty list, a doubled comma and a comma at the end, where `start` equals the
    // list's size and substr still gives an empty view.
    if (entry.empty()) RaiseColumns(FillIn(texts.EmptyEntry, {list}));
    const auto [first, last] = EntryColumns(names, entry, texts);
    for (std::size_t c = first; c <= last; ++c) {
      if (chosen[c]) RaiseColumns(FillIn(texts.ChosenTwice, {names[c]}));
      chosen[c] = true;
    }
    if (comma == list.size()) break;
    start = comma + 1;
  }
  std::vector<std::size_t> items;
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (chosen[c]) items.push_back(c);
  }
  return items;
}

}  // namespace

DataFormat FormatOfName(std::string_view name) {
  static constexpr std::pair<std::string_view, DataFormat> kEndings[] = {
      {".csv", DataFormat::kCsv},      {".tsv", DataFormat::kTsv},  {".sav", DataFormat::kSpss},
      {".zsav", DataFormat::kSpss},    {".por", DataFormat::kSpss}, {".dta", DataFormat::kStata},
      {".sas7bdat", DataFormat::kSas},
  };
  // The order of the endings does not matter: the dot keeps ".sav" from matching "x.zsav".
  for (const auto& [ending, format] : kEndings) {
    if (EndsWithNoCase(name, ending)) return format;
  }
  return DataFormat::kClassic;
}

ColumnChoice ChooseColumns(std::span<const std::string> column_names, const TableOptions& options) {
  const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
  ColumnChoice choice;
  if (!options.NoId) {
    // The default identifier is index 0, which needs at least one column.
    if (column_names.empty()) RaiseColumns(std::string(texts.NoItemColumns));
    choice.IdColumn =
        options.IdColumn ? ColumnOrRaise(column_names, "--id-column", *options.IdColumn, texts) : 0;
  }
  if (options.GroupColumn) {
    choice.GroupColumn = ColumnOrRaise(column_names, "--group", *options.GroupColumn, texts);
    if (choice.GroupColumn == choice.IdColumn) {
      RaiseColumns(FillIn(texts.GroupIsItem, {column_names[*choice.GroupColumn]}));
    }
  }
  if (options.ItemColumns) {
    choice.ItemColumns = ChosenItems(column_names, *options.ItemColumns, texts);
    if (choice.GroupColumn && std::binary_search(choice.ItemColumns.begin(),
                                                 choice.ItemColumns.end(), *choice.GroupColumn)) {
      RaiseColumns(FillIn(texts.GroupIsItem, {column_names[*choice.GroupColumn]}));
    }
    // The default identifier counts too: "1-3" without --id-column is refused, as column 1 is the
    // identifier.
    if (choice.IdColumn && std::binary_search(choice.ItemColumns.begin(), choice.ItemColumns.end(),
                                              *choice.IdColumn)) {
      RaiseColumns(FillIn(texts.IdIsItem, {column_names[*choice.IdColumn]}));
    }
  } else {
    for (std::size_t c = 0; c < column_names.size(); ++c) {
      // An empty optional equals no index, so without an identifier or a group nothing is left out
      // for it.
      if (c != choice.IdColumn && c != choice.GroupColumn) choice.ItemColumns.push_back(c);
    }
  }
  // Reached, for example, when the identifier is the file's only column.
  if (choice.ItemColumns.empty()) RaiseColumns(std::string(texts.NoItemColumns));
  return choice;
}

}  // namespace prox
