/*
 * Looks up names behind a bounds check; without a table or entry, items get a numbered name and
 * subjects an empty view.
 */
#include "report/result_names.h"

namespace prox {

std::string ItemName(const ResponseTable* table, std::uint32_t j) {
  // Indexed by j itself, so slot 0 belongs to no item.
  if (table != nullptr && j < table->ItemNames.size()) return table->ItemNames[j];
  std::string name = std::to_string(j);
  name.insert(name.begin(), 'I');
  return name;
}

std::string_view SubjectId(const ResponseTable* table, std::size_t subject) {
  if (table == nullptr || subject >= table->SubjectIds.size()) return {};
  return table->SubjectIds[subject];
}

}  // namespace prox
