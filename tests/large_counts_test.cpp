// Counts past 65535, run as a user runs them. A count far beyond a short
// data file: the records the file does not hold read as code 0 with every
// item wrong. They add " 0" each to the all-wrong line of the listing and
// change nothing else there; the summary counts them and the person table
// has a row for each.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

// Records: code, then the responses; 9 all wrong, 3 and 11 all right.
const std::string kFiveItems =
    "5 0 0 0 0 1\n12 0 1 0 0 1\n3 1 1 1 1 1\n40 0 1 0 0 1\n"
    "9 0 0 0 0 0\n7 0 1 0 0 1\n11 1 1 1 1 1\n";

TEST(LargeCountsTest, ListingOfACountFarBeyondAShortFile) {
  ScratchDir dir;
  dir.Write("dati.txt", kFiveItems);
  const ProgramResult whole = RunProgram(dir, {"/E"}, Answers("7", "5", "dati.txt"));
  const std::string seven = dir.Read("DATI.LIS");
  const ProgramResult beyond = RunProgram(dir, {"/E"}, Answers("100000", "5", "dati.txt"));
  EXPECT_EQ(beyond.exit_code, whole.exit_code) << beyond.out;
  std::string want = seven;
  const std::string all_wrong = "\r\nAll 0 : 9\r\n";
  const std::size_t at = want.find(all_wrong);
  ASSERT_NE(at, std::string::npos) << seven;
  std::string missing;
  for (int k = 7; k < 100000; ++k) missing += " 0";
  want.insert(at + all_wrong.size() - 2, missing);
  EXPECT_TRUE(dir.Read("DATI.LIS") == want) << "the listing differs elsewhere than in line 2";
  EXPECT_NE(want.find("Pattern total: 2   Valid cases:     4\r\n"), std::string::npos);
}

TEST(LargeCountsTest, SummaryAndPersonTableCountTheMissingRecords) {
  ScratchDir dir;
  dir.Write("dati.txt", kFiveItems);
  const ProgramResult r =
      RunProgram(dir, {"/E", "--summary", "run.json", "--person-table", "persons.csv"},
                 Answers("100000", "5", "dati.txt"));
  EXPECT_NE(r.out.find("99993 record(s) missing"), std::string::npos) << r.out;
  const std::string json = dir.Read("run.json");
  for (const char* want : {"\"subjects\": 100000", "\"all_wrong\": 99994", "\"all_right\": 2",
                           "\"missing_records\": 99993", "\"valid_subjects\": 4"}) {
    EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json;
  }
  const std::string persons = dir.Read("persons.csv");
  EXPECT_EQ(std::count(persons.begin(), persons.end(), '\n'), 100001);
  EXPECT_NE(persons.find("\n7,,11,5,"), std::string::npos) << "the last record read";
  const std::size_t last = persons.rfind('\n', persons.size() - 2);
  // subject, id (none in a classic file), code, raw score, answered, score
  EXPECT_EQ(persons.substr(last + 1, 16), "100000,,0,0,0,0,") << persons.substr(last);
  EXPECT_EQ(persons.substr(persons.size() - 9), ",missing\n");
}

}  // namespace
}  // namespace prox::testing
