#include "estimate/item_screening.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/hand_built.h"

namespace prox::testing {
namespace {

BitSet Items(std::uint32_t max, std::initializer_list<std::uint32_t> items) {
  BitSet bits(max);
  for (std::uint32_t j : items) bits.BitsSet(j);
  return bits;
}

TEST(ComputeItemScoresTest, CountsSubjectsOfActiveItems) {
  Workers workers(8);
  const PatternSet empty = PatternSetOf(3, Patterns{});
  EXPECT_EQ(ComputeItemScores(workers, empty.PatternList, Items(3, {1, 2, 3})),
            (std::vector<std::uint32_t>{0, 0, 0, 0}))
      << "empty list";

  const PatternSet set = PatternSetOf(3, Patterns{{"110", 2}, {"001", 1}, {"011", 4}});
  // Item 3's bits are set in two patterns, yet it is out and scores 0.
  EXPECT_EQ(ComputeItemScores(workers, set.PatternList, Items(3, {1, 2})),
            (std::vector<std::uint32_t>{0, 2, 6, 0}));
}

// Many patterns of one subject (counted a byte to an item, emptied every
// 255 of them) among patterns of several, items on either side of word
// ends, some items out: each count is the plain count of the rows.
TEST(ComputeItemScoresTest, CountsAsThePlainSumOfTheRows) {
  Workers workers(8);
  std::mt19937 random(12);
  for (std::uint32_t items : {3u, 63u, 64u, 65u, 200u}) {
    for (std::uint32_t subjects : {1u, 254u, 255u, 256u, 1500u}) {
      std::vector<std::string> rows = RandomRows(random, items, subjects);
      for (std::uint32_t copy = 0; copy < subjects / 10; ++copy) rows.push_back(rows[copy % 7]);
      const PatternSet set = PatternSetOf(items, rows);
      BitSet active(items);
      for (std::uint32_t j = 1; j <= items; ++j) {
        if (random() % 5 != 0) active.BitsSet(j);
      }
      std::vector<std::uint32_t> want(items + 1, 0);
      for (const PatternNode& node : set.PatternList) {
        for (std::uint32_t j = 1; j <= items; ++j) {
          if (active.BitsIsSet(j) && node.Responses.BitsIsSet(j)) want[j] += node.Frequency;
        }
      }
      EXPECT_EQ(ComputeItemScores(workers, set.PatternList, active), want)
          << items << " items, " << rows.size() << " rows";
    }
  }
}

TEST(ScreenItemsTest, ScreensOutItemsRightForAllOrNone) {
  Workers workers(8);
  // Item 1 right for all five, item 2 for none, item 3 for four of them.
  const PatternSet set = PatternSetOf(4, Patterns{{"1011", 1}, {"1010", 3}, {"1001", 1}});
  const ItemScreening s = ScreenItems(workers, set);
  for (std::uint32_t j = 1; j <= 4; ++j) EXPECT_EQ(s.IsActive(j), j >= 3) << "item " << j;
  EXPECT_TRUE(s.AllRightItems.BitsIsSet(1));
  EXPECT_FALSE(s.AllRightItems.BitsIsSet(2)) << "right for none";
  EXPECT_EQ(s.ItemScore, (std::vector<std::uint32_t>{0, 0, 0, 4, 2}));
  EXPECT_EQ(s.ActiveItemCount, 2u);
  // 1011 is right on both items left, 1010 and 1001 on one of them.
  const std::uint32_t want[] = {1, 1, 2};  // list order: 1001, 1010, 1011
  std::size_t i = 0;
  for (const PatternNode& node : set.PatternList) {
    EXPECT_EQ(s.AnalysedScore(node), want[i]) << "position " << i + 1;
    ++i;
  }
}

TEST(ScreenItemsTest, NothingScreenedKeepsTheRawScores) {
  Workers workers(8);
  const PatternSet set = PatternSetOf(3, Patterns{{"100", 2}, {"010", 1}, {"110", 1}, {"011", 1}});
  const ItemScreening s = ScreenItems(workers, set);
  EXPECT_EQ(s.ActiveItemCount, 3u);
  EXPECT_EQ(s.ItemScore, (std::vector<std::uint32_t>{0, 3, 3, 1}));
  for (const PatternNode& node : set.PatternList) EXPECT_EQ(s.AnalysedScore(node), node.RawScore);
}

}  // namespace
}  // namespace prox::testing
