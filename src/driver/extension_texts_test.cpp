/*
 * Checks the CML reasons and the no-listing notice in English and Italian. Each test walks a table
 * of cases, so a new reason or wording needs only a new row. The CML texts are matched by their
 * opening and a telling part, the no-listing notice as a whole line.
 */
#include "driver/extension_texts.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// Item 7 is passed for every reason, though only the two reasons about a single item show it in
// the expected text.
TEST(ExtensionTextsTest, CmlNoEstimateKindsAndTexts) {
  struct Case {
    CmlNoEstimate reason;
    const char* kind;
    const char* english;  // a part of the English text
    const char* italian;
  } cases[] = {
      {CmlNoEstimate::kTooFewItems, "too-few-items", "fewer than two items", "meno di due item"},
      {CmlNoEstimate::kItemNoneRight, "item-none-right", "answered item 7 right", "all'item 7."},
      {CmlNoEstimate::kItemAllRight, "item-all-right", "answered item 7 right", "all'item 7."},
      {CmlNoEstimate::kNoFiniteMaximum, "no-finite-maximum", "no finite maximum",
       "non ha un massimo finito"},
      {CmlNoEstimate::kNotConverged, "not-converged", "no convergence", "nessuna convergenza"},
      {CmlNoEstimate::kNotPositive, "not-positive-definite", "not positive definite",
       "non è definita positiva"},
  };
  std::set<std::string> english_texts;
  for (const Case& c : cases) {
    EXPECT_STREQ(CmlNoEstimateKind(c.reason), c.kind);
    const std::string english = CmlNoEstimateText(c.reason, 7, Language::kEnglish);
    const std::string italian = CmlNoEstimateText(c.reason, 7, Language::kItalian);
    // rfind from position 0 can match only at the start, so this tests the opening words.
    EXPECT_EQ(english.rfind("CML: no estimate: ", 0), 0u) << english;
    EXPECT_NE(english.find(c.english), std::string::npos) << c.kind << ": " << english;
    EXPECT_EQ(italian.rfind("CML: nessuna stima: ", 0), 0u) << italian;
    EXPECT_NE(italian.find(c.italian), std::string::npos) << c.kind << ": " << italian;
    english_texts.insert(english);
  }
  // A set drops duplicates, so equal sizes prove that no two reasons share an English text.
  EXPECT_EQ(english_texts.size(), std::size(cases));
}

// The expected lines are code page 437, where \x8A is an accented e. A hex escape takes in every
// hex digit that follows, so in a new case the literal must be split if the next character is 0-9
// or a-f.
TEST(ExtensionTextsTest, NoListingNoticeNamesTheFilesWritten) {
  struct Case {
    Language language;
    std::vector<std::string> written;
    std::string line;
  } cases[] = {
      {Language::kEnglish,
       {"p.csv", "s.json"},
       "Answers are missing (19): no listing, which needs every answer; written: p.csv, s.json"},
      {Language::kItalian,
       {"r\x8A.html"},  // code page 437 stays as it is
       "Mancano risposte (19): nessun listato, che richiede tutte le risposte; scritti: "
       "r\x8A.html"},
      {Language::kEnglish,
       {},
       "Answers are missing (19): no listing, which needs every answer; no results file was "
       "asked for (--item-table, --person-table, --summary, --report)"},
      {Language::kItalian,
       {},
       "Mancano risposte (19): nessun listato, che richiede tutte le risposte; non \x8A chiesto "
       "alcun file di risultati (--item-table, --person-table, --summary, --report)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoListingNotice(19, c.written, c.language), c.line) << c.written.size();
  }
}

}  // namespace
}  // namespace prox
