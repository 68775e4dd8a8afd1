#include "report/screening_report.h"

#include <sys/resource.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/fake_file_system.h"
#include "support/hand_built.h"
#include "system/listing_file.h"

namespace prox::testing {
namespace {

const ScreeningTexts kEnglish = {
    "Code of deleted subjects:", "All 0 :",         "All 1 :", "Subjects",
    "Pattern total: ",           "   Valid cases: "};

// Five items, seven subjects: 9 set aside as all wrong, 3 and 11 as all right,
// two patterns of four valid subjects.
PatternSet FiveItemExample() {
  PatternSet set = PatternSetOf(5, Patterns{{"00001", 1}, {"01001", 3}});
  set.SubjectCount = 7;
  set.AllWrongCodes = " 9";
  set.AllRightCodes = " 3 11";
  set.AllWrongCount = 1;
  set.AllRightCount = 2;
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
    row[0] = '1';
    const PatternSet set = PatternSetOf(items, Patterns{{row, 1}});
    const std::string heading = ScreeningReportHead(set, kEnglish)[4];
    const std::string line = FormatPatternLine(*set.PatternList.Nth(1), 1, items);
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

// The report as the listing holds it, CR LF line ends and all.
std::string Listed(const PatternSet& set) {
  Workers workers(8);
  FakeFileSystem fs;
  {
    ListingFile listing;
    listing.Create(fs, "DATI.LIS", "dati.txt", 2);
    WriteScreeningReport(workers, set, kEnglish, listing);
    listing.Close();
  }
  return fs.Content("DATI.LIS").value_or("");
}

// The records missing from the data follow the all-wrong codes read, " 0"
// each.
TEST(ScreeningReportTest, MissingRecordsFollowTheCodesRead) {
  PatternSet set = FiveItemExample();
  for (const std::uint32_t missing : {0u, 1u, 3u, 32767u, 32768u, 32769u, 100000u}) {
    set.Notes.MissingRecords = missing;
    std::string codes = " 9";
    for (std::uint32_t k = 0; k < missing; ++k) codes += " 0";
    const std::string want =
        "Code of deleted subjects:\r\nAll 0 :" + codes + "\r\nAll 1 : 3 11\r\n";
    EXPECT_EQ(Listed(set).substr(0, want.size()), want) << missing << " missing";
    EXPECT_EQ(Listed(set).size(), Listed(FiveItemExample()).size() + 2 * missing) << missing;
  }
}

// Two billion records missing make a line of four billion bytes: it goes to
// the listing in pieces as it is made, never whole in memory. The disk
// fills up after 4 MB here, which ends the run with 101 at once.
TEST(ScreeningReportTest, AVeryLongLineIsWrittenInPieces) {
  Workers workers(8);
  PatternSet set = FiveItemExample();
  set.Notes.MissingRecords = 2000000000;
  FakeFileSystem fs;
  fs.FailAfter(FileCall::kWrite, 4 << 20, ENOSPC);
  ListingFile listing;
  listing.Create(fs, "DATI.LIS", "dati.txt", 2);
  try {
    WriteScreeningReport(workers, set, kEnglish, listing);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kDiskWriteError);
  }
  listing.Abandon();
  const std::string listed = fs.Content("DATI.LIS").value_or("");
  ASSERT_GE(listed.size(), 4000000u);
  EXPECT_EQ(listed.substr(0, 40), "Code of deleted subjects:\r\nAll 0 : 9 0 0");
  EXPECT_EQ(listed.substr(listed.size() - 6), " 0 0 0");
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kB at the peak";
}

}  // namespace
}  // namespace prox::testing
