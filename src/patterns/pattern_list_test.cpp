#include "patterns/pattern_list.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/hand_built.h"
#include "support/pattern_key.h"

namespace prox::testing {
namespace {

std::vector<std::string> Order(const PatternList& list, std::size_t items) {
  std::vector<std::string> out;
  for (const PatternNode& node : list) out.push_back(ResponseString(node.Responses, items));
  return out;
}

// Subjects with these response strings, the codes their strings.
PatternList ListOf(const std::vector<std::string>& rows) {
  PatternListBuilder builder;
  for (const std::string& row : rows) builder.Add(BitsOf(row), row);
  return builder.Finish();
}

TEST(PatternListTest, GroupsEqualVectorsInKeyOrder) {
  PatternListBuilder builder;
  builder.Add(BitsOf("110"), "1");
  builder.Add(BitsOf("001"), "2");
  builder.Add(BitsOf("101"), "3");
  builder.Add(BitsOf("001"), "4");
  EXPECT_EQ(builder.size(), 3u);
  const PatternList list = builder.Finish();
  EXPECT_EQ(Order(list, 3), (std::vector<std::string>{"001", "101", "110"}));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.Nth(1)->Frequency, 2u);
  EXPECT_EQ(list.Nth(1)->SubjectCodes, "2 4");
  EXPECT_EQ(list.Nth(3)->SubjectCodes, "1");
  EXPECT_EQ(list.Nth(0), nullptr);
  EXPECT_EQ(list.Nth(4), nullptr);
  EXPECT_EQ(builder.size(), 0u) << "the builder is left empty";
}

// A subject joins its pattern wherever the pattern will stand: first, last,
// or between two neighbours.
TEST(PatternListTest, FindsEveryStoredVectorWhereverItStands) {
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> order;
    std::vector<std::string> codes;  // in list order
  } cases[] = {
      {{"100", "010", "011", "010", "100", "011"},
       {"010", "100", "011"},
       {"010 010", "100 100", "011 011"}},
      {{"100", "010", "011", "001", "111", "101", "001", "111", "101"},
       {"001", "010", "100", "011", "101", "111"},
       {"001 001", "010", "100", "011", "101 101", "111 111"}},
      {{"110", "110", "110"}, {"110"}, {"110 110 110"}},
  };
  for (const Case& c : cases) {
    const PatternList list = ListOf(c.rows);
    EXPECT_EQ(Order(list, 3), c.order) << ::testing::PrintToString(c.rows);
    std::vector<std::string> codes;
    for (const PatternNode& node : list) codes.push_back(node.SubjectCodes);
    EXPECT_EQ(codes, c.codes) << ::testing::PrintToString(c.rows);
  }
}

// Against the plain reference: sorting the distinct keys of MakePatternKey.
TEST(PatternListTest, OrderIsTheSortedKeysForManyItems) {
  for (std::size_t items : {3u, 12u, 63u, 64u, 65u, 130u, 1001u}) {
    std::mt19937 random(static_cast<unsigned>(items));
    PatternListBuilder builder;
    std::vector<std::string> keys;
    std::string first;
    for (int s = 0; s < 3000; ++s) {
      std::string responses(items, '0');
      const double p = (s % 10 + 1) / 11.0;
      for (char& c : responses) c = std::bernoulli_distribution(p)(random) ? '1' : '0';
      if (s % 7 == 0 && !first.empty()) responses = first;
      if (first.empty()) first = responses;
      builder.Add(BitsOf(responses), std::to_string(s));
      keys.push_back(MakePatternKey(BitsOf(responses), items));
    }
    const PatternList list = builder.Finish();
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return CompareStrings(a, b) == CompareResult::Less;
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    ASSERT_EQ(list.size(), keys.size()) << items;
    std::size_t k = 0;
    for (const PatternNode& node : list) {
      EXPECT_EQ(MakePatternKey(node.Responses, items), keys[k])
          << items << " items, position " << k + 1;
      EXPECT_EQ(list.Nth(++k), &node);
    }
  }
}

// Subjects added to one builder, or cut in stretches added to builders of
// their own and merged in order, give the same list to the byte and the
// same numbers first seen; the numbers Merge returns map the stretch's
// numbers onto those.
TEST(PatternListTest, MergedStretchesAreOneBuilder) {
  const std::vector<std::string> rows = {"110", "001", "110", "101", "001", "011",
                                         "101", "110", "010", "011", "001", "100"};
  const std::vector<std::vector<std::size_t>> cuts = {
      {}, {0}, {1}, {6}, {11}, {12}, {3, 5}, {0, 0, 12}, {2, 4, 8, 9}, {1, 2, 3, 4, 5, 6}};
  PatternListBuilder whole;
  std::vector<std::uint32_t> whole_numbers;
  for (std::size_t s = 0; s < rows.size(); ++s) {
    whole_numbers.push_back(whole.Add(BitsOf(rows[s]), std::to_string(s)));
  }
  const PatternList want = whole.Finish();
  for (const std::vector<std::size_t>& cut : cuts) {
    const std::string shown = ::testing::PrintToString(cut);
    std::vector<std::size_t> bounds = {0};
    bounds.insert(bounds.end(), cut.begin(), cut.end());
    bounds.push_back(rows.size());
    PatternListBuilder merged(2);
    for (std::size_t p = 0; p + 1 < bounds.size(); ++p) {
      PatternListBuilder stretch;
      std::vector<std::uint32_t> local;
      for (std::size_t s = bounds[p]; s < bounds[p + 1]; ++s) {
        local.push_back(stretch.Add(BitsOf(rows[s]), std::to_string(s)));
      }
      const std::vector<std::uint32_t> numbers = merged.Merge(std::move(stretch));
      EXPECT_EQ(stretch.size(), 0u) << shown;
      for (std::size_t s = bounds[p]; s < bounds[p + 1]; ++s) {
        ASSERT_LT(local[s - bounds[p]], numbers.size()) << shown << " subject " << s;
        EXPECT_EQ(numbers[local[s - bounds[p]]], whole_numbers[s]) << shown << " subject " << s;
      }
    }
    const PatternList got = merged.Finish();
    ASSERT_EQ(got.size(), want.size()) << shown;
    for (std::size_t k = 1; k <= want.size(); ++k) {
      EXPECT_EQ(FormatPatternLine(*got.Nth(k), k, 3), FormatPatternLine(*want.Nth(k), k, 3))
          << shown;
    }
  }
}

TEST(PatternListTest, EmptyBuilderGivesAnEmptyList) {
  PatternListBuilder builder(100);
  const PatternList list = builder.Finish();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(list.Nth(1), nullptr);
}

// The reference order itself: byte-wise, then by length.
TEST(PatternKeyTest, CompareStringsBytesThenLength) {
  struct Case {
    const char* a;
    const char* b;
    CompareResult want;
  } cases[] = {
      {"", "", CompareResult::Equal},      {"abc", "abc", CompareResult::Equal},
      {"abc", "abd", CompareResult::Less}, {"abd", "abc", CompareResult::Greater},
      {"ab", "abc", CompareResult::Less},  {"abc", "ab", CompareResult::Greater},
      {"  9", " 10", CompareResult::Less}, {"\x80", "\x7F", CompareResult::Greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareStrings(c.a, c.b), c.want) << c.a << " vs " << c.b;
  }
}

TEST(PatternKeyTest, ScoreThenResponses) {
  ResponseBits twelve(12);
  for (std::size_t j = 1; j <= 10; ++j) twelve.BitsSet(j);
  EXPECT_EQ(MakePatternKey(twelve, 12), " 10111111111100");
  twelve.BitsClearAll();
  twelve.BitsSet(3);
  EXPECT_EQ(MakePatternKey(twelve, 12), "  1001000000000");
}

TEST(PatternNodeTest, Lines) {
  PatternNode node(BitsOf("01001"), "12", 1);
  AddSubject(node, "40", 1);
  AddSubject(node, "7", 1);
  const std::string line = FormatPatternLine(node, 4, 5);
  EXPECT_EQ(line, "  4  01001       2    3 - 12 40 7");
  EXPECT_EQ(line.size(), 33u);
  // From 7 items on the column is exactly as wide as the responses.
  EXPECT_EQ(FormatPatternLine(PatternNode(BitsOf("10000001"), "-1", 1), 1234, 8),
            "1234  10000001     2    1 - -1");
  for (std::size_t items : {1u, 6u, 7u, 8u, 300u}) {
    EXPECT_EQ(PatternColumnWidth(items), std::max<std::size_t>(7, items)) << items;
  }
}

TEST(PatternNodeTest, CountsAndCodesNeverWrapOrCut) {
  PatternNode node(BitsOf("10"), "3", 1);
  std::string want = "3";
  for (int i = 0; i < 400; ++i) {
    AddSubject(node, "300", 1);
    want += " 300";
  }
  EXPECT_EQ(node.Frequency, 401u);
  EXPECT_EQ(node.SubjectCodes, want);
}

}  // namespace
}  // namespace prox::testing
