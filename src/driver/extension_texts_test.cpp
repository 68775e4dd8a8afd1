#include "driver/extension_texts.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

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
    EXPECT_EQ(english.rfind("CML: no estimate: ", 0), 0u) << english;
    EXPECT_NE(english.find(c.english), std::string::npos) << c.kind << ": " << english;
    EXPECT_EQ(italian.rfind("CML: nessuna stima: ", 0), 0u) << italian;
    EXPECT_NE(italian.find(c.italian), std::string::npos) << c.kind << ": " << italian;
    english_texts.insert(english);
  }
  EXPECT_EQ(english_texts.size(), std::size(cases));
}

}  // namespace
}  // namespace prox
