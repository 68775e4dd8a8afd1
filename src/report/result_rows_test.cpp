/*
 * Compares whole formatted rows with literal text, so a lost comma or a swapped field shows up at
 * once. The rows are filled by hand, with no screening or estimation behind them.
 */
#include "report/result_rows.h"

#include <limits>

#include <gtest/gtest.h>

#include "report/chi_square.h"
#include "report/csv.h"

namespace prox {
namespace {

TEST(ResultRowsTest, ItemRowChiSquareAndItsP) {
  const MeanSquareFit fit{1.25, 0.5, 0.75, -1};
  ItemRow row;
  row.Item = 12;
  row.Name = "q12";
  row.Right = 40;
  row.Valid = 90;
  row.Measure = -0.5;
  row.Se = 0.25;
  row.Fit = &fit;
  row.PointMeasure = 0.375;
  row.ChiSquare = ItemChiSquare{2.5, 0};  // no degrees of freedom: no p
  EXPECT_EQ(ItemRowCsv(row), "12,q12,40,90,-0.5,0.25,1.25,0.5,0.75,-1,0.375,2.5,0,,estimated\n");
  // p is the listing's (report/chi_square.h).
  row.ChiSquare = ItemChiSquare{3.841458820694124, 1};
  // The expected p comes from the same function the row uses, so this checks its place and format,
  // not its value.
  EXPECT_EQ(ItemRowCsv(row), "12,q12,40,90,-0.5,0.25,1.25,0.5,0.75,-1,0.375,3.841458820694124,1," +
                                 CsvNumber(ChiSquareP(1, 3.841458820694124)) + ",estimated\n");
}

TEST(ResultRowsTest, PersonRowFields) {
  const MeanSquareFit fit{1, 0, 2, 1.5};
  PersonRow row;
  row.Subject = 3;
  row.Id = "a\nb";
  row.Code = -7;
  row.RawScore = 4;
  row.Answered = 9;
  row.Score = 3;
  std::string measures;
  AppendMeasureFields(0.5, 0.25, std::numeric_limits<double>::quiet_NaN(), 1, measures);
  // Only a view: `measures` must stay alive and unchanged until the row is appended.
  row.Measures = measures;
  row.Fit = &fit;
  row.Status = "measured";
  // The prefix must survive, since the row is appended and the line is not cleared.
  std::string line = "kept:";
  AppendPersonRow(row, line);
  EXPECT_EQ(line, "kept:3,\"a\nb\",-7,4,9,3,0.5,0.25,,1,1,0,2,1.5,measured");
}

// The greatest score, when given, is a field of its own after the score.
TEST(ResultRowsTest, PersonRowWithMaxScore) {
  PersonRow row;
  row.Subject = 2;
  row.Id = "s";
  row.Code = 2;
  row.RawScore = 7;
  row.Answered = 4;
  row.Score = 5;
  row.MaxScore = 12;
  row.Status = "measured";
  std::string line;
  AppendPersonRow(row, line);
  // Nine commas follow the 12: four for the default measures, four for the null fit and one before
  // the status.
  EXPECT_EQ(line, "2,s,2,7,4,5,12,,,,,,,,,measured");
  // Zero is still a given value, so its column must appear; only an unset optional drops it.
  row.MaxScore = 0;
  line.clear();
  AppendPersonRow(row, line);
  EXPECT_EQ(line, "2,s,2,7,4,5,0,,,,,,,,,measured");
}

TEST(ResultRowsTest, TextFields) {
  // Some literals below are split before "e" because a hex escape would take that letter as a
  // further digit.
  struct Case {
    std::string_view text;
    std::string_view field;
  } cases[] = {
      {"", ""},
      {"P001", "P001"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"a,b", "\"a,b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"\xE9,", "\"\xEF\xBF\xBD,\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCsvText(c.text, out);
    EXPECT_EQ(out, c.field) << testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
}  // namespace prox
