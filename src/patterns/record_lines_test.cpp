#include "patterns/record_lines.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace prox {
namespace {

struct Case {
  std::string data;
  std::uint32_t subjects, items;
  std::uint64_t wrong, first;
};

const Case kCases[] = {
    {"1 1 0\n2 0 1\n3 1 1\n", 3, 2, 0, 0},
    {"1 1 0\n2 0 1 1\n3 1\n", 3, 2, 2, 2},
    {"1 1 0\r\n\r\n2 0\r\n", 2, 2, 1, 3},     // empty lines are no records
    {"1 1 0 2 0 1\n3 1 1\n", 3, 2, 0, 0},     // not one record per line: nothing to say
    {"1 1 0\n2 0 1\n3 1 1 1\n", 2, 2, 0, 0},  // lines after the last record are not looked at
    {"1 1 0\n2 0\x1A 1 1 1\n", 3, 2, 1, 2},   // 1Ah ends the data
    {"1 1 0\n2 0", 3, 2, 1, 2},               // a last line without its line end
    {"\n\n 1 1 0\n2 0 1 1\n\n3 1 0 \n4 1\n5 0 0\n6 1 1\n", 6, 2, 2, 4},  // empty lines first
    {"1 1 0\n2 0 1 1\n3 1 1\n4 0 1 0\n5 1 1\n6 1 0 0\n", 4, 2, 2, 2},    // the fourth line ends it
    {"1 10 01\n22 0 1\n333 11 1 1\n4 0 1\n", 9, 2, 1, 3},
};

RecordLines Whole(const Case& c) {
  LineCheck check(c.subjects, c.items);
  check.Take(c.data);
  return check.Finish();
}

TEST(RecordLinesTest, LinesOfTheWrongLengthInAFileOfOneRecordPerLine) {
  for (const Case& c : kCases) {
    const RecordLines lines = Whole(c);
    EXPECT_EQ(lines.WrongLines, c.wrong) << c.data;
    EXPECT_EQ(lines.FirstWrongLine, c.first) << c.data;
  }
}

TEST(RecordLinesTest, BytesTakenAPieceAtATimeGiveTheSameResult) {
  for (const Case& c : kCases) {
    for (std::size_t cut = 1; cut < c.data.size(); ++cut) {
      LineCheck check(c.subjects, c.items);
      check.Take(std::string_view(c.data).substr(0, cut));
      check.Take(std::string_view(c.data).substr(cut));
      const RecordLines lines = check.Finish();
      EXPECT_EQ(lines.WrongLines, c.wrong) << c.data << " cut at " << cut;
      EXPECT_EQ(lines.FirstWrongLine, c.first) << c.data << " cut at " << cut;
    }
  }
}

// Stretches of every length n from every start, each after a separator,
// taken with their tallies: the tally stands for the bytes wherever it can.
TEST(RecordLinesTest, TalliedStretchesGiveTheSameResultAsTheBytes) {
  for (const Case& c : kCases) {
    const std::string_view data = c.data;
    for (std::size_t n = 1; n <= data.size(); ++n) {
      LineCheck check(c.subjects, c.items);
      std::size_t at = 0;
      while (at < data.size()) {
        std::size_t end = std::min(data.size(), at + n);
        // A stretch ends before a token begins, so that the next one does not
        // begin inside it.
        while (end < data.size() && static_cast<unsigned char>(data[end - 1]) > 0x20) ++end;
        const std::string_view bytes = data.substr(at, end - at);
        check.Take(bytes, TallyLines(bytes, c.items));
        at = end;
      }
      const RecordLines lines = check.Finish();
      EXPECT_EQ(lines.WrongLines, c.wrong) << c.data << " in stretches of " << n;
      EXPECT_EQ(lines.FirstWrongLine, c.first) << c.data << " in stretches of " << n;
    }
  }
}

TEST(RecordLinesTest, TallyCountsTheValuesOfEachLine) {
  struct TallyCase {
    std::string_view bytes;
    LineTally want;
  } cases[] = {
      {"1 0", {.LineEnds = 0, .HeadValues = 2}},
      {"1 0\n", {.LineEnds = 1, .HeadValues = 2}},
      {"0\n1 0 1\n\n2 1\n3 0 0\n4", {5, 1, 1, 3, 1, 3, false}},
      {"0\n1 0\x1A 1\n", {1, 1, 2, 0, 0, 0, true}},
  };
  for (const TallyCase& c : cases) {
    const LineTally t = TallyLines(c.bytes, 2);
    EXPECT_EQ(t.LineEnds, c.want.LineEnds) << c.bytes;
    EXPECT_EQ(t.HeadValues, c.want.HeadValues) << c.bytes;
    EXPECT_EQ(t.TailValues, c.want.TailValues) << c.bytes;
    EXPECT_EQ(t.WholeLines, c.want.WholeLines) << c.bytes;
    EXPECT_EQ(t.WrongLines, c.want.WrongLines) << c.bytes;
    EXPECT_EQ(t.FirstWrong, c.want.FirstWrong) << c.bytes;
    EXPECT_EQ(t.DataEnd, c.want.DataEnd) << c.bytes;
  }
}

}  // namespace
}  // namespace prox
