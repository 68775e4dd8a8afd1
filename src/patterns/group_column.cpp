/*
 * Turns the raw fields of a group column into sorted distinct names and, for each subject, an
 * index into them. TakeGroups goes over the values twice: first to collect, sort and reduce the
 * names, then to look each value up by binary search. Both passes trim and test for missing values
 * alike, and the sort and the search share GroupBefore, so each value kept is found again.
 */
#include "patterns/group_column.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

std::string_view Trimmed(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

bool IsMissing(std::string_view value, const TableOptions& options) {
  if (value.empty() || value == "NA" || value == ".") return true;
  return std::find(options.MissingCodes.begin(), options.MissingCodes.end(), value) !=
         options.MissingCodes.end();
}

// The whole number a value writes (an optional '-' and digits), if it is
// one that fits 64 bits.
std::optional<std::int64_t> WholeNumber(std::string_view value) {
  std::int64_t number = 0;
  const char* end = value.data() + value.size();
  const auto [at, error] = std::from_chars(value.data(), end, number);
  // A number must use up the whole value: "12a" stops short and a value past 64 bits overflows,
  // and both are then ordered as texts.
  if (error != std::errc() || at != end) return std::nullopt;
  return number;
}

// Whole numbers first, by value (their bytes breaking ties: "01" before "1"),
// then the others by their bytes.
bool GroupBefore(const std::string& a, const std::string& b) {
  const auto x = WholeNumber(a), y = WholeNumber(b);
  // If "01" and "1" compared equal, the binary search could give one the index of the other.
  if (x && y) return *x != *y ? *x < *y : a < b;
  if (x || y) return x.has_value();
  return a < b;
}

}  // namespace

void TakeGroups(const std::vector<std::string>& values, std::string_view column,
                const TableOptions& options, ResponseTable& table) {
  std::vector<std::string> names;
  for (const std::string& value : values) {
    const std::string_view v = Trimmed(value);
    if (!IsMissing(v, options)) names.emplace_back(v);
  }
  std::sort(names.begin(), names.end(), GroupBefore);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // Checked before the table is written to, so a raised error leaves it as it was.
  if (names.size() < 2) {
    const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
    RaiseRuntimeError(kDataError, ErrorSite::kTableColumns,
                      Utf8ToCp437(names.empty() ? FillIn(texts.NoGroup, {column})
                                                : FillIn(texts.OneGroup, {column, names.front()})));
  }
  table.SubjectGroup.assign(values.size(), kNoGroup);
  for (std::size_t s = 0; s < values.size(); ++s) {
    const std::string_view v = Trimmed(values[s]);
    if (IsMissing(v, options)) continue;
    // The first pass put this same trimmed value in names, so the search lands on it and not
    // merely near it.
    const auto at = std::lower_bound(names.begin(), names.end(), std::string(v), GroupBefore);
    table.SubjectGroup[s] = static_cast<std::uint32_t>(at - names.begin());
  }
  table.GroupNames = std::move(names);
  table.GroupColumn = column;
}

}  // namespace prox
