/*
 * Writes whole item and person tables to a fake file system and compares them with literal text.
 * Tables with missing answers are screened and joined with ready-made measures; complete answers
 * come from a small pattern set without estimates. The cases cover how the counts, statuses, names
 * and empty fields of the two paths reach the file.
 */
#include "report/results_tables.h"

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/item_screening.h"
#include "estimate/table_screening.h"
#include "support/fake_file_system.h"
#include "support/hand_built.h"
#include "support/incomplete_table.h"

namespace prox::testing {
namespace {

// Spelled out here and not taken from report/result_rows.h, so a column renamed or moved there
// fails these tests.
constexpr const char* kItemHeader =
    "item,name,right,valid,measure,se,infit_msq,infit_zstd,outfit_msq,outfit_zstd,ptmeasure,chi2,"
    "df,p,status\n";
// A plain pointer, so one operand must be a std::string when it is joined to another literal.
constexpr const char* kPersonHeader =
    "subject,id,code,raw_score,answered,score,measure,se,wle,wle_se,infit_msq,infit_zstd,"
    "outfit_msq,outfit_zstd,status\n";

// Runs `write` on a new file and returns what was committed. The inner scope ends the WholeFile
// before the content is read, and a file that was never created gives "(no file)", which shows
// clearly in a failed comparison.
template <typename Write>
std::string Written(Write write) {
  FakeFileSystem fs;
  {
    WholeFile file(fs, "out.csv", ErrorSite::kItemTableWrite);
    write(file);
    file.Commit();
  }
  return fs.Content("out.csv").value_or("(no file)");
}

// The rows below were written with Python's csv module from the values of
// support/incomplete_table.h and the columns of docs/results.md.
TEST(ResultsTablesTest, IncompleteTableItems) {
  Workers workers(3);
  const ResponseTable table = IncompleteTable();
  const TableScreening screening = ScreenTable(workers, table);
  const TableMeasures measures = IncompleteMeasures();
  // The valid column counts answers item by item, so it differs between rows: item 1 has 2 right
  // of 3, item 4 has 2 of 2. Items 4 and 5 are outside the analysis and get no fit even though
  // measures are given. There is no chi-square on this path, so chi2, df and p are empty in each
  // row.
  EXPECT_EQ(Written([&](WholeFile& f) {
              WriteItemTableCsv({table, screening, &measures}, f);
            }),
            std::string(kItemHeader) +
                "1,q1,2,3,-0.5,1.5,1.5,0.75,2,1,0.5,,,,estimated\n"
                "2,Gr\xC3\xB6\xC3\x9F"
                "e,2,3,0.25,1.25,0.5,-1,0.25,-2,-0.25,,,,estimated\n"
                "3,\"a,\"\"b\"\"\",1,3,0.25,1.125,1,0,1,0,0.125,,,,estimated\n"
                "4,<i>,2,2,,,,,,,,,,,all-right\n"
                "5,q\xEF\xBF\xBD"
                "5,0,0,,,,,,,,,,,no-answers\n");
  // Without measures, items 1 to 3 turn "not-estimated", while items 4 and 5 keep the status that
  // screening gave them. The counts come from screening too and do not change.
  EXPECT_EQ(Written([&](WholeFile& f) {
              WriteItemTableCsv({table, screening, nullptr}, f);
            }),
            std::string(kItemHeader) +
                "1,q1,2,3,,,,,,,,,,,not-estimated\n"
                "2,Gr\xC3\xB6\xC3\x9F"
                "e,2,3,,,,,,,,,,,not-estimated\n"
                "3,\"a,\"\"b\"\"\",1,3,,,,,,,,,,,not-estimated\n"
                "4,<i>,2,2,,,,,,,,,,,all-right\n"
                "5,q\xEF\xBF\xBD"
                "5,0,0,,,,,,,,,,,no-answers\n");
}

TEST(ResultsTablesTest, IncompleteTablePersons) {
  // Subject 5 answered 3 items, all right, but scores 2, because the score counts only answers to
  // items in the analysis. Subjects 5 and 6 have a wle without a measure, and no fit, since fit is
  // written only for the status "measured". The code column shows 42 for the identifier 0042, but
  // the subject's number 3 for "x,y".
  const std::string rows =
      "1,P001,1,2,3,1,0.125,1.5,0.0625,1.25,0.5,-0.5,0.25,-1,measured\n"
      "2,17,17,2,3,2,0.75,1.25,0.5,1.125,1,0,1,0,measured\n"
      "3,\"x,y\",3,1,2,1,-0.25,1.5,-0.125,1.25,2,1,3,1.5,measured\n"
      "4,,4,0,0,0,,,,,,,,,no-answers\n"
      "5,P005,5,3,3,2,,,1.75,1.5,,,,,extreme-high\n"
      "6,0042,42,0,2,0,,,-1.75,1.5,,,,,extreme-low\n"
      "7,caf\xEF\xBF\xBD,7,2,3,1,0.375,1.5,0.25,1.25,1.25,0.5,1.5,0.75,measured\n";
  // Scores, codes and statuses stay as above; only the measures and the fit become empty, the wle
  // of the extreme subjects included.
  const std::string without =
      "1,P001,1,2,3,1,,,,,,,,,measured\n"
      "2,17,17,2,3,2,,,,,,,,,measured\n"
      "3,\"x,y\",3,1,2,1,,,,,,,,,measured\n"
      "4,,4,0,0,0,,,,,,,,,no-answers\n"
      "5,P005,5,3,3,2,,,,,,,,,extreme-high\n"
      "6,0042,42,0,2,0,,,,,,,,,extreme-low\n"
      "7,caf\xEF\xBF\xBD,7,2,3,1,,,,,,,,,measured\n";
  const ResponseTable table = IncompleteTable();
  const TableMeasures measures = IncompleteMeasures();
  // Rows are formatted in parallel, so the text must be the same, and in file order, for one
  // thread and for four.
  for (const unsigned threads : {1u, 4u}) {
    Workers workers(threads);
    MemoryBudget memory;
    const TableScreening screening = ScreenTable(workers, table);
    EXPECT_EQ(Written([&](WholeFile& f) {
                WritePersonTableCsv(workers, memory, {table, screening, &measures}, f);
              }),
              kPersonHeader + rows)
        << threads << " threads";
    EXPECT_EQ(Written([&](WholeFile& f) {
                WritePersonTableCsv(workers, memory, {table, screening, nullptr}, f);
              }),
              kPersonHeader + without)
        << threads << " threads, no estimates";
  }
}

// The complete path: names "I1".. and empty identifiers for a classic file,
// the table's own when it was read from one.
TEST(ResultsTablesTest, CompleteAnswersCarryNamesAndIdentifiers) {
  Workers workers(2);
  MemoryBudget memory;
  PatternSet set = PatternSetOf(3, std::vector<std::string>{"100", "010", "011"});
  // Pattern 0 means the subject has no entry in the pattern list, so its score follows from the
  // raw score: 0 gives 0, and anything else gives the number of active items, here 3. The item
  // counts come from the three patterns above, not from these records.
  set.Subjects = {{.Code = 7, .RawScore = 0, .Pattern = 0},
                  {.Code = 9, .RawScore = 3, .Pattern = 0}};
  const ItemScreening screening = ScreenItems(workers, set);
  // Only the names and identifiers of this table reach the output; the answers are still taken
  // from `set`.
  const ResponseTable table = TableOf({"a", "b,c", "d"}, {"s-1", "s\"2\""}, {"000", "111"});
  struct Case {
    const ResponseTable* table;
    const char* items;
    const char* persons;
  } cases[] = {
      {nullptr,
       "1,I1,1,3,,,,,,,,,,,not-estimated\n2,I2,2,3,,,,,,,,,,,not-estimated\n"
       "3,I3,1,3,,,,,,,,,,,not-estimated\n",
       "1,,7,0,3,0,,,,,,,,,extreme-low\n2,,9,3,3,3,,,,,,,,,extreme-high\n"},
      {&table,
       "1,a,1,3,,,,,,,,,,,not-estimated\n2,\"b,c\",2,3,,,,,,,,,,,not-estimated\n"
       "3,d,1,3,,,,,,,,,,,not-estimated\n",
       "1,s-1,7,0,3,0,,,,,,,,,extreme-low\n2,\"s\"\"2\"\"\",9,3,3,3,,,,,,,,,extreme-high\n"},
  };
  for (const Case& c : cases) {
    // With no estimates, the items left in the analysis are "not-estimated", yet the subjects
    // still get their extreme statuses, which depend on the score alone.
    const ResultsInput in{set, screening, nullptr, nullptr, nullptr, c.table};
    EXPECT_EQ(Written([&](WholeFile& f) { WriteItemTableCsv(in, f); }),
              std::string(kItemHeader) + c.items)
        << (c.table ? "table" : "classic");
    EXPECT_EQ(Written([&](WholeFile& f) { WritePersonTableCsv(workers, memory, in, f); }),
              std::string(kPersonHeader) + c.persons)
        << (c.table ? "table" : "classic");
  }
}

// A record missing from a classic file: code 0, nothing answered, no
// measure.
TEST(ResultsTablesTest, MissingRecordAnswersNothing) {
  Workers workers(1);
  MemoryBudget memory;
  PatternSet set = PatternSetOf(3, std::vector<std::string>{"100", "010", "011"});
  set.Subjects = {{.Code = 7, .RawScore = 0, .Pattern = 0}};
  // One record read and one missing make two rows. Row 2 lies past the end of Subjects, so it is
  // written from defaults: answered is 0, where the subject that was read has 3, although both
  // score 0.
  set.Notes.MissingRecords = 1;
  const ItemScreening screening = ScreenItems(workers, set);
  const ResultsInput in{set, screening};
  EXPECT_EQ(
      Written([&](WholeFile& f) { WritePersonTableCsv(workers, memory, in, f); }),
      std::string(kPersonHeader) + "1,,7,0,3,0,,,,,,,,,extreme-low\n2,,0,0,0,0,,,,,,,,,missing\n");
}

}  // namespace
}  // namespace prox::testing
