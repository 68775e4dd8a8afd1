/*
 * Fills a run's message tables in the chosen language and hands out the entries that the reports
 * need. SetLanguage has to come first, since the two selecting functions read what it stored.
 */
#include "driver/messages.h"

#include <cstddef>

#include "base/cp437.h"

namespace prox {
namespace {

// Both arrays share N, so tables of different lengths do not compile. Index 0 is converted too.
template <std::size_t N>
void ConvertTable(const std::array<std::string_view, N>& utf8, std::array<std::string, N>& cp437) {
  for (std::size_t i = 0; i < N; ++i) cp437[i] = Utf8ToCp437(utf8[i]);
}

}  // namespace

void SetLanguage(Messages& messages, Language language) {
  const Catalogue& texts = CatalogueOf(language);
  ConvertTable(texts.RunMessages, messages.RunMessages);
  ConvertTable(texts.ScreeningMessages, messages.ScreeningMessages);
}

ScreeningTexts ScreeningTextsOf(const Messages& messages) {
  const ScreeningMessageTexts& m = messages.ScreeningMessages;
  // The values are matched by position, so their order must follow the fields of ScreeningTexts.
  return {m[kDeletedSubjects], m[kAllWrongLabel],     m[kAllRightLabel],
          m[kSubjectsHeading], m[kPatternTotalLabel], m[kValidCasesLabel]};
}

ResultTexts ResultTextsOf(const Messages& messages) {
  const RunMessageTexts& m = messages.RunMessages;
  return {m[kItemHeading], m[kScoreHeading], m[kMatrixTitle]};
}

RunMessage MessageFor(NoEstimate reason) {
  switch (reason) {
    case NoEstimate::kTooFewItems: return kTooFewItems;
    case NoEstimate::kTooFewSubjects: return kTooFewSubjects;
    case NoEstimate::kSpreadTooWide: return kSpreadTooWide;
    case NoEstimate::kNotFinite: return kNotFinite;
  }
  return kNotFinite;
}

}  // namespace prox
