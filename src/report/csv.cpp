/*
 * Builds CSV text from numbers, fields and rows. CsvRow joins its fields as they stand, so text
 * must go through CsvField first.
 */
#include "report/csv.h"

#include <charconv>
#include <cmath>

namespace prox {

std::string CsvNumber(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return {};
  // The longest shortest-form double takes 24 characters, so the conversion cannot run out of
  // room.
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, *value);
  // to_chars writes no terminating zero; result.ptr marks the end.
  return std::string(text, result.ptr);
}

void AppendCsvNumber(double value, std::string& out) {
  if (!std::isfinite(value)) return;
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) row += ',';
    row += fields[i];
  }
  return row + '\n';
}

}  // namespace prox
