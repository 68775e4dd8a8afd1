/*
 * Compares the report's head and tail with the expected English lines for hand-built pattern sets,
 * and checks that the heading stands over the columns of the pattern lines. The lists of lines are
 * tested directly, without a listing file.
 */
#include "patterns/screening_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/hand_built.h"

namespace prox::testing {
namespace {

const ScreeningTexts kEnglish = {
    "Code of deleted subjects:", "All 0 :",         "All 1 :", "Subjects",
    "Pattern total: ",           "   Valid cases: "};

// Five items, seven subjects: 9 set aside as all wrong, 3 and 11 as all right,
// two patterns of four valid subjects.
PatternSet FiveItemExample() {
  // The frequencies 1 and 3 make the 4 valid cases of the tail; with the three codes set aside
  // they account for the 7 subjects.
  PatternSet set = PatternSetOf(5, Patterns{{"00001", 1}, {"01001", 3}});
  set.SubjectCount = 7;
  set.AllWrongCodes = " 9";
  set.AllRightCodes = " 3 11";
  return set;
}

TEST(ScreeningReportTest, HeadAndTailOfTheFiveItemExample) {
  const PatternSet set = FiveItemExample();
  EXPECT_EQ(ScreeningReportHead(set, kEnglish),
            (std::vector<std::string>{"Code of deleted subjects:", "All 0 : 9", "All 1 : 3 11", "",
                                      "     Pattern     r   Nr   Subjects", ""}));
  EXPECT_EQ(ScreeningReportTail(set, kEnglish),
            (std::vector<std::string>{"", "Pattern total: 2   Valid cases:     4", ""}));
}

// The heading's column is as wide as the pattern lines' response column.
TEST(ScreeningReportTest, HeadingOverTheResponseColumn) {
  for (std::uint32_t items : {2u, 7u, 9u, 30u}) {
    std::string row(items, '0');
    // One right answer gives a raw score of 1, which the search below looks for.
    row[0] = '1';
    const PatternSet set = PatternSetOf(items, Patterns{{row, 1}});
    const std::string heading = ScreeningReportHead(set, kEnglish)[4];
    const std::string line = FormatPatternLine(*set.PatternList.Nth(1), 1, items);
    // The r of the heading must start in the same column as the score, the first 1 of "1    1 - ".
    EXPECT_EQ(heading.find("r   Nr"), line.find("1    1 - ")) << items << " items";
    EXPECT_EQ(heading.substr(0, 12), "     Pattern") << items << " items";
  }
}

TEST(ScreeningReportTest, NoPatternsNoCodes) {
  const PatternSet set = PatternSetOf(3, Patterns{});
  EXPECT_EQ(ScreeningReportHead(set, kEnglish)[1], "All 0 :");
  EXPECT_EQ(ScreeningReportHead(set, kEnglish)[2], "All 1 :");
  EXPECT_EQ(ScreeningReportTail(set, kEnglish)[1], "Pattern total: 0   Valid cases:     0");
}

}  // namespace
}  // namespace prox::testing
