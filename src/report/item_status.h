// How the run dealt with an item, as the item table and the HTML report both
// say it: set aside by the screening (every valid subject right, or none, or
// in a table with missing answers nobody answered it), or left in the
// analysis, with an estimate or without one (the data allow none).
#ifndef PROX_REPORT_ITEM_STATUS_H_
#define PROX_REPORT_ITEM_STATUS_H_

#include <cstdint>

#include "estimate/item_screening.h"
#include "estimate/table_screening.h"

namespace prox {

enum class ItemStatus {
  kEstimated,     // left in the analysis, with its estimate
  kNotEstimated,  // left in the analysis; the method gave no estimate
  kAllRight,      // set aside: every valid subject answered it right
  kAllWrong,      // set aside: no valid subject answered it right
  kNoAnswers,     // set aside: no valid subject answered it (a table with missing answers)
  kOneCategory,   // set aside: every valid subject's answer in one category (polytomous)
};

// Item j (from 1) of the screening, with or without the method's estimates.
ItemStatus ItemStatusOf(const ItemScreening& screening, bool estimated, std::uint32_t j);

// Item j (from 1) of a table's screening, with or without the method's
// estimates.
ItemStatus ItemStatusOf(const TableScreening& screening, bool estimated, std::uint32_t j);

// The status's name for scripts: "estimated", "not-estimated", "all-right",
// "all-wrong", "no-answers" (the item table's status column, the report's
// data-status).
const char* ItemStatusName(ItemStatus status);

}  // namespace prox

#endif  // PROX_REPORT_ITEM_STATUS_H_
