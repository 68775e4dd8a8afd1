// Complete runs through to the result tables, as a user runs them. The
// expected listings are written out by hand from hand-checked examples (two
// items and four subjects; three items and five subjects) and from the
// formulas for the smallest cases, never from the program's output.
#include <regex>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

const std::string kTitle = "prox 1.0 - Rasch analysis by PROX";

// One record per response string, the codes 1, 2, 3, ... in turn.
std::string Records(const std::vector<std::string>& rows) {
  std::string out;
  int code = 0;
  for (const std::string& row : rows) {
    out += std::to_string(++code);
    for (char c : row) out += std::string(" ") + c;
    out += "\n";
  }
  return out;
}

struct Outcome {
  ProgramResult result;
  std::string listing;
};

Outcome Analyse(const std::vector<std::string>& rows, bool english) {
  ScratchDir dir;
  dir.Write("dati.txt", Records(rows));
  Outcome o;
  o.result =
      RunProgram(dir, english ? std::vector<std::string>{"/E"} : std::vector<std::string>{},
                 Answers(std::to_string(rows.size()), std::to_string(rows[0].size()), "dati.txt"));
  o.listing = dir.Read("DATI.LIS");
  return o;
}

const std::vector<std::string> kTwoItems = {"10", "10", "10", "01"};
const std::vector<std::string> kThreeItems = {"100", "010", "100", "110", "011"};

// The texts of a listing that depend on the language.
struct Language {
  const char* name;
  bool english;
  std::string deleted, all_wrong, all_right, subjects, totals;
  std::string df, matrix_title;
};

const Language kLanguages[] = {
    {"English", true, "Code of deleted subjects:", "All 0 :", "All 1 :", "Subjects",
     "Pattern total: 2   Valid cases:     4", "d.f.",
     "Probability values P(+/v,i) below Rasch model"},
    {"Italian", false, "Codice dei soggetti eliminati:", "Tutti 0 :", "Tutti 1 :", "Soggetti",
     "Totale dei Pattern: 2   Numero soggetti validi:     4", "g.l.",
     "Valori di probabilit\x85 P(+/v,i) secondo il modello di Rasch"},
};

TEST(ResultsGoldenTest, TwoItemExampleInBothLanguages) {
  for (const Language& l : kLanguages) {
    const Outcome o = Analyse(kTwoItems, l.english);
    EXPECT_EQ(o.result.exit_code, 0) << l.name << "\n" << o.result.out;
    if (l.english) {
      EXPECT_NE(o.result.out.find("Input file    : dati.txt\n\nListing => DATI.LIS\n"),
                std::string::npos)
          << o.result.out;
    }
    EXPECT_EQ(o.listing, CrLf({
                             kTitle,
                             "",
                             l.deleted,
                             l.all_wrong,
                             l.all_right,
                             "",
                             "     Pattern     r   Nr   " + l.subjects,
                             "",
                             "  1  01          1    1 - 4",
                             "  2  10          1    3 - 1 2 3",
                             "",
                             l.totals,
                             "",
                             "Item  si    Delta  SE(delta)     X\xFD  " + l.df + "    p",
                             "",
                             "  1    3   -1.099      1.155  3.333   1    0.064",
                             "  2    1    1.099      1.155  3.333   1    0.064",
                             "",
                             "Pattern   r    Beta  SE(beta)     X\xFD  " + l.df + "    p",
                             "",
                             "    1     1   0.000     1.916  6.000   0        -",
                             "    2     1   0.000     1.916  0.667   0        -",
                             "",
                             l.matrix_title,
                             "",
                             "       Item       ",
                             "  r     1     2   Beta",
                             "",
                             "  1   0.75  0.25   0.00",
                             "",
                             "  \xEB  -1.10  1.10 ",
                         }))
        << l.name;
  }
}

// The result section of the three-item example after its pattern report,
// in the given language's headings.
std::vector<std::string> ThreeItemResults(const std::string& df, bool english) {
  return {
      "Item  si    Delta  SE(delta)     X\xFD  " + df + "    p",
      "",
      "  1    3   -0.680      1.039  6.830   2    0.032",
      "  2    3   -0.680      1.039  2.463   2    0.291",
      "  3    1    1.359      1.272  2.494   2    0.287",
      "",
      "Pattern   r    Beta  SE(beta)     X\xFD  " + df + "    p",
      "",
      "    1     1  -0.843     1.490  2.137   1    0.140",
      "    2     1  -0.843     1.490  2.137   1    0.140",
      "    3     2   0.843     1.490  6.479   1    0.011",
      "    4     2   0.843     1.490  1.033   1    0.310",
      "",
      english ? "Probability values P(+/v,i) below Rasch model"
              : "Valori di probabilit\x85 P(+/v,i) secondo il modello di Rasch",
      "",
      "          Item          ",
      "  r     1     2     3   Beta",
      "",
      "  1   0.46  0.46  0.10  -0.84",
      "  2   0.82  0.82  0.37   0.84",
      "",
      "  \xEB  -0.68 -0.68  1.36 ",
  };
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ResultsGoldenTest, ThreeItemExampleInEnglish) {
  const Outcome o = Analyse(kThreeItems, true);
  EXPECT_EQ(o.result.exit_code, 0) << o.result.out;
  EXPECT_EQ(o.listing, CrLf(Concat(
                           {
                               kTitle,
                               "",
                               "Code of deleted subjects:",
                               "All 0 :",
                               "All 1 :",
                               "",
                               "     Pattern     r   Nr   Subjects",
                               "",
                               "  1  010         1    1 - 2",
                               "  2  100         1    2 - 1 3",
                               "  3  011         2    1 - 5",
                               "  4  110         2    1 - 4",
                               "",
                               "Pattern total: 4   Valid cases:     5",
                               "",
                           },
                           ThreeItemResults("d.f.", true))));
}

// The same five valid subjects and three set aside, who change nothing.
TEST(ResultsGoldenTest, ThreeItemExampleInItalianWithSubjectsSetAside) {
  const Outcome o = Analyse({"100", "000", "010", "100", "111", "110", "011", "000"}, false);
  EXPECT_EQ(o.result.exit_code, 0) << o.result.out;
  EXPECT_EQ(o.listing, CrLf(Concat(
                           {
                               kTitle,
                               "",
                               "Codice dei soggetti eliminati:",
                               "Tutti 0 : 2 8",
                               "Tutti 1 : 5",
                               "",
                               "     Pattern     r   Nr   Soggetti",
                               "",
                               "  1  010         1    1 - 3",
                               "  2  100         1    2 - 1 4",
                               "  3  011         2    1 - 7",
                               "  4  110         2    1 - 6",
                               "",
                               "Totale dei Pattern: 4   Numero soggetti validi:     5",
                               "",
                           },
                           ThreeItemResults("g.l.", false))));
}

// Two valid subjects on two items: both df are 0 and no p is printed. By
// the formulas: item logits ln(1/1) = 0 and score logits 0, so U = V = 0,
// both expansions 1, Delta = Beta = 0, SE = sqrt(2 / 1) = 1.414; every
// residual is exp(0) = 1, so each chi total is 2; every P is 0.50.
TEST(ResultsGoldenTest, NoDegreesOfFreedom) {
  const Outcome o = Analyse({"10", "01"}, true);
  EXPECT_EQ(o.result.exit_code, 0) << o.result.out;
  const std::string tail = CrLf({
      "Pattern total: 2   Valid cases:     2",
      "",
      "Item  si    Delta  SE(delta)     X\xFD  d.f.    p",
      "",
      "  1    1    0.000      1.414  2.000   0        -",
      "  2    1    0.000      1.414  2.000   0        -",
      "",
      "Pattern   r    Beta  SE(beta)     X\xFD  d.f.    p",
      "",
      "    1     1   0.000     1.414  2.000   0        -",
      "    2     1   0.000     1.414  2.000   0        -",
      "",
      "Probability values P(+/v,i) below Rasch model",
      "",
      "       Item       ",
      "  r     1     2   Beta",
      "",
      "  1   0.50  0.50   0.00",
      "",
      "  \xEB   0.00  0.00 ",
  });
  ASSERT_GE(o.listing.size(), tail.size());
  EXPECT_EQ(o.listing.substr(o.listing.size() - tail.size()), tail);
}

// Item 4 is right for every valid subject and item 5 for none: both are
// screened out. Subject 3's only right answer is item 4, so on the items
// left its score is 0; subject 4's is 3 = k. Both get the adjusted measure
// and everything printed is a number. k = 3 and N = 7 give item df
// (2 x 6) div 3 = 4 and score df 12 div 7 = 1.
TEST(ResultsGoldenTest, ScreenedOutItemsAndAdjustedExtremeScores) {
  const Outcome o = Analyse({"10010", "01010", "00010", "11110", "10110", "01110", "10010"}, true);
  EXPECT_EQ(o.result.exit_code, 0) << o.result.out;
  const std::string& l = o.listing;
  for (const char* word : {"nan", "NaN", "inf", "Inf"}) {
    EXPECT_EQ(l.find(word), std::string::npos) << word << "\n" << l;
  }
  const std::string r3 = R"( *-?[0-9]+\.[0-9]{3})";
  const std::string p = R"( +[01]\.[0-9]{3}\r\n)";
  const std::string r2 = R"( *-?[0-9]+\.[0-9]{2})";
  const std::regex section(
      "Item  si .*\r\n\r\n"
      "  1    4" +
      r3 + r3 + r3 + "   4" + p + "  2    3" + r3 + r3 + r3 + "   4" + p + "  3    3" + r3 + r3 +
      r3 + "   4" + p +
      "\r\n"  // no line for items 4 and 5
      "Pattern .*\r\n\r\n"
      "    1     0" +
      r3 + r3 + r3 + "   1" + p +  // 00010: a = 0, adjusted
      "    2     1" + r3 + r3 + r3 + "   1" + p + "    3     1" + r3 + r3 + r3 + "   1" + p +
      "    4     2" + r3 + r3 + r3 + "   1" + p + "    5     2" + r3 + r3 + r3 + "   1" + p +
      "    6     3" + r3 + r3 + r3 + "   1" + p +
      "\r\n"  // 11110: a = k, adjusted
      "Probability .*\r\n\r\n"
      " {16}Item {16}\r\n"
      "  r     1     2     3     4     5   Beta\r\n\r\n"
      "  1  (" +
      r2 + " ){5}" + r2 +
      "\r\n"
      "  2  (" +
      r2 + " ){5}" + r2 +
      "\r\n"
      "  3  (" +
      r2 + " ){5}" + r2 +
      "\r\n"
      "  4  (" +
      r2 +
      " ){5}  0\\.00\r\n\r\n"  // no one has the score 4
      "  \xEB  (" +
      r2 + " ){5}\r\n");
  const std::size_t start = l.find("Item  si ");
  ASSERT_NE(start, std::string::npos) << l;
  EXPECT_TRUE(std::regex_match(l.substr(start), section)) << l.substr(start);
}

// The no-estimate notices: the pattern report, then the notice line in place
// of the tables; the same line on the console before the listing name; exit
// code 1.
TEST(ResultsGoldenTest, NoEstimateNotices) {
  std::vector<std::string> wide;  // U = 3.14 and V = 2.66: U x V = 8.38
  wide.insert(wide.end(), 16, "100000");
  wide.insert(wide.end(), 17, "111110");
  wide.push_back("000001");
  wide.push_back("011111");
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    bool english;
    std::string notice;  // code page 437
  } cases[] = {
      // Items 1, 3 and 4 are right for none, item 5 for all: one item left.
      {"one item left",
       {"00001", "01001", "01001", "01001"},
       true,
       "No PROX estimate: fewer than two items left in the analysis."},
      {"one item left, Italian",
       {"00001", "01001", "01001", "01001"},
       false,
       "Stima PROX impossibile: meno di due item rimasti nell'analisi."},
      {"spread too wide", wide, true,
       "No PROX estimate: items and subjects too widely spread (U x V >= 8.3521)."},
  };
  for (const Case& c : cases) {
    const Outcome o = Analyse(c.rows, c.english);
    EXPECT_EQ(o.result.exit_code, 1) << c.name << "\n" << o.result.out;
    const std::string totals = c.english ? "   Valid cases: " : "   Numero soggetti validi: ";
    const std::size_t at = o.listing.find(totals);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << o.listing;
    const std::size_t line_end = o.listing.find("\r\n", at);
    EXPECT_EQ(o.listing.substr(line_end), CrLf({"", "", c.notice})) << c.name;
    if (c.english) {
      EXPECT_NE(o.result.out.find("\n" + c.notice + "\nListing => DATI.LIS\n"), std::string::npos)
          << c.name << "\n"
          << o.result.out;
    }
  }
}

}  // namespace
}  // namespace prox::testing
