/*
 * Checks both lookups with and without a table; names holding UTF-8, commas or quotes must come
 * back unescaped.
 */
#include "report/result_names.h"

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(ResultNamesTest, ClassicFileItemsAreNumberedAndSubjectsHaveNoIdentifier) {
  EXPECT_EQ(ItemName(nullptr, 1), "I1");
  EXPECT_EQ(ItemName(nullptr, 252), "I252");
  EXPECT_EQ(SubjectId(nullptr, 0), "");
}

TEST(ResultNamesTest, TableGivesItsNamesAndIdentifiers) {
  ResponseTable table;
  table.SubjectCount = 2;
  table.ItemCount = 2;
  // Items count from 1, so two items need three entries, the first a filler.
  table.ItemNames = {"", "q1", "caf\xC3\xA9, \"b\""};
  table.SubjectIds = {"P001", "17"};
  EXPECT_EQ(ItemName(&table, 1), "q1");
  EXPECT_EQ(ItemName(&table, 2), "caf\xC3\xA9, \"b\"");
  EXPECT_EQ(SubjectId(&table, 0), "P001");
  EXPECT_EQ(SubjectId(&table, 1), "17");
  table.SubjectIds.clear();  // a table without an identifier column
  // Index 1 is now past the end of the list.
  EXPECT_EQ(SubjectId(&table, 1), "");
}

}  // namespace
}  // namespace prox
