// The data file reader and the screening and pattern report, run as a user
// runs them. Expected listings are written out by hand for a hand-checked
// case (five items, seven subjects), not from the program's output.
#include <filesystem>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

const std::string kTitle = "prox 1.0 - Rasch analysis by PROX";

// Records: code, then the responses.
const std::string kFiveItems =
    "5 0 0 0 0 1\n12 0 1 0 0 1\n3 1 1 1 1 1\n40 0 1 0 0 1\n"
    "9 0 0 0 0 0\n7 0 1 0 0 1\n11 1 1 1 1 1\n";

// The listing up to the end of the pattern report; what follows belongs to
// the result tables.
std::string ReportPart(const ScratchDir& dir, const std::string& name, std::size_t size) {
  return dir.Read(name).substr(0, size);
}

TEST(PatternReportTest, FiveItemExampleInBothLanguages) {
  struct Language {
    const char* name;
    std::vector<std::string> args;
    std::string deleted, all_wrong, all_right, subjects, totals;
  } languages[] = {
      {"English",
       {"/E"},
       "Code of deleted subjects:",
       "All 0 :",
       "All 1 :",
       "Subjects",
       "Pattern total: 2   Valid cases:     4"},
      {"Italian",
       {},
       "Codice dei soggetti eliminati:",
       "Tutti 0 :",
       "Tutti 1 :",
       "Soggetti",
       "Totale dei Pattern: 2   Numero soggetti validi:     4"},
  };
  for (const Language& l : languages) {
    ScratchDir dir;
    dir.Write("esempio.dat", kFiveItems);
    const ProgramResult r = RunProgram(dir, l.args, Answers("7", "5", "esempio.dat"));
    ASSERT_NE(r.out.find("Listing => ESEMPIO.LIS"), std::string::npos) << l.name << "\n" << r.out;
    const std::string want = CrLf({
        kTitle,
        "",
        l.deleted,
        l.all_wrong + " 9",
        l.all_right + " 3 11",
        "",
        "     Pattern     r   Nr   " + l.subjects,
        "",
        "  1  00001       1    1 - 5",
        "  2  01001       2    3 - 12 40 7",
        "",
        l.totals,
        "",
    });
    EXPECT_EQ(ReportPart(dir, "ESEMPIO.LIS", want.size()), want) << l.name;
  }
}

// The reading step leaves one empty line on the console. (Four of the five
// items are screened out here, so the no-estimate notice follows it.)
TEST(PatternReportTest, OneEmptyConsoleLineAfterReading) {
  ScratchDir dir;
  dir.Write("esempio.dat", kFiveItems);
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("7", "5", "esempio.dat"));
  EXPECT_NE(r.out.find("Input file    : esempio.dat\n\nNo PROX estimate"), std::string::npos)
      << r.out;
}

TEST(PatternReportTest, EveryoneExtremeAndNoneExtreme) {
  ScratchDir dir;
  dir.Write("all.dat", "1 0 0 2 1 1 3 0 0");
  RunProgram(dir, {"/E"}, Answers("3", "2", "all.dat"));
  const std::string everyone = CrLf({
      kTitle,
      "",
      "Code of deleted subjects:",
      "All 0 : 1 3",
      "All 1 : 2",
      "",
      "     Pattern     r   Nr   Subjects",
      "",
      "",
      "Pattern total: 0   Valid cases:     0",
      "",
  });
  EXPECT_EQ(ReportPart(dir, "ALL.LIS", everyone.size()), everyone);

  dir.Write("none.dat", "1 0 1 2 1 0");
  RunProgram(dir, {"/E"}, Answers("2", "2", "none.dat"));
  const std::string none = CrLf({
      kTitle,
      "",
      "Code of deleted subjects:",
      "All 0 :",
      "All 1 :",
      "",
      "     Pattern     r   Nr   Subjects",
      "",
      "  1  01          1    1 - 1",
      "  2  10          1    1 - 2",
      "",
      "Pattern total: 2   Valid cases:     2",
      "",
  });
  EXPECT_EQ(ReportPart(dir, "NONE.LIS", none.size()), none);
}

TEST(PatternReportTest, WideItemColumnAndCodesAsRead) {
  // Nine items: the column is nine wide. Codes print as read (300, -1, $FF),
  // and any nonzero response is right (2, -1, 256).
  ScratchDir dir;
  dir.Write("wide.dat",
            "300 1 0 0 0 0 0 0 0 256\n"
            "-1 2 0 0 0 0 0 0 0 1\n"
            "$FF -1 0 0 0 0 0 0 0 0\n"
            "+4 0 0 0 0 0 0 0 0 0\n");
  RunProgram(dir, {"/E"}, Answers("4", "9", "wide.dat"));
  const std::string want = CrLf({
      kTitle,
      "",
      "Code of deleted subjects:",
      "All 0 : 4",
      "All 1 :",
      "",
      "     Pattern       r   Nr   Subjects",
      "",
      "  1  100000000     1    1 - 255",
      "  2  100000001     2    2 - 300 -1",
      "",
      "Pattern total: 2   Valid cases:     3",
      "",
  });
  EXPECT_EQ(ReportPart(dir, "WIDE.LIS", want.size()), want);
}

TEST(PatternReportTest, ShortAndLongDataFiles) {
  // Three subjects declared, two records: the third is all wrong with code 0.
  // A record may run over lines; surplus records are not read.
  ScratchDir dir;
  dir.Write("short.dat", "1 1\n0\t2 0 1");
  RunProgram(dir, {"/E"}, Answers("3", "2", "short.dat"));
  const std::string want = CrLf({
      kTitle,
      "",
      "Code of deleted subjects:",
      "All 0 : 0",
      "All 1 :",
      "",
      "     Pattern     r   Nr   Subjects",
      "",
      "  1  01          1    1 - 2",
      "  2  10          1    1 - 1",
      "",
      "Pattern total: 2   Valid cases:     2",
      "",
  });
  EXPECT_EQ(ReportPart(dir, "SHORT.LIS", want.size()), want);

  dir.Write("long.dat", "1 1 0\r\n2 0 1\r\nnot numbers at all");
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", "long.dat"));
  EXPECT_EQ(r.exit_code, 0) << r.out;
}

TEST(PatternReportTest, DataFileFailures) {
  struct Case {
    std::string name;     // as typed
    std::string listing;  // the listing left behind, empty
    int exit_code;
    std::string report;
  } cases[] = {
      {"missing.dat", "MISSING.LIS", 2, "Runtime error 002 at 0002:0010."},
      {"nodir/dati.dat", "", 3, "Runtime error 003 at 0001:0040."},
      {"adir", "ADIR.LIS", 5, "Runtime error 005 at 0002:0010."},
      {"bad.dat", "BAD.LIS", 106, "Runtime error 106 at 0002:0020."},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "adir");
    dir.Write("bad.dat", "1 0 1\n2 1 x\n");
    const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", c.name));
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("\n" + c.report + "\n"), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out.find("Listing =>"), std::string::npos) << c.name;
    if (!c.listing.empty()) {
      EXPECT_TRUE(dir.Exists(c.listing)) << c.name;
      EXPECT_EQ(dir.Read(c.listing), "") << c.name << ": only whole 128-byte blocks remain";
    }
  }
}

TEST(PatternReportTest, NamesOnACaseSensitiveFileSystem) {
  // The data file is found whatever the case of its name; the listing goes to
  // the directory of the name as typed, under the processed name.
  ScratchDir dir;
  std::filesystem::create_directory(dir / "sub");
  dir.Write("sub/DATI.TXT", "1 0 1\n2 1 0\n");
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", "sub\\dati.txt"));
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Listing => SUB\\DATI.LIS\n"), std::string::npos) << r.out;
  EXPECT_TRUE(dir.Exists("sub/DATI.LIS"));

  dir.Write("questionario.dati", "1 0 1\n2 1 0\n");
  RunProgram(dir, {"/E"}, Answers("2", "2", "questionario.dati"));
  EXPECT_TRUE(dir.Exists("QUESTION.LIS"));
}

TEST(PatternReportTest, ListingNeverOverwritesTheDataFile) {
  for (const std::string typed : {"DATI.LIS", "dati.lis", "./DATI.LIS"}) {
    ScratchDir dir;
    const std::string data = "1 0 1\n2 1 0\n";
    dir.Write("DATI.LIS", data);
    const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", typed));
    EXPECT_EQ(r.exit_code, 5) << typed << "\n" << r.out;
    EXPECT_NE(r.out.find("The listing would overwrite the data file: "), std::string::npos)
        << typed << "\n"
        << r.out;
    EXPECT_NE(r.out.find("Runtime error 005 at 0001:0070."), std::string::npos) << r.out;
    EXPECT_EQ(dir.Read("DATI.LIS"), data) << typed;
  }
  ScratchDir dir;
  dir.Write("DATI.LIS", "1 0 1\n");
  const ProgramResult r = RunProgram(dir, {}, Answers("1", "2", "DATI.LIS"));
  EXPECT_NE(r.out.find("Il listato sovrascriverebbe il file dati: DATI.LIS\n"), std::string::npos)
      << r.out;
}

TEST(PatternReportTest, FullDiskGivesError101WithWholeBlocks) {
  // A one-block file-size limit (512 bytes for the shell that runs the
  // program), with a pattern table far longer than that.
  ScratchDir dir;
  std::string data;
  for (int s = 0; s < 200; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 12; ++j) data += (s >> (j % 8)) & 1 ? " 1" : " 0";
    data += "\n";
  }
  dir.Write("big.dat", data);
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("200", "12", "big.dat"), "ulimit -f 1");
  EXPECT_EQ(r.exit_code, 101) << r.out;
  EXPECT_NE(r.out.find("Runtime error 101 at 0001:0050."), std::string::npos) << r.out;
  const std::string listing = dir.Read("BIG.LIS");
  EXPECT_EQ(listing.size(), 512u) << "four whole 128-byte blocks";

  // No room at all: not even the title's block.
  const ProgramResult zero =
      RunProgram(dir, {"/E"}, Answers("200", "12", "big.dat"), "ulimit -f 0");
  EXPECT_EQ(zero.exit_code, 101) << zero.out;
  EXPECT_EQ(dir.Read("BIG.LIS"), "");
}

}  // namespace
}  // namespace prox::testing
