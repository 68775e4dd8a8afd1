#include "patterns/read_responses.h"

#include <sys/resource.h>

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

// Missing records read as code 0 with every item wrong, and are counted
// (their codes are not kept); records beyond the count are not read; any
// value but 0 is a right answer.
TEST(ReadRecordsTest, ShortLongAndOddValues) {
  const std::vector<std::string> two_subjects = {"  1  01          1    1 - 2",
                                                 "  2  10          1    1 - 1"};
  struct Case {
    std::string data;
    std::uint32_t subjects, items;
    std::string all_wrong, all_right;
    std::uint32_t missing, all_wrong_count, all_right_count;
    std::vector<std::string> lines;
  } cases[] = {
      // The third subject is missing: code 0, every item wrong.
      {"1 1\n0\t2 0 1", 3, 2, "", "", 1, 1, 0, two_subjects},
      // A record cut short is read, its missing answers wrong.
      {"1 1 0\n2 0 1\n7", 4, 2, " 7", "", 1, 2, 0, two_subjects},
      // What follows the second record is not read.
      {"1 1 0\r\n2 0 1\r\nnot numbers", 2, 2, "", "", 0, 0, 0, two_subjects},
      {"300 256 0\n-1 -1 0\n$FF 2 0\n",
       3,
       2,
       "",
       "",
       0,
       0,
       0,
       {"  1  10          1    3 - 300 -1 255"}},
      // One item: every subject is extreme.
      {"1 0\n2 1\n", 2, 1, " 1", " 2", 0, 1, 1, {}},
      {"", 5, 3, "", "", 5, 5, 0, {}},
  };
  for (const Case& c : cases) {
    TokenReader tokens(c.data);
    const PatternSet set = ReadRecords(tokens, c.subjects, c.items);
    EXPECT_EQ(set.AllWrongCodes, c.all_wrong) << c.data;
    EXPECT_EQ(set.AllRightCodes, c.all_right) << c.data;
    EXPECT_EQ(set.Notes.MissingRecords, c.missing) << c.data;
    EXPECT_EQ(set.AllWrongCount, c.all_wrong_count) << c.data;
    EXPECT_EQ(set.AllRightCount, c.all_right_count) << c.data;
    EXPECT_EQ(set.ValidCount, c.subjects - c.all_wrong_count - c.all_right_count) << c.data;
    EXPECT_EQ(Lines(set), c.lines) << c.data;
  }
}

// Counts past 65535 and up to 2147483647, far beyond the data: the records
// missing cost nothing, neither time nor memory, and only the records read
// are kept.
TEST(ReadRecordsTest, CountsFarBeyondTheDataAreCountedNotKept) {
  const std::string data = "5 0 1 1\n6 1 1 1\n7 1 0 0\n";
  for (const std::uint32_t subjects : {70000u, 2000000000u, 2147483647u}) {
    TokenReader tokens(data);
    const PatternSet set = ReadRecords(tokens, subjects, 3, true);
    EXPECT_EQ(set.SubjectCount, subjects);
    EXPECT_EQ(set.Notes.MissingRecords, subjects - 3);
    EXPECT_EQ(set.AllWrongCount, subjects - 3);
    EXPECT_EQ(set.AllRightCount, 1u);
    EXPECT_EQ(set.ValidCount, 2u);
    EXPECT_EQ(set.AllWrongCodes, "");
    EXPECT_EQ(set.AllRightCodes, " 6");
    EXPECT_EQ(set.Subjects.size(), 3u) << subjects;
    EXPECT_EQ(Lines(set), (std::vector<std::string>{"  1  100         1    1 - 7",
                                                    "  2  011         2    1 - 5"}));
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kB at the peak";
}

// More than 65535 items: the patterns are kept whole and in key order.
TEST(ReadRecordsTest, ManyItems) {
  constexpr std::uint32_t kItems = 70001;
  std::string data;
  std::vector<std::string> responses;
  for (const std::size_t right : {70000u, 3u, 69999u, 3u}) {
    std::string row(kItems, '0');
    for (std::size_t j = 0; j < right; ++j) row[(j * 7919) % kItems] = '1';
    data += std::to_string(responses.size() + 1);
    for (const char r : row) (data += ' ') += r;
    data += '\n';
    responses.push_back(row);
  }
  TokenReader tokens(data);
  const PatternSet set = ReadRecords(tokens, 4, kItems);
  EXPECT_EQ(set.ValidCount, 4u);
  const std::vector<std::string> lines = Lines(set);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  1  " + responses[1] + "   " + "  3    2 - 2 4");
  EXPECT_EQ(lines[1], "  2  " + responses[2] + "   " + "69999    1 - 3");
  EXPECT_EQ(lines[2], "  3  " + responses[0] + "   " + "70000    1 - 1");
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
