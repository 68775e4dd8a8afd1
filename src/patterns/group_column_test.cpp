/*
 * Checks the grouping of column values from both sides: the names and subject indexes that come
 * out of good input, and the error raised when fewer than two groups remain. Both tests run a
 * table of cases through TakeGroups with fresh options and a fresh table, so no case depends on
 * another.
 */
#include "patterns/group_column.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime_error.h"

namespace prox {
namespace {

constexpr std::uint32_t N = kNoGroup;

TEST(GroupColumnTest, GroupsAreTheDistinctValuesInOrderAndMissingOnesHaveNone) {
  struct Case {
    std::vector<std::string> Values;
    std::vector<std::string> Missing;  // --missing codes
    std::vector<std::string> Names;
    std::vector<std::uint32_t> Groups;
  };
  // In the third case an order by bytes would put 10 before 2 and 9; by value it comes after them,
  // as group 3. In the fourth, 01 and 1 are equal in value yet stay two groups.
  const Case cases[] = {
      {{"F", "M", "F"}, {}, {"F", "M"}, {0, 1, 0}},
      {{"M", "F", "", "NA", ".", " F "}, {}, {"F", "M"}, {1, 0, N, N, N, 0}},
      // Whole numbers by value, before any text.
      {{"10", "9", "-1", "x", "2"}, {}, {"-1", "2", "9", "10", "x"}, {3, 2, 0, 4, 1}},
      {{"1", "01", "1"}, {}, {"01", "1"}, {1, 0, 1}},
      // Texts by their UTF-8 bytes.
      {{"\xc3\xa9", "z", "a"}, {}, {"a", "z", "\xc3\xa9"}, {2, 1, 0}},
      {{"1", "2", "9"}, {"9"}, {"1", "2"}, {0, 1, N}},
  };
  for (const Case& c : cases) {
    TableOptions options;
    options.MissingCodes = c.Missing;
    ResponseTable table;
    // TakeGroups requires this count to match the number of values.
    table.SubjectCount = static_cast<std::uint32_t>(c.Values.size());
    TakeGroups(c.Values, "g", options, table);
    std::string input;
    // The quotes make blanks and empty values visible in a failure message.
    for (const std::string& v : c.Values) input += "'" + v + "' ";
    EXPECT_EQ(table.GroupNames, c.Names) << input;
    EXPECT_EQ(table.SubjectGroup, c.Groups) << input;
  }
}

TEST(GroupColumnTest, FewerThanTwoGroupsIsADataErrorInTheRunsLanguage) {
  struct Case {
    std::vector<std::string> Values;
    prox::Language Language;
    const char* Notice;
  };
  // The notices are compared as code page 437 bytes, in which \x97 is a u with a grave accent.
  const Case cases[] = {
      {{"F", "F", "NA"},
       Language::kEnglish,
       "--group sex has one value, F: give a column with two or more groups."},
      {{"", "NA"},
       Language::kEnglish,
       "--group sex has no value: give a column with two or more groups."},
      {{"", ""},
       Language::kItalian,
       "--group sex non ha valori: date una colonna con due o pi\x97 gruppi."},
      {{"F", "F"},
       Language::kItalian,
       "--group sex ha un solo valore, F: date una colonna con due o pi\x97 gruppi."},
  };
  for (const Case& c : cases) {
    TableOptions options;
    options.Language = c.Language;
    ResponseTable table;
    try {
      TakeGroups(c.Values, "sex", options, table);
      // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
      ADD_FAILURE() << "no error for " << c.Values.front();
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), kDataError);
      EXPECT_EQ(error.site(), ErrorSite::kTableColumns);
      EXPECT_EQ(error.notice(), c.Notice) << c.Values.front();
    }
  }
}

}  // namespace
}  // namespace prox
