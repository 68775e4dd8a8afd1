/*
 * Checks the statuses from data to text: a small data set is screened, then each case's item and
 * flag pass through ItemStatusOf and ItemStatusName. One test takes the ItemScreening overload,
 * the other the TableScreening one.
 */
#include "report/item_status.h"

#include <gtest/gtest.h>

#include "support/hand_built.h"
#include "support/incomplete_table.h"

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
  // Items 4 and 5 come with both flags because the flag must not change an item set aside; item 1
  // does too because there the flag decides between the two names.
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

// support/incomplete_table.h: items 1 to 3 left, item 4 right for every
// valid subject who answered it, item 5 answered by none.
TEST(ItemStatusTest, EachItemOfTheIncompleteTable) {
  Workers workers(2);
  const TableScreening screening = ScreenTable(workers, IncompleteTable());
  struct Case {
    std::uint32_t item;
    bool estimated;
    const char* name;
  };
  // Item 5 expects "no-answers", not "all-wrong": the table overload tells the two apart,
  // whichever flag is passed.
  const Case cases[] = {
      {1, true, "estimated"}, {3, true, "estimated"},  {2, false, "not-estimated"},
      {4, true, "all-right"}, {5, true, "no-answers"}, {5, false, "no-answers"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ItemStatusName(ItemStatusOf(screening, c.estimated, c.item)), c.name)
        << "item " << c.item << (c.estimated ? " with" : " without") << " estimates";
  }
}

}  // namespace
}  // namespace prox::testing
