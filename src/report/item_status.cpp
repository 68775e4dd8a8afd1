#include "report/item_status.h"

namespace prox {

ItemStatus ItemStatusOf(const ItemScreening& screening, bool estimated, std::uint32_t j) {
  if (!screening.IsActive(j)) {
    return screening.AllRightItems.BitsIsSet(j) ? ItemStatus::kAllRight : ItemStatus::kAllWrong;
  }
  return estimated ? ItemStatus::kEstimated : ItemStatus::kNotEstimated;
}

const char* ItemStatusName(ItemStatus status) {
  switch (status) {
    case ItemStatus::kNotEstimated: return "not-estimated";
    case ItemStatus::kAllRight: return "all-right";
    case ItemStatus::kAllWrong: return "all-wrong";
    case ItemStatus::kEstimated: break;
  }
  return "estimated";
}

}  // namespace prox
