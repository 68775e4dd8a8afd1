#include "patterns/read_responses.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "patterns/token_reader.h"
#include "support/fake_file_system.h"

namespace prox {
namespace {

std::vector<std::string> Lines(const PatternSet& set) {
  std::vector<std::string> out;
  std::size_t k = 0;
  for (const PatternNode& node : set.PatternList) {
    out.push_back(FormatPatternLine(node, ++k, set.ItemCount));
  }
  return out;
}

// Five items, seven subjects: 9 has every item wrong, 3 and 11 every item
// right; the other four make two patterns.
TEST(ReadRecordsTest, FiveItemExample) {
  const std::string data =
      "5 0 0 0 0 1\n12 0 1 0 0 1\n3 1 1 1 1 1\n40 0 1 0 0 1\n"
      "9 0 0 0 0 0\n7 0 1 0 0 1\n11 1 1 1 1 1\n";
  TokenReader tokens(data);
  const PatternSet set = ReadRecords(tokens, 7, 5);
  EXPECT_EQ(set.SubjectCount, 7u);
  EXPECT_EQ(set.ItemCount, 5u);
  EXPECT_EQ(set.ValidCount, 4u);
  EXPECT_EQ(set.AllWrongCodes, " 9");
  EXPECT_EQ(set.AllRightCodes, " 3 11");
  EXPECT_EQ(Lines(set), (std::vector<std::string>{"  1  00001       1    1 - 5",
                                                  "  2  01001       2    3 - 12 40 7"}));
}

// Missing records read as code 0 with every item wrong; records beyond the
// count are not read; any value but 0 is a right answer.
TEST(ReadRecordsTest, ShortLongAndOddValues) {
  const std::vector<std::string> two_subjects = {"  1  01          1    1 - 2",
                                                 "  2  10          1    1 - 1"};
  struct Case {
    std::string data;
    std::uint32_t subjects, items;
    std::string all_wrong, all_right;
    std::vector<std::string> lines;
  } cases[] = {
      // The third subject is missing: code 0, every item wrong.
      {"1 1\n0\t2 0 1", 3, 2, " 0", "", two_subjects},
      // What follows the second record is not read.
      {"1 1 0\r\n2 0 1\r\nnot numbers", 2, 2, "", "", two_subjects},
      {"300 256 0\n-1 -1 0\n$FF 2 0\n", 3, 2, "", "", {"  1  10          1    3 - 300 -1 255"}},
      // One item: every subject is extreme.
      {"1 0\n2 1\n", 2, 1, " 1", " 2", {}},
  };
  for (const Case& c : cases) {
    TokenReader tokens(c.data);
    const PatternSet set = ReadRecords(tokens, c.subjects, c.items);
    EXPECT_EQ(set.AllWrongCodes, c.all_wrong) << c.data;
    EXPECT_EQ(set.AllRightCodes, c.all_right) << c.data;
    EXPECT_EQ(Lines(set), c.lines) << c.data;
  }
}

TEST(ReadRecordsTest, BadTokenRaises106) {
  TokenReader tokens(std::string_view("1 0 1\n2 1 x\n"));
  try {
    ReadRecords(tokens, 2, 2);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kInvalidNumericFormat);
  }
}

// The data file through the file system: read whole, or the run-time error
// of the call that failed, with the descriptor given back either way.
TEST(ReadResponsesTest, ThroughTheFileSystem) {
  struct Case {
    const char* what;
    FileCall call;  // the call that fails; kUnlink for none
    int error;
    int number;
    ErrorSite site;
  } cases[] = {
      {"no fault", FileCall::kUnlink, 0, 0, ErrorSite::kDataFileOpen},
      {"open refused", FileCall::kOpen, EACCES, kAccessDenied, ErrorSite::kDataFileOpen},
      {"no descriptor left", FileCall::kOpen, EMFILE, kTooManyOpenFiles, ErrorSite::kDataFileOpen},
      {"a failed mapping", FileCall::kMap, EIO, kDiskReadError, ErrorSite::kDataFileRead},
      {"a failed close", FileCall::kClose, EIO, kDiskReadError, ErrorSite::kDataFileClose},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("dati.txt", "1 0 1\n2 1 0\n3 1 1\n");
    if (c.error != 0) fs.Fail(c.call, c.error);
    try {
      const PatternSet set = ReadResponses(fs, "dati.txt", 3, 2);
      EXPECT_EQ(c.number, 0) << c.what << ": read";
      EXPECT_EQ(set.ValidCount, 2u) << c.what;
      EXPECT_EQ(set.AllRightCodes, " 3") << c.what;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what;
      EXPECT_EQ(e.site(), c.site) << c.what;
    }
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
    EXPECT_EQ(fs.mapped_windows(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace prox
