#include "report/html_labels.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(HtmlLabelsTest, LanguageCodes) {
  const struct {
    unsigned language;
    std::string lang, map_title;
  } cases[] = {
      {0, "it", "Mappa item-persone"},
      {1, "en", "Item-person map"},
      {2, "it", "Mappa item-persone"},  // as the run: anything but English is Italian
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LabelsFor(c.language).lang, c.lang) << "language " << c.language;
    EXPECT_EQ(LabelsFor(c.language).map_title, c.map_title) << "language " << c.language;
  }
}

}  // namespace
}  // namespace prox
