/*
 * Checks that SetLanguage fills a Messages object with the texts of one language, that the text
 * structures of the separate steps are built from that object, and that MessageFor keeps the
 * reasons for a missing estimate apart.
 */
#include "driver/messages.h"

#include <set>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(MessagesTest, SetLanguageCopiesOneVariant) {
  Messages messages;
  SetLanguage(messages, Language::kEnglish);
  EXPECT_EQ(messages.RunMessages[kPromptSubjects], "Subject number: ");
  EXPECT_EQ(messages.ScreeningMessages[kAllWrongLabel], "All 0 :");
  // The object already filled in English is used again, so this also shows that a second call
  // replaces the earlier texts.
  SetLanguage(messages, Language::kItalian);
  EXPECT_EQ(messages.RunMessages[kPromptSubjects], "Numero di soggetti: ");
  EXPECT_EQ(messages.ScreeningMessages[kValidCasesLabel], "   Numero soggetti validi: ");
}

TEST(MessagesTest, TextsOfTheSteps) {
  Messages messages;
  SetLanguage(messages, Language::kEnglish);
  const ScreeningTexts screening = ScreeningTextsOf(messages);
  EXPECT_EQ(screening.DeletedSubjects, "Code of deleted subjects:");
  EXPECT_EQ(screening.AllRight, "All 1 :");
  EXPECT_EQ(screening.Subjects, "Subjects");
  EXPECT_EQ(screening.PatternTotal, "Pattern total: ");
  const ResultTexts results = ResultTextsOf(messages);
  EXPECT_EQ(results.MatrixTitle, "Probability values P(+/v,i) below Rasch model");
}

TEST(MessagesTest, EveryReasonHasItsOwnNotice) {
  // A set drops duplicates, so two reasons that shared a notice would leave fewer than four
  // entries at the end.
  std::set<std::size_t> entries;
  for (NoEstimate reason : {NoEstimate::kTooFewItems, NoEstimate::kTooFewSubjects,
                            NoEstimate::kSpreadTooWide, NoEstimate::kNotFinite}) {
    const RunMessage entry = MessageFor(reason);
    EXPECT_GE(entry, kTooFewItems) << static_cast<int>(reason);
    EXPECT_LE(entry, kNotFinite) << static_cast<int>(reason);
    entries.insert(entry);
  }
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(EnglishTexts.RunMessages[MessageFor(NoEstimate::kTooFewItems)],
            "No PROX estimate: fewer than two items left in the analysis.");
}

}  // namespace
}  // namespace prox
