/*
 * Checks the language tag and the map title of the Italian and English labels; the expected texts
 * are std::string, so the comparison is by content and not by pointer.
 */
#include "report/html_labels.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(HtmlLabelsTest, LanguageCodes) {
  const struct {
    Language language;
    std::string lang, map_title;
  } cases[] = {
      {Language::kItalian, "it", "Mappa item-persone"},
      {Language::kEnglish, "en", "Item-person map"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LabelsFor(c.language).lang, c.lang) << "language " << LanguageCode(c.language);
    EXPECT_EQ(LabelsFor(c.language).map_title, c.map_title)
        << "language " << LanguageCode(c.language);
  }
}

}  // namespace
}  // namespace prox
