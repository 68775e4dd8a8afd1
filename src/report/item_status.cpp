/*
 * Turns a screening's verdict on an item into one status, and that status into its fixed text; the
 * screening is asked first, so `estimated` matters only for items it left in the analysis.
 */
#include "report/item_status.h"

namespace prox {

ItemStatus ItemStatusOf(const ItemScreening& screening, bool estimated, std::uint32_t j) {
  if (!screening.IsActive(j)) {
    // Here an item set aside is either in AllRightItems or reported as all wrong; there is no
    // third outcome.
    return screening.AllRightItems.BitsIsSet(j) ? ItemStatus::kAllRight : ItemStatus::kAllWrong;
  }
  return estimated ? ItemStatus::kEstimated : ItemStatus::kNotEstimated;
}

ItemStatus ItemStatusOf(const TableScreening& screening, bool estimated, std::uint32_t j) {
  switch (screening.ItemStatus[j]) {
    case TableStatus::kNoAnswers: return ItemStatus::kNoAnswers;
    case TableStatus::kAllRight: return ItemStatus::kAllRight;
    case TableStatus::kAllWrong: return ItemStatus::kAllWrong;
    case TableStatus::kOneCategory: return ItemStatus::kOneCategory;
    case TableStatus::kAnalysed: break;
  }
  return estimated ? ItemStatus::kEstimated : ItemStatus::kNotEstimated;
}

const char* ItemStatusName(ItemStatus status) {
  switch (status) {
    case ItemStatus::kNotEstimated: return "not-estimated";
    case ItemStatus::kAllRight: return "all-right";
    case ItemStatus::kAllWrong: return "all-wrong";
    case ItemStatus::kNoAnswers: return "no-answers";
    case ItemStatus::kOneCategory: return "one-category";
    // Leaves the switch for the return below, which also answers for a value outside the enum.
    case ItemStatus::kEstimated: break;
  }
  return "estimated";
}

}  // namespace prox
