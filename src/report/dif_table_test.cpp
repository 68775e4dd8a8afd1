/*
 * Compares whole CSV rows with their expected text and checks that each row has as many fields as
 * the header. Both tests use Example, a small analysis with one fully estimated item and one
 * without any estimate.
 */
#include "report/dif_table.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

// Two items, two groups: item 1 estimated in both, item 2 all right in
// the focal group.
struct Example {
  ResponseTable Table;
  DifAnalysis Dif;
  Example() {
    Table.ItemCount = 2;
    // Items are numbered from 1, so position 0 is a filler. The comma in the second name forces
    // quoting.
    Table.ItemNames = {"", "Q1", "a,b"};
    Table.GroupNames = {"F", "M"};
    Dif.Groups.resize(2);
    Dif.Groups[0].Subjects = 40;
    Dif.Groups[1].Subjects = 35;
    DifItem first;
    first.Item = 1;
    // The decimals here and below are sums of powers of two, such as 0.125 and 0.0625, so they are
    // exact as doubles and their text has no rounding to allow for.
    first.Groups = {{DifItemStatus::kEstimated, 40, 22, -0.25, 0.5},
                    {DifItemStatus::kEstimated, 35, 10, 0.5, 0.25}};
    DifContrast contrast;
    contrast.Contrast = 0.75;
    contrast.Se = 0.5;
    contrast.Z = 1.5;
    contrast.P = 0.125;
    contrast.HolmP = 0.25;
    contrast.Mh.Given = true;
    contrast.Mh.ChiSquare = 2.5;
    contrast.Mh.P = 0.0625;
    contrast.Mh.Delta = -1.25;
    contrast.Mh.Class = EtsClass::kB;
    first.Focal = {contrast};
    first.ChiSquare = 2.25;
    first.Df = 1;
    first.P = 0.125;
    first.HolmP = 0.25;
    DifItem second;
    second.Item = 2;
    second.Groups = {{DifItemStatus::kLeftOut, 39, 30, kNoValue, kNoValue},
                     {DifItemStatus::kAllRight, 35, 35, kNoValue, kNoValue}};
    // A contrast left at its defaults must come out as empty fields, like the item's untouched
    // chi-square, df and p-values.
    second.Focal = {DifContrast{}};
    Dif.Items = {first, second};
  }
};

TEST(DifTableTest, RowsHoldTheGroupsEstimatesContrastsAndTheTestOfEqualDifficulty) {
  const Example example;
  const DifTableInput in{example.Table, example.Dif};
  struct Case {
    std::size_t Index;
    std::uint32_t Group;
    const char* Row;
  };
  // After "estimated" in the first row come ten commas: nine empty contrast fields and the comma
  // before 2.25. The rows of item 2 end in thirteen, for those nine fields and the four of the
  // equality test.
  const Case cases[] = {
      {0, 0, "1,Q1,F,40,40,22,-0.25,0.5,estimated,,,,,,,,,,2.25,1,0.125,0.25\n"},
      {0, 1,
       "1,Q1,M,35,35,10,0.5,0.25,estimated,0.75,0.5,1.5,0.125,0.25,2.5,0.0625,-1.25,B,2.25,1,"
       "0.125,0.25\n"},
      {1, 0, "2,\"a,b\",F,40,39,30,,,left-out,,,,,,,,,,,,,\n"},
      {1, 1, "2,\"a,b\",M,35,35,35,,,all-right,,,,,,,,,,,,,\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DifRowCsv(in, c.Index, c.Group), c.Row) << c.Index << " " << c.Group;
  }
}

TEST(DifTableTest, EveryRowHasTheHeadersFields) {
  const Example example;
  const DifTableInput in{example.Table, example.Dif};
  // Counts commas outside quotes, plus one. A doubled quote inside a field flips the state twice
  // and so leaves it unchanged. Without this, the name "a,b" would make a row of 23 fields.
  const auto fields = [](std::string_view line) {
    std::size_t commas = 0;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++commas;
    }
    return commas + 1;
  };
  const std::size_t header = fields(DifTableHeader());
  EXPECT_EQ(header, 22u);
  for (std::size_t index = 0; index < 2; ++index) {
    for (std::uint32_t g = 0; g < 2; ++g) EXPECT_EQ(fields(DifRowCsv(in, index, g)), header);
  }
}

}  // namespace
}  // namespace prox
