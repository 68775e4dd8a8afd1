/*
 * Checks the screening on small tables written out by hand, one row a subject, whose results can
 * be worked out on paper. The cases cover categories taken item by item, categories shared by the
 * table, and values missing between given ones under both models. Expected lists by item begin
 * with an entry for the unused item 0; lists by subject do not.
 */
#include "estimate/polytomous_screening.h"

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

constexpr std::uint8_t M = kMissingAnswer;
using S = TableStatus;

ResponseTable TableOf(std::uint32_t items, std::initializer_list<std::uint8_t> answers) {
  ResponseTable t;
  t.ItemCount = items;
  t.Answers = answers;
  // The answers must fill whole rows, as the division drops a remainder: 18 answers to 3 items are
  // 6 subjects.
  t.SubjectCount = static_cast<std::uint32_t>(t.Answers.size() / items);
  for (std::uint8_t a : t.Answers) {
    t.MissingCount += a == M;
    // The marker is left out, or it would become the greatest answer of a table with missing ones.
    if (a != M && a > t.MaxAnswer) t.MaxAnswer = a;
  }
  return t;
}

TEST(PolytomousScreeningTest, PartialCreditItemsTakeTheirOwnCategories) {
  Workers workers(1);
  const ResponseTable t = TableOf(3, {
                                         2, 0, 5,  // item 1 coded 1..3, item 3 5..5
                                         3, 1, 5,  //
                                         2, 1, 5,  //
                                         1, 0, M,  // least score: set aside
                                         3, 2, M,  // greatest: set aside
                                         M, M, M,  // no answers
                                     });
  const PolytomousScreening s = ScreenPolytomous(workers, t, RaschModel::kPartialCredit);
  ASSERT_FALSE(s.Gap);
  EXPECT_EQ(s.Lowest, 0);
  EXPECT_EQ(s.Highest, 5);
  // Item 3 was only ever answered 5, so its one category is 0 with Base 5 and Top 0.
  EXPECT_EQ(s.Base, (std::vector<std::uint8_t>{0, 1, 0, 5}));
  EXPECT_EQ(s.Top, (std::vector<std::uint8_t>{0, 2, 2, 0}));
  EXPECT_EQ(s.SubjectStatus, (std::vector<S>{S::kAnalysed, S::kAnalysed, S::kAnalysed, S::kAllWrong,
                                             S::kAllRight, S::kNoAnswers}));
  // The second subject scores (3 - 1) + (1 - 0) + (5 - 5) = 3 of 2 + 2 + 0 = 4 and is valid; the
  // fifth has 2 + 2 = 4 of 4 and is set aside.
  EXPECT_EQ(s.RawScore, (std::vector<std::uint32_t>{1, 3, 2, 0, 4, 0}));
  EXPECT_EQ(s.ItemStatus,
            (std::vector<S>{S::kNoAnswers, S::kAnalysed, S::kAnalysed, S::kOneCategory}));
  EXPECT_EQ(s.ActiveItemCount, 2u);
  // Only the fourth subject, set aside, gave item 1 its lowest answer, so category 0 is empty yet
  // still counted from.
  EXPECT_EQ(s.CategoryCount[1], (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(s.ItemScore[2], 2u);
  // The answers to an item are counted even when it is screened out.
  EXPECT_EQ(s.ItemAnswered[3], 3u);
  // The fifth subject's raw 4 becomes 0 here, as subjects set aside get no analysed score.
  EXPECT_EQ(s.Score, (std::vector<std::uint32_t>{1, 3, 2, 0, 0, 0}));
  EXPECT_EQ(s.Analysed, (std::vector<std::uint32_t>{2, 2, 2, 0, 0, 0}));
  EXPECT_EQ(s.MaxScore, (std::vector<std::uint32_t>{4, 4, 4, 0, 0, 0}));
}

TEST(PolytomousScreeningTest, RatingScaleItemsShareTheTablesCategories) {
  Workers workers(2);
  const ResponseTable t = TableOf(2, {
                                         1, 2,  //
                                         2, 3,  //
                                         3, 4,  //
                                     });
  const PolytomousScreening s = ScreenPolytomous(workers, t, RaschModel::kRatingScale);
  ASSERT_FALSE(s.Gap);
  EXPECT_EQ(s.Base, (std::vector<std::uint8_t>{0, 1, 1}));
  // The table runs from 1 to 4, so both items have Top 3, though nobody gave item 1 a 4 or item 2
  // a 1; those are the zero counts below.
  EXPECT_EQ(s.Top, (std::vector<std::uint8_t>{0, 3, 3}));
  EXPECT_EQ(s.CategoryCount[1], (std::vector<std::uint32_t>{1, 1, 1, 0}));
  EXPECT_EQ(s.CategoryCount[2], (std::vector<std::uint32_t>{0, 1, 1, 1}));
  // The last subject has (3 - 1) + (4 - 1) = 5 of 6, just short of the greatest score.
  EXPECT_EQ(s.RawScore, (std::vector<std::uint32_t>{1, 3, 5}));
  EXPECT_EQ(s.ValidCount, 3u);
}

TEST(PolytomousScreeningTest, AValueNotGivenBetweenGivenOnesIsAGap) {
  Workers workers(1);
  const ResponseTable t = TableOf(2, {
                                         0, 0,  //
                                         3, 1,  //
                                         1, 3,  //
                                     });
  // Item 1 has 0, 1 and 3 but no 2.
  const PolytomousScreening pcm = ScreenPolytomous(workers, t, RaschModel::kPartialCredit);
  ASSERT_TRUE(pcm.Gap);
  // Item 2 lacks a 2 as well; the first item with a gap is the one reported.
  EXPECT_EQ(pcm.Gap->Item, 1u);
  EXPECT_EQ(pcm.Gap->Value, 2);
  EXPECT_EQ(pcm.Gap->Below, 1);
  EXPECT_EQ(pcm.Gap->Above, 3);
  // No item has a 2: the shared categories lack one too.
  const PolytomousScreening rsm = ScreenPolytomous(workers, t, RaschModel::kRatingScale);
  ASSERT_TRUE(rsm.Gap);
  EXPECT_EQ(rsm.Gap->Item, 0u);
  EXPECT_EQ(rsm.Gap->Value, 2);
  // With a 2 given to item 2 only, the rating scale has every value.
  const ResponseTable u = TableOf(2, {0, 0, 3, 1, 1, 2});
  EXPECT_FALSE(ScreenPolytomous(workers, u, RaschModel::kRatingScale).Gap);
  // Item 1 still has only 0, 1 and 3, and under this model another item's 2 does not fill its gap.
  EXPECT_TRUE(ScreenPolytomous(workers, u, RaschModel::kPartialCredit).Gap);
}

}  // namespace
}  // namespace prox
