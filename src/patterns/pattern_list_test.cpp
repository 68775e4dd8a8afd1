#include "patterns/pattern_list.h"

#include "base/parallel.h"
#include "base/text.h"


#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace prox {
namespace {

ResponseBits Bits(const std::string& responses) {
  ResponseBits bits(responses.size());
  for (std::size_t j = 1; j <= responses.size(); ++j) {
    if (responses[j - 1] == '1') bits.Set(j);
  }
  return bits;
}

// Adds one subject the way the reader does.
void Add(PatternList& list, const std::string& responses, const std::string& code) {
  const ResponseBits bits = Bits(responses);
  if (PatternNode* node = FindPattern(bits, list)) {
    AddSubject(*node, code, 1);
  } else {
    InsertPattern(list, PatternNode(bits, code, 1));
  }
}

std::vector<std::string> Order(const PatternList& list, std::size_t items) {
  std::vector<std::string> out;
  for (const PatternNode& node : list) out.push_back(ResponseString(node.Responses, items));
  return out;
}

TEST(PatternListTest, GroupsEqualVectorsInKeyOrder) {
  PatternList list;
  Add(list, "110", "1");
  Add(list, "001", "2");
  Add(list, "101", "3");
  Add(list, "001", "4");
  EXPECT_EQ(Order(list, 3), (std::vector<std::string>{"001", "101", "110"}));
  EXPECT_EQ(list.Nth(1)->Frequency, 2u);
  EXPECT_EQ(list.Nth(1)->SubjectCodes, "2 4");
  EXPECT_EQ(list.Nth(3)->SubjectCodes, "1");
  EXPECT_EQ(list.Nth(0), nullptr);
  EXPECT_EQ(list.Nth(4), nullptr);
}

TEST(PatternListTest, FindsEveryStoredVectorWhereverItStands) {
  PatternList list;
  EXPECT_EQ(FindPattern(Bits("010"), list), nullptr);
  for (const char* v : {"100", "010", "011"}) Add(list, v, v);
  for (const char* v : {"010", "100", "011"}) {
    const PatternNode* node = FindPattern(Bits(v), list);
    ASSERT_NE(node, nullptr) << v;
    EXPECT_EQ(node->SubjectCodes, v);
  }
  for (const char* v : {"001", "101", "110", "111", "000"}) EXPECT_EQ(FindPattern(Bits(v), list), nullptr) << v;
  // The first key, the last key, and one between two neighbours.
  Add(list, "001", "a");
  Add(list, "111", "b");
  Add(list, "101", "c");
  EXPECT_EQ(Order(list, 3), (std::vector<std::string>{"001", "010", "100", "011", "101", "111"}));
  // Adding after the list was read in order puts it in order again.
  Add(list, "110", "d");
  EXPECT_EQ(Order(list, 3), (std::vector<std::string>{"001", "010", "100", "011", "101", "110", "111"}));
  EXPECT_EQ(FindPattern(Bits("110"), list)->SubjectCodes, "d");
}

// Against the plain reference: sorting the distinct keys of MakePatternKey.
TEST(PatternListTest, OrderIsTheSortedKeysForManyItems) {
  for (std::size_t items : {3u, 12u, 63u, 64u, 65u, 130u, 1001u}) {
    std::mt19937 random(static_cast<unsigned>(items));
    PatternList list;
    std::vector<std::string> keys;
    for (int s = 0; s < 3000; ++s) {
      std::string responses(items, '0');
      const double p = (s % 10 + 1) / 11.0;
      for (char& c : responses) c = std::bernoulli_distribution(p)(random) ? '1' : '0';
      if (s % 7 == 0 && !keys.empty()) responses = ResponseString(list.Nth(1)->Responses, items);
      Add(list, responses, std::to_string(s));
      keys.push_back(MakePatternKey(Bits(responses), items));
    }
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return CompareStrings(a, b) == CompareResult::Less;
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    ASSERT_EQ(list.size(), keys.size()) << items;
    std::size_t k = 0;
    for (const PatternNode& node : list) {
      EXPECT_EQ(MakePatternKey(node.Responses, items), keys[k]) << items << " items, position " << k + 1;
      EXPECT_EQ(list.Nth(++k), &node);
    }
  }
}

// Found when a step of the estimation first read an unsorted list from
// several threads: each of them began to sort it.
TEST(PatternListTest, FirstReadInOrderFromSeveralThreads) {
  std::mt19937 random(5);
  PatternList list;
  for (int s = 0; s < 20000; ++s) {
    std::string responses(40, '0');
    for (char& c : responses) c = random() % 2 ? '1' : '0';
    Add(list, responses, std::to_string(s));
  }
  std::vector<std::string> seen(list.size() + 1);
  ParallelFor(list.size(), 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin + 1; k <= end; ++k) seen[k] = MakePatternKey(list.Nth(k)->Responses, 40);
  });
  for (std::size_t k = 2; k < seen.size(); ++k) {
    ASSERT_EQ(CompareStrings(seen[k - 1], seen[k]), CompareResult::Less) << "position " << k;
  }
}

TEST(PatternNodeTest, KeysAndLines) {
  ResponseBits twelve(12);
  for (std::size_t j = 1; j <= 10; ++j) twelve.Set(j);
  EXPECT_EQ(MakePatternKey(twelve, 12), " 10111111111100");
  twelve.ClearAll();
  twelve.Set(3);
  EXPECT_EQ(MakePatternKey(twelve, 12), "  1001000000000");

  PatternNode node(Bits("01001"), "12", 1);
  AddSubject(node, "40", 1);
  AddSubject(node, "7", 1);
  const std::string line = FormatPatternLine(node, 4, 5);
  EXPECT_EQ(line, "  4  01001     " "  2" "    3" " - 12 40 7");
  EXPECT_EQ(line.size(), 33u);
  // From 7 items on the column is exactly as wide as the responses.
  EXPECT_EQ(FormatPatternLine(PatternNode(Bits("10000001"), "-1", 1), 1234, 8),
            "1234  10000001     2    1 - -1");
}

TEST(PatternNodeTest, CountsAndCodesNeverWrapOrCut) {
  PatternNode node(Bits("10"), "3", 1);
  std::string want = "3";
  for (int i = 0; i < 400; ++i) {
    AddSubject(node, "300", 1);
    want += " 300";
  }
  EXPECT_EQ(node.Frequency, 401u);
  EXPECT_EQ(node.SubjectCodes, want);
}

}  // namespace
}  // namespace prox
