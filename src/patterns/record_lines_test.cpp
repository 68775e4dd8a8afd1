#include "patterns/record_lines.h"

#include <string>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"

namespace prox {
namespace {

TEST(RecordLinesTest, LinesOfTheWrongLengthInAFileOfOneRecordPerLine) {
  struct Case {
    std::string data;
    std::uint32_t subjects, items;
    std::uint64_t wrong, first;
  } cases[] = {
      {"1 1 0\n2 0 1\n3 1 1\n", 3, 2, 0, 0},
      {"1 1 0\n2 0 1 1\n3 1\n", 3, 2, 2, 2},
      {"1 1 0\r\n\r\n2 0\r\n", 2, 2, 1, 3},     // empty lines are no records
      {"1 1 0 2 0 1\n3 1 1\n", 3, 2, 0, 0},     // not one record per line: nothing to say
      {"1 1 0\n2 0 1\n3 1 1 1\n", 2, 2, 0, 0},  // lines after the last record are not looked at
      {"1 1 0\n2 0\x1A 1 1 1\n", 3, 2, 1, 2},   // 1Ah ends the data
      {"1 1 0\n2 0", 3, 2, 1, 2},               // a last line without its line end
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("d.dat", c.data);
    const RecordLines lines = CheckRecordLines(fs, "d.dat", c.subjects, c.items);
    EXPECT_EQ(lines.WrongLines, c.wrong) << c.data;
    EXPECT_EQ(lines.FirstWrongLine, c.first) << c.data;
  }
}

}  // namespace
}  // namespace prox
