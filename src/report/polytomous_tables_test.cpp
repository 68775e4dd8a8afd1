/*
 * Compares the complete text of the three CSV tables with rows written out by hand, and checks the
 * threshold tests on small lists. The main table tests screen a shared response table, join it
 * with estimates given by hand, and pass the writer to Written, which runs it on a fake file
 * system and returns what was stored. They also write the same counts without estimates, which
 * shows that empty fields hold the columns and that the screening's statuses stay.
 */
#include "report/polytomous_tables.h"

#include <string>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "support/fake_file_system.h"
#include "support/polytomous_table.h"
#include "system/whole_file.h"

namespace prox::testing {
namespace {

// Runs write on a new file and returns the stored text. The inner block commits and then destroys
// the WholeFile before the content is read back; a missing file yields a text that matches no
// expected table.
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

// The estimates as the tables see them: given, given without an estimate,
// or not given.
struct Estimates {
  const char* name;
  const PolytomousCml* cml;
  // Null whenever cml is null or has no estimate, as PolytomousResultsInput requires.
  const PolytomousMeasures* measures;
};

// The rows below were written by hand from the values of
// support/polytomous_table.h and the columns of docs/results.md.
constexpr const char* kItemHeader =
    "item,name,score,valid,categories,measure,se,infit_msq,infit_zstd,outfit_msq,outfit_zstd,"
    "ptmeasure,disordered,status,threshold_1,threshold_1_se,threshold_2,threshold_2_se,"
    "threshold_3,threshold_3_se\n";
// The literals break after \x9F and \xBD because a hex escape takes in whatever hex digits follow,
// and the e or 4 of the name would join it. Item 2 is disordered since -0.25 is below 0.75. Item 1
// has two thresholds, so its last two fields are empty.
constexpr const char* kItemsEstimated =
    "1,q1,4,5,3,-0.125,0.5,1.5,0.75,2,1,0.5,false,estimated,-0.5,0.75,0.25,1.25,,\n"
    "2,Gr\xC3\xB6\xC3\x9F"
    "e,4,4,4,0,0.375,0.5,-1,0.25,-2,-0.25,true,estimated,0.75,1.5,-0.25,1.125,-0.5,2\n"
    "3,\"a,\"\"b\"\"\",4,4,2,,,,,,,,,one-category,,,,,,\n"
    "4,q\xEF\xBF\xBD"
    "4,0,0,1,,,,,,,,,no-answers,,,,,,\n";
// Score, valid and categories are as above, and the items set aside keep their own reason; the
// other two turn to not-estimated, with empty measures and thresholds.
constexpr const char* kItemsNotEstimated =
    "1,q1,4,5,3,,,,,,,,,not-estimated,,,,,,\n"
    "2,Gr\xC3\xB6\xC3\x9F"
    "e,4,4,4,,,,,,,,,not-estimated,,,,,,\n"
    "3,\"a,\"\"b\"\"\",4,4,2,,,,,,,,,one-category,,,,,,\n"
    "4,q\xEF\xBF\xBD"
    "4,0,0,1,,,,,,,,,no-answers,,,,,,\n";

TEST(PolytomousTablesTest, ItemTable) {
  Workers workers(2);
  const ResponseTable table = PolytomousTable();
  const PolytomousScreening screening =
      ScreenPolytomous(workers, table, RaschModel::kPartialCredit);
  const PolytomousCml cml = PolytomousEstimates();
  const PolytomousMeasures measures = PolytomousMeasuresByHand();
  // An estimation that ended without a result must print the same rows as no estimation.
  // NoEstimateItem names item 2, yet items 1 and 2 both read not-estimated, since the status
  // depends on NoEstimate alone.
  PolytomousCml failed;
  failed.NoEstimate = CmlNoEstimate::kNoFiniteMaximum;
  failed.NoEstimateItem = 2;
  const struct {
    Estimates estimates;
    const char* rows;
  } cases[] = {
      {{"estimated", &cml, &measures}, kItemsEstimated},
      {{"no estimate", &failed, nullptr}, kItemsNotEstimated},
      {{"counts only", nullptr, nullptr}, kItemsNotEstimated},
  };
  for (const auto& c : cases) {
    const PolytomousResultsInput in{table, screening, c.estimates.cml, c.estimates.measures};
    EXPECT_EQ(Written([&](WholeFile& f) { WriteItemTableCsv(in, f); }),
              std::string(kItemHeader) + c.rows)
        << c.estimates.name;
  }
}

constexpr const char* kPersonHeader =
    "subject,id,code,raw_score,answered,score,max_score,measure,se,wle,wle_se,infit_msq,"
    "infit_zstd,outfit_msq,outfit_zstd,status\n";

TEST(PolytomousTablesTest, PersonTable) {
  // Subject 1 has a maximum of 5, from item 1's Top 2 and item 2's Top 3; its raw score of 3 also
  // counts a point from item 3, which is set aside, so its score is 2. Subject 8 has a raw score
  // of 1 but 0 out of 2 in the analysis, hence extreme-low. Extreme subjects have a wle but no
  // measure or fit.
  const std::string rows =
      "1,P1,1,3,3,2,5,0.125,1.5,0.0625,1.25,0.5,-0.5,0.25,-1,measured\n"
      "2,17,17,5,3,4,5,0.75,1.25,0.5,1.125,1,0,1,0,measured\n"
      "3,\"x,y\",3,1,2,1,5,-0.25,1.5,-0.125,1.25,2,1,3,1.5,measured\n"
      "4,,4,0,0,0,0,,,,,,,,,no-answers\n"
      "5,P5,5,6,4,5,5,,,1.75,1.5,,,,,extreme-high\n"
      "6,0042,42,0,3,0,5,,,-1.75,1.5,,,,,extreme-low\n"
      "7,caf\xEF\xBF\xBD,7,2,3,1,5,-0.375,1.5,-0.25,1.25,1.25,0.5,1.5,0.75,measured\n"
      "8,P8,8,1,2,0,2,,,-2,1.75,,,,,extreme-low\n";
  // Without measures the eight fields between max_score and status are empty; scores and statuses
  // do not change, as they come from the screening and the table.
  const std::string without =
      "1,P1,1,3,3,2,5,,,,,,,,,measured\n"
      "2,17,17,5,3,4,5,,,,,,,,,measured\n"
      "3,\"x,y\",3,1,2,1,5,,,,,,,,,measured\n"
      "4,,4,0,0,0,0,,,,,,,,,no-answers\n"
      "5,P5,5,6,4,5,5,,,,,,,,,extreme-high\n"
      "6,0042,42,0,3,0,5,,,,,,,,,extreme-low\n"
      "7,caf\xEF\xBF\xBD,7,2,3,1,5,,,,,,,,,measured\n"
      "8,P8,8,1,2,0,2,,,,,,,,,extreme-low\n";
  const ResponseTable table = PolytomousTable();
  const PolytomousCml cml = PolytomousEstimates();
  const PolytomousMeasures measures = PolytomousMeasuresByHand();
  // One thread and four must give the same bytes, with the rows in file order.
  for (const unsigned threads : {1u, 4u}) {
    Workers workers(threads);
    MemoryBudget memory;
    const PolytomousScreening screening =
        ScreenPolytomous(workers, table, RaschModel::kPartialCredit);
    EXPECT_EQ(Written([&](WholeFile& f) {
                WritePersonTableCsv(workers, memory, {table, screening, &cml, &measures}, f);
              }),
              kPersonHeader + rows)
        << threads << " threads";
    EXPECT_EQ(Written([&](WholeFile& f) {
                WritePersonTableCsv(workers, memory, {table, screening, nullptr, nullptr}, f);
              }),
              kPersonHeader + without)
        << threads << " threads, no estimates";
  }
}

constexpr const char* kCategoryHeader =
    "item,name,category,value,count,average_measure,infit_msq,outfit_msq,threshold,threshold_se,"
    "flag\n";

TEST(PolytomousTablesTest, CategoryTable) {
  Workers workers(2);
  const ResponseTable table = PolytomousTable();
  const PolytomousScreening screening =
      ScreenPolytomous(workers, table, RaschModel::kPartialCredit);
  const PolytomousCml cml = PolytomousEstimates();
  const PolytomousMeasures measures = PolytomousMeasuresByHand();
  // Shared by both cases, because items set aside take nothing from the estimates. Category 0 of
  // item 3 has a count of 0 but an empty flag; item 4 has Top 0 and so a single row.
  const std::string items_out =
      "3,\"a,\"\"b\"\"\",0,0,0,,,,,,\n"
      "3,\"a,\"\"b\"\"\",1,1,4,,,,,,\n"
      "4,q\xEF\xBF\xBD"
      "4,0,2,0,,,,,,\n";
  // For item 2, -0.25 is below 0.75 and -0.5 is below -0.25, so categories 2 and 3 are disordered.
  // Category 3 is also unused: its statistics are empty, yet its threshold is written. Without
  // estimates the unused flag remains.
  const struct {
    Estimates estimates;
    std::string rows;
  } cases[] = {
      {{"estimated", &cml, &measures},
       "1,q1,0,0,2,-0.5,1.25,1.5,,,\n"
       "1,q1,1,1,2,0.25,0.75,0.5,-0.5,0.75,\n"
       "1,q1,2,2,1,1,2,3,0.25,1.25,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,0,1,1,-1,1,1,,,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,1,2,2,0.125,0.5,0.25,0.75,1.5,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,2,3,1,1.5,1.5,2,-0.25,1.125,disordered\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,3,4,0,,,,-0.5,2,unused;disordered\n" +
           items_out},
      {{"counts only", nullptr, nullptr},
       "1,q1,0,0,2,,,,,,\n"
       "1,q1,1,1,2,,,,,,\n"
       "1,q1,2,2,1,,,,,,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,0,1,1,,,,,,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,1,2,2,,,,,,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,2,3,1,,,,,,\n"
       "2,Gr\xC3\xB6\xC3\x9F"
       "e,3,4,0,,,,,,unused\n" +
           items_out},
  };
  for (const auto& c : cases) {
    const PolytomousResultsInput in{table, screening, c.estimates.cml, c.estimates.measures};
    EXPECT_EQ(Written([&](WholeFile& f) { WriteCategoryTableCsv(in, f); }),
              kCategoryHeader + c.rows)
        << c.estimates.name;
  }
}

// The rating scale model: every item has the table's categories, and lists
// each of them, used or not.
TEST(PolytomousTablesTest, RatingScaleItemsListEveryCategory) {
  Workers workers(1);
  // Item a is answered 1, 2, 3 and item b 2, 3, 4, so the table's categories run from 1 to 4. Item
  // a lists value 4 and item b value 1 with a count of 0.
  const ResponseTable table = TableOf({"a", "b"}, {}, {"12", "23", "34"});
  const PolytomousScreening screening = ScreenPolytomous(workers, table, RaschModel::kRatingScale);
  const PolytomousResultsInput in{table, screening, nullptr, nullptr};
  EXPECT_EQ(Written([&](WholeFile& f) { WriteCategoryTableCsv(in, f); }),
            std::string(kCategoryHeader) +
                "1,a,0,1,1,,,,,,\n1,a,1,2,1,,,,,,\n1,a,2,3,1,,,,,,\n1,a,3,4,0,,,,,,unused\n"
                "2,b,0,1,0,,,,,,unused\n2,b,1,2,1,,,,,,\n2,b,2,3,1,,,,,,\n2,b,3,4,1,,,,,,\n");
}

TEST(PolytomousTablesTest, DisorderedThresholds) {
  const struct {
    std::vector<double> thresholds;
    std::vector<bool> disordered;  // h = 1..
    bool any;
  } cases[] = {
      {{}, {}, false},
      {{0.5}, {false}, false},
      {{-1, 0, 1}, {false, false, false}, false},
      {{-1, -1, 1}, {false, false, false}, false},  // equal is not below
      {{0, -1, 1}, {false, true, false}, true},
      {{1, 0.5, 0.25}, {false, true, true}, true},
  };
  for (const auto& c : cases) {
    // h counts from 1 but the expected flags from 0, hence h - 1. The empty list skips this loop
    // and tests the whole-list check alone.
    for (std::size_t h = 1; h <= c.thresholds.size(); ++h) {
      EXPECT_EQ(ThresholdDisordered(c.thresholds, h), c.disordered[h - 1])
          << ::testing::PrintToString(c.thresholds) << " h " << h;
    }
    EXPECT_EQ(AnyThresholdDisordered(c.thresholds), c.any)
        << ::testing::PrintToString(c.thresholds);
  }
}

}  // namespace
}  // namespace prox::testing
