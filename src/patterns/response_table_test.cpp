/*
 * Checks which identifiers count as codes, at both ends of the range and with letters, signs,
 * blanks and decimals, and when the row number is shown instead.
 */
#include "patterns/response_table.h"

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(ResponseTableTest, AnIdentifierIsACodeWhenItIsAWholeNumberInRange) {
  struct Case {
    const char* Id;
    std::optional<std::int32_t> Code;
  };
  const Case cases[] = {
      {"0", 0},
      {"17", 17},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"P001", std::nullopt},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {"3.0", std::nullopt},
      {" 3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IdentifierAsCode(c.Id), c.Code) << c.Id;
}

TEST(ResponseTableTest, TheListingCodeFallsBackOnTheRowNumber) {
  ResponseTable table;
  table.SubjectCount = 3;
  table.SubjectIds = {"12", "P2", "0"};
  EXPECT_EQ(ListingCode(table, 0), 12);
  EXPECT_EQ(ListingCode(table, 1), 2);
  EXPECT_EQ(ListingCode(table, 2), 0);
  // With no identifiers the index lies past the end of SubjectIds, so subject 2 gets 2 + 1 = 3.
  table.SubjectIds.clear();
  EXPECT_EQ(ListingCode(table, 2), 3);
}

}  // namespace
}  // namespace prox
