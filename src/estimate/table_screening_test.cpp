/*
 * Checks ScreenTable on two small tables written out by hand and on one large generated table.
 * TableOf turns a flat list of answers, subject after subject, into a ResponseTable, and the small
 * tests compare the vectors by subject and by item with counts worked by hand. The large table is
 * screened on one thread and on eight, and the two results must agree.
 */
#include "estimate/table_screening.h"

#include <string>

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

constexpr std::uint8_t M = kMissingAnswer;

ResponseTable TableOf(std::uint32_t items, std::initializer_list<std::uint8_t> answers) {
  ResponseTable t;
  t.ItemCount = items;
  t.Answers = answers;
  // The division drops a remainder, so the list must hold whole rows: 20 answers over 4 items give
  // 5 subjects.
  t.SubjectCount = static_cast<std::uint32_t>(t.Answers.size() / items);
  for (std::uint8_t a : t.Answers) t.MissingCount += a == M;
  return t;
}

TEST(TableScreeningTest, SubjectsAreSetAsideOverTheAnswersTheyGave) {
  Workers workers(1);
  const ResponseTable t = TableOf(4, {
                                         M, M, M, M,  // no answers
                                         1, M, 1, M,  // right on all it answered
                                         0, 0, M, 0,  // wrong on all
                                         1, 0, M, 1,  // valid
                                         0, 1, 0, M,  // valid
                                     });
  const TableScreening s = ScreenTable(workers, t);
  using S = TableStatus;
  EXPECT_EQ(s.SubjectStatus, (std::vector<S>{S::kNoAnswers, S::kAllRight, S::kAllWrong,
                                             S::kAnalysed, S::kAnalysed}));
  // Both counts run over all four items, whatever the screening does later: subject 3 answered
  // items 1, 2 and 4 and has two of them right.
  EXPECT_EQ(s.Answered, (std::vector<std::uint32_t>{0, 2, 3, 3, 3}));
  EXPECT_EQ(s.RawScore, (std::vector<std::uint32_t>{0, 2, 0, 2, 1}));
  EXPECT_EQ(s.ValidCount, 2u);
  // Item 3 was answered by subjects set aside only, and by one valid subject wrong.
  EXPECT_EQ(s.ItemAnswered, (std::vector<std::uint32_t>{0, 2, 2, 1, 1}));
  EXPECT_EQ(s.ItemRight, (std::vector<std::uint32_t>{0, 1, 1, 0, 1}));
  // Item 4 comes out all right although subject 2 answered it wrong, since that subject is set
  // aside before the items are counted.
  EXPECT_EQ(s.ItemStatus, (std::vector<S>{S::kNoAnswers, S::kAnalysed, S::kAnalysed, S::kAllWrong,
                                          S::kAllRight}));
  EXPECT_EQ(s.ActiveItemCount, 2u);
  EXPECT_TRUE(s.ActiveItems.BitsIsSet(1));
  EXPECT_FALSE(s.ActiveItems.BitsIsSet(3));
  // Over items 1 and 2 alone.
  EXPECT_EQ(s.Analysed, (std::vector<std::uint32_t>{0, 0, 0, 2, 2}));
  // Subject 3 falls from a raw score of 2 to 1, because its right answer to the screened-out item
  // 4 no longer counts.
  EXPECT_EQ(s.Score, (std::vector<std::uint32_t>{0, 0, 0, 1, 1}));
}

TEST(TableScreeningTest, AnItemOnlySubjectsSetAsideAnsweredHasNoAnswers) {
  Workers workers(1);
  // The rows are 1 1 1, 1 0 M and 0 1 M; the two valid subjects both left item 3 out.
  const ResponseTable t = TableOf(3, {1, 1, 1, 1, 0, M, 0, 1, M});
  const TableScreening s = ScreenTable(workers, t);
  EXPECT_EQ(s.ItemStatus[3], TableStatus::kNoAnswers);  // only the all-right subject answered it
  EXPECT_EQ(s.SubjectStatus[0], TableStatus::kAllRight);
}

TEST(TableScreeningTest, TheCountsAreTheSameWhateverTheThreads) {
  ResponseTable t;
  t.ItemCount = 37;
  t.SubjectCount = 20000;
  t.Answers.resize(std::size_t{t.ItemCount} * t.SubjectCount);
  std::uint32_t x = 12345;
  for (std::uint8_t& a : t.Answers) {
    // Unsigned arithmetic wraps modulo 2^32, so every run gets the same table. The remainder is
    // taken from the high bits, as the low ones of such a generator repeat quickly. A remainder of
    // 0 is a missing answer, odd ones are right and the other even ones wrong.
    x = x * 1103515245u + 12345u;
    const std::uint32_t r = (x >> 16) % 10;
    a = r == 0 ? M : static_cast<std::uint8_t>(r % 2);
  }
  Workers one(1), eight(8);
  const TableScreening a = ScreenTable(one, t), b = ScreenTable(eight, t);
  EXPECT_EQ(a.ItemAnswered, b.ItemAnswered);
  EXPECT_EQ(a.ItemRight, b.ItemRight);
  EXPECT_EQ(a.Score, b.Score);
  EXPECT_EQ(a.Analysed, b.Analysed);
  EXPECT_EQ(a.ValidCount, b.ValidCount);
  // Counted by hand for one item.
  std::uint32_t answered = 0;
  // An answer counts only when its subject stayed in the analysis, so the status is tested along
  // with the answer.
  for (std::size_t s = 0; s < t.SubjectCount; ++s)
    answered += a.SubjectStatus[s] == TableStatus::kAnalysed && t.Answer(s, 5) != M;
  EXPECT_EQ(a.ItemAnswered[5], answered);
}

}  // namespace
}  // namespace prox
