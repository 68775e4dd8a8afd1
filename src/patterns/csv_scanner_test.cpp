/*
 * Checks that rows are read as the expected files record them, that line numbers and error flags
 * come out right, and that a text cut into pieces reads as it does whole. Rows are compared as
 * strings, a line number and then each field in hex, so that line ends inside a field show plainly
 * and a wrong line number fails just as a wrong field does. ScannedRows makes these strings from
 * the scanner, and ExpectedRows reads them from a .rows file.
 */
#include "patterns/csv_scanner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace prox {
namespace {

const std::filesystem::path kCases = std::filesystem::path(PROX_SOURCE_DIR) / "tests/fixtures/csv";

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Hex(std::string_view bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  // Taken as unsigned, since plain char may be signed and a byte such as 0xe9 would then index
  // before the digits.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  // The "-" lets an empty field still show as a word of its own in the row.
  return out.empty() ? "-" : out;
}

// A row as make_cases.py writes it: the line, then each field in hex.
std::string RowLine(const CsvRow& row) {
  std::string line = std::to_string(row.Line);
  for (std::string_view field : row.Fields) {
    line += ' ';
    line += Hex(field);
  }
  return line;
}

std::vector<std::string> ScannedRows(std::string_view bytes, char delimiter) {
  CsvScanner scanner(bytes, delimiter);
  CsvRow row;
  std::vector<std::string> rows;
  while (scanner.Next(&row)) rows.push_back(RowLine(row));
  EXPECT_FALSE(scanner.Unclosed());
  return rows;
}

std::vector<std::string> ExpectedRows(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

TEST(CsvScannerTest, ReadsTheAwkwardCasesAsPythonsCsvModuleDoes) {
  std::size_t cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCases)) {
    const std::filesystem::path path = entry.path();
    const std::string ending = path.extension().string();
    // The .rows files are looked up beside their inputs, so they are passed over here and not
    // counted as cases.
    if (ending != ".csv" && ending != ".tsv") continue;
    ++cases;
    const std::string bytes = FileBytes(path);
    std::filesystem::path rows = path;
    rows.replace_extension(".rows");
    EXPECT_EQ(ScannedRows(bytes, ending == ".tsv" ? '\t' : ','), ExpectedRows(rows))
        << path.filename();
  }
  // Without this, a directory with no inputs would pass with nothing compared.
  EXPECT_GE(cases, 1u) << "no cases in " << kCases;
}

TEST(CsvScannerTest, TellsAQuoteThatBreaksTheRules) {
  struct Case {
    const char* Bytes;
    bool Irregular;
  };
  // In the last case a single blank between the closing quote and the delimiter is already text
  // after the quote.
  const Case cases[] = {
      {"a,b\n1,2\n", false},   {"\"a\",\"b,\"\"c\"\"\"\n", false},
      {"\"a\nb\",c\n", false}, {"a\"b,c\n", true},
      {"\"a\"b,c\n", true},    {"\"a\" ,c\n", true},
  };
  for (const Case& c : cases) {
    CsvScanner scanner(c.Bytes, ',');
    CsvRow row;
    // The flag is set as fields are read, so the whole text is gone through before it is checked.
    while (scanner.Next(&row)) {
    }
    EXPECT_EQ(scanner.Irregular(), c.Irregular) << c.Bytes;
  }
}

TEST(CsvScannerTest, AFieldLeftOpenIsNamedByTheLineItOpensOn) {
  const std::string bytes = "a,b\n1,2\n3,\"open\nand on\n";
  CsvScanner scanner(bytes, ',');
  CsvRow row;
  EXPECT_TRUE(scanner.Next(&row));
  EXPECT_TRUE(scanner.Next(&row));
  EXPECT_FALSE(scanner.Next(&row));
  EXPECT_TRUE(scanner.Unclosed());
  EXPECT_EQ(scanner.UnclosedLine(), 3u);
}

TEST(CsvScannerTest, TheLinesCountOnFromTheFirstLineGiven) {
  CsvScanner scanner("x\n\ny\n", ',', 41);
  CsvRow row;
  ASSERT_TRUE(scanner.Next(&row));
  EXPECT_EQ(row.Line, 41u);
  ASSERT_TRUE(scanner.Next(&row));
  EXPECT_EQ(row.Line, 43u);
  EXPECT_FALSE(scanner.Next(&row));
  EXPECT_EQ(scanner.Line(), 44u);
}

// Rows cut apart and read piece by piece are the rows read whole.
TEST(CsvScannerTest, RowCutsFallBetweenRowsOutsideQuotes) {
  const std::string texts[] = {
      "",
      "a,b\n",
      "a,b\n1,2\n3,4\n5,6\n7,8",
      "id,note\n1,\"x\ny\nz\"\n2,\"\"\"\n\"\n3,q\r\n4,\"\r\n\"\n5,6\n",
      "\"\n\n\n\n\n\n\n\",1\n2,3\n",
  };
  for (const std::string& text : texts) {
    const std::vector<std::string> whole = ScannedRows(text, ',');
    // With more parts than bytes the even share is zero, and each search starts from the cut
    // before it.
    for (std::size_t parts = 1; parts <= text.size() + 2; ++parts) {
      const std::vector<std::size_t> cuts = RowCuts(text, parts);
      ASSERT_FALSE(cuts.empty());
      EXPECT_EQ(cuts.front(), 0u);
      EXPECT_EQ(cuts.back(), text.size());
      std::vector<std::string> pieces;
      std::uint64_t line = 1;
      // The empty text gives the single cut 0, so no piece is read and no row is expected.
      for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        ASSERT_LT(cuts[k], cuts[k + 1]) << text;
        const std::string_view piece =
            std::string_view(text).substr(cuts[k], cuts[k + 1] - cuts[k]);
        CsvScanner scanner(piece, ',', line);
        CsvRow row;
        while (scanner.Next(&row)) pieces.push_back(RowLine(row));
        EXPECT_FALSE(scanner.Unclosed()) << text << " in " << parts;
        // The next piece counts on from the line this one stopped at, which keeps its row numbers
        // equal to those of the whole text.
        line = scanner.Line();
      }
      EXPECT_EQ(pieces, whole) << text << " in " << parts << " parts";
    }
  }
}

}  // namespace
}  // namespace prox

namespace prox {
namespace {

// A LF inside quotes counts here: with 23 parts of the 23 bytes the first target is 1, and the LF
// at 4 gives the cut 5, where RowCuts would go on to 8.
TEST(CsvScannerTest, LineCutsFallJustPastALineFeedWhateverTheQuotes) {
  const std::string text = "a,\"b\nc\"\n1,2\n3,4\n5,\"6\n\"\n";
  for (std::size_t parts = 1; parts <= text.size() + 1; ++parts) {
    const std::vector<std::size_t> cuts = LineCuts(text, parts);
    EXPECT_EQ(cuts.front(), 0u);
    EXPECT_EQ(cuts.back(), text.size());
    // Only the inner cuts must follow a LF; the first has no byte before it.
    for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
      EXPECT_EQ(text[cuts[k] - 1], '\n') << parts << " parts, cut " << cuts[k];
      EXPECT_LT(cuts[k - 1], cuts[k]);
    }
  }
  const std::string plain = "a,b\n1,2\n3,4\n5,6\n7,8\n";
  for (std::size_t parts = 1; parts <= plain.size() + 1; ++parts) {
    EXPECT_EQ(LineCuts(plain, parts), RowCuts(plain, parts)) << parts;
  }
}

}  // namespace
}  // namespace prox
