#include "report/result_names.h"

namespace prox {

std::string ItemName(const ResponseTable* table, std::uint32_t j) {
  if (table != nullptr && j < table->ItemNames.size()) return table->ItemNames[j];
  return "I" + std::to_string(j);
}

std::string_view SubjectId(const ResponseTable* table, std::size_t subject) {
  if (table == nullptr || subject >= table->SubjectIds.size()) return {};
  return table->SubjectIds[subject];
}

}  // namespace prox
