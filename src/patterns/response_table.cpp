/*
 * Turns a subject's written identifier into the number the listing shows, with the row number as a
 * fallback.
 */
#include "patterns/response_table.h"

namespace prox {

std::optional<std::int32_t> IdentifierAsCode(std::string_view id) {
  if (id.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value cannot overflow 64 bits however long the text is.
    if (value > 2147483647) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t ListingCode(const ResponseTable& table, std::size_t subject) {
  if (subject < table.SubjectIds.size()) {
    if (auto code = IdentifierAsCode(table.SubjectIds[subject])) return *code;
  }
  return static_cast<std::int32_t>(subject + 1);
}

}  // namespace prox
