#include "report/item_status.h"

#include <gtest/gtest.h>

#include "support/hand_built.h"

namespace prox::testing {
namespace {

// kScreenedRows: item 4 right for all, item 5 for none, items 1 to 3 left.
TEST(ItemStatusTest, EachItemOfTheScreenedSet) {
  const PatternSet set = PatternSetOf(5, kScreenedRows);
  Workers workers(2);
  const ItemScreening screening = ScreenItems(workers, set);
  struct Case {
    std::uint32_t item;
    bool estimated;
    const char* name;
  };
  const Case cases[] = {
      {1, true, "estimated"},  {2, true, "estimated"},      {3, false, "not-estimated"},
      {4, true, "all-right"},  {4, false, "all-right"},     {5, true, "all-wrong"},
      {5, false, "all-wrong"}, {1, false, "not-estimated"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ItemStatusName(ItemStatusOf(screening, c.estimated, c.item)), c.name)
        << "item " << c.item << (c.estimated ? " with" : " without") << " estimates";
  }
}

}  // namespace
}  // namespace prox::testing
