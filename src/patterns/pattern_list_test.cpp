/*
 * Feeds response vectors to PatternListBuilder and compares the list that Finish returns with
 * lists written by hand or built plainly from text keys. The path is Add for each subject, then
 * Concatenate where the subjects were cut in parts, then Finish; a subject is followed through it
 * by the number Add returned, shifted by its part's first number, which indexes the positions from
 * Finish. MakePatternKey and CompareStrings serve as the independent reference for key order, so
 * they have checks of their own here. The node tests fix the printed form that other tests
 * compare.
 */
#include "patterns/pattern_list.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/hand_built.h"
#include "support/pattern_key.h"

namespace prox::testing {
namespace {

// The response strings in list order, so that a whole order can be compared at once. The iterator
// returns each node by value; the reference in the loop keeps that temporary alive for one turn.
std::vector<std::string> Order(const PatternList& list, std::size_t items) {
  std::vector<std::string> out;
  for (const PatternNode& node : list) out.push_back(ResponseString(node.Responses, items));
  return out;
}

// Subjects with these response strings, each with its number (from 1) as
// its code.
PatternList ListOf(const std::vector<std::string>& rows) {
  Workers workers(8);
  PatternListBuilder builder;
  std::int32_t code = 0;
  // The increment comes before the call, so the first row gets code 1 and a pattern's codes read
  // as 1-based row numbers.
  for (const std::string& row : rows) builder.Add(BitsOf(row), ++code);
  return builder.Finish(workers);
}

// 001 has score 1 and comes first; 101 and 110 both have score 2 and follow as the binary numbers
// 5 and 6. The second 001 makes no new pattern, so four subjects leave three, and 001 carries
// codes 2 and 4.
TEST(PatternListTest, GroupsEqualVectorsInKeyOrder) {
  Workers workers(8);
  PatternListBuilder builder;
  builder.Add(BitsOf("110"), 1);
  builder.Add(BitsOf("001"), 2);
  builder.Add(BitsOf("101"), 3);
  builder.Add(BitsOf("001"), 4);
  EXPECT_EQ(builder.size(), 3u);
  const PatternList list = builder.Finish(workers);
  EXPECT_EQ(Order(list, 3), (std::vector<std::string>{"001", "101", "110"}));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.Nth(1)->Frequency, 2u);
  EXPECT_EQ(SubjectCodesText(*list.Nth(1)), "2 4");
  EXPECT_EQ(SubjectCodesText(*list.Nth(3)), "1");
  // Positions count from 1, so 0 and size() + 1 are the nearest values outside the list on either
  // side.
  EXPECT_EQ(list.Nth(0), std::nullopt);
  EXPECT_EQ(list.Nth(4), std::nullopt);
  EXPECT_EQ(builder.size(), 0u) << "the builder is left empty";
}

// A subject joins its pattern wherever the pattern will stand: first, last,
// or between two neighbours.
TEST(PatternListTest, FindsEveryStoredVectorWhereverItStands) {
  // In the second case the scores decide before the binary value: 100 is 4 and 011 is 3, yet 100
  // stands first because its score is 1 against 2. The last case has one pattern only, which is
  // first and last at once.
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> order;
    std::vector<std::string> codes;  // in list order
  } cases[] = {
      {{"100", "010", "011", "010", "100", "011"}, {"010", "100", "011"}, {"2 4", "1 5", "3 6"}},
      {{"100", "010", "011", "001", "111", "101", "001", "111", "101"},
       {"001", "010", "100", "011", "101", "111"},
       {"4 7", "2", "1", "3", "6 9", "5 8"}},
      {{"110", "110", "110"}, {"110"}, {"1 2 3"}},
  };
  for (const Case& c : cases) {
    const PatternList list = ListOf(c.rows);
    EXPECT_EQ(Order(list, 3), c.order) << ::testing::PrintToString(c.rows);
    std::vector<std::string> codes;
    for (const PatternNode& node : list) codes.push_back(SubjectCodesText(node));
    EXPECT_EQ(codes, c.codes) << ::testing::PrintToString(c.rows);
  }
}

// Against the plain reference: sorting the distinct keys of MakePatternKey.
TEST(PatternListTest, OrderIsTheSortedKeysForManyItems) {
  Workers workers(8);
  // 63, 64 and 65 lie around the width of one 64-bit word, where an error in the word count or in
  // comparing a partly filled word would show; 130 and 1001 need several words.
  for (std::size_t items : {3u, 12u, 63u, 64u, 65u, 130u, 1001u}) {
    // Seeding with the item count gives each size its own rows, the same on every run.
    std::mt19937 random(static_cast<unsigned>(items));
    PatternListBuilder builder;
    std::vector<std::string> keys;
    std::string first;
    for (int s = 0; s < 3000; ++s) {
      std::string responses(items, '0');
      // The share of ones runs from 1/11 to 10/11 over ten subjects, so the patterns spread over
      // many scores.
      const double p = (s % 10 + 1) / 11.0;
      for (char& c : responses) c = std::bernoulli_distribution(p)(random) ? '1' : '0';
      // Every seventh row repeats the first one, so that even with 1001 items, where random rows
      // hardly ever agree, a vector comes back. Subject 0 is left out because there is no first
      // row yet.
      if (s % 7 == 0 && !first.empty()) responses = first;
      if (first.empty()) first = responses;
      builder.Add(BitsOf(responses), s);
      keys.push_back(MakePatternKey(BitsOf(responses), items));
    }
    const PatternList list = builder.Finish(workers);
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return CompareStrings(a, b) == CompareResult::Less;
    });
    // unique drops only neighbours that are equal, so it relies on the sort just done.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    ASSERT_EQ(list.size(), keys.size()) << items;
    std::size_t k = 0;
    for (const PatternNode& node : list) {
      EXPECT_EQ(MakePatternKey(node.Responses, items), keys[k])
          << items << " items, position " << k + 1;
      // The step to the next position happens here: keys is read 0-based with k before it, while
      // Nth takes the 1-based k after it.
      EXPECT_EQ(list.Nth(++k)->Responses, node.Responses) << items << " items, position " << k;
    }
  }
}

// Subjects added to one builder, or cut in stretches added to builders of
// their own and concatenated in order, give the same list to the byte; the
// positions Finish gives by the concatenation's numbers are those of each
// subject's pattern in the whole.
TEST(PatternListTest, ConcatenatedStretchesAreOneBuilder) {
  Workers workers(8);
  const std::vector<std::string> rows = {"110", "001", "110", "101", "001", "011",
                                         "101", "110", "010", "011", "001", "100"};
  // Each cut is the index at which a new part begins. 0 and 12 make empty parts at the front and
  // the back, {0, 0, 12} three of them, and the last cut gives parts of a single subject.
  const std::vector<std::vector<std::size_t>> cuts = {
      {}, {0}, {1}, {6}, {11}, {12}, {3, 5}, {0, 0, 12}, {2, 4, 8, 9}, {1, 2, 3, 4, 5, 6}};
  PatternListBuilder whole;
  std::vector<std::uint32_t> whole_numbers, whole_positions;
  for (std::size_t s = 0; s < rows.size(); ++s) {
    whole_numbers.push_back(whole.Add(BitsOf(rows[s]), static_cast<std::int32_t>(s)));
  }
  const PatternList want = whole.Finish(workers, &whole_positions);
  for (const std::vector<std::size_t>& cut : cuts) {
    const std::string shown = ::testing::PrintToString(cut);
    std::vector<std::size_t> bounds = {0};
    bounds.insert(bounds.end(), cut.begin(), cut.end());
    bounds.push_back(rows.size());
    std::vector<PatternListBuilder> parts(bounds.size() - 1);
    std::vector<std::uint32_t> local;  // each subject's number in its part
    std::vector<std::size_t> part_of;
    for (std::size_t p = 0; p + 1 < bounds.size(); ++p) {
      for (std::size_t s = bounds[p]; s < bounds[p + 1]; ++s) {
        // Numbers start again from 0 in each part, so a local number means nothing without its
        // part.
        local.push_back(parts[p].Add(BitsOf(rows[s]), static_cast<std::int32_t>(s)));
        part_of.push_back(p);
      }
    }
    std::vector<std::uint32_t> first_numbers, positions;
    PatternListBuilder merged = PatternListBuilder::Concatenate(workers, parts, &first_numbers);
    for (const PatternListBuilder& part : parts) EXPECT_EQ(part.size(), 0u) << shown;
    ASSERT_EQ(first_numbers.size(), parts.size()) << shown;
    const PatternList got = merged.Finish(workers, &positions);
    for (std::size_t s = 0; s < rows.size(); ++s) {
      // With the cut {6}, the first part has four patterns, so the second starts at number 4.
      // Subject 6 (101) is new there with local number 0, hence number 4; in the whole builder 101
      // is number 2. Both must give position 5.
      const std::size_t number = first_numbers[part_of[s]] + local[s];
      // positions has an entry for each number of the concatenation, joined patterns included, so
      // it can be longer than the list. A number past its end must stop the test before it is used
      // as an index.
      ASSERT_LT(number, positions.size()) << shown << " subject " << s;
      EXPECT_EQ(positions[number], whole_positions[whole_numbers[s]]) << shown << " subject " << s;
    }
    ASSERT_EQ(got.size(), want.size()) << shown;
    for (std::size_t k = 1; k <= want.size(); ++k) {
      // One printed line covers the responses, the score, the frequency and the codes in their
      // order.
      EXPECT_EQ(FormatPatternLine(*got.Nth(k), k, 3), FormatPatternLine(*want.Nth(k), k, 3))
          << shown;
    }
  }
}

TEST(PatternListTest, EmptyBuilderGivesAnEmptyList) {
  Workers workers(8);
  // The hint of 100 subjects makes room but adds no pattern, and no vector ever fixes the item
  // count.
  PatternListBuilder builder(100);
  const PatternList list = builder.Finish(workers);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(list.Nth(1), std::nullopt);
}

// The reference order itself: byte-wise, then by length.
TEST(PatternKeyTest, CompareStringsBytesThenLength) {
  // The padded pair shows why numbers in keys are right-aligned: a space sorts before the digit 1,
  // so 9 comes before 10. The \x80 pair requires bytes compared as unsigned, since as a signed
  // char \x80 would be negative and come first.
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

// The key is the score, padded here to three characters, followed by one character per item. Ten
// ones give " 10" and then 111111111100; item 3 alone gives "  1" and then 001000000000.
TEST(PatternKeyTest, ScoreThenResponses) {
  ResponseBits twelve(12);
  for (std::size_t j = 1; j <= 10; ++j) twelve.BitsSet(j);
  EXPECT_EQ(MakePatternKey(twelve, 12), " 10111111111100");
  twelve.BitsClearAll();
  twelve.BitsSet(3);
  EXPECT_EQ(MakePatternKey(twelve, 12), "  1001000000000");
}

TEST(PatternNodeTest, Lines) {
  const ResponseBits bits = BitsOf("01001");
  const std::vector<std::int32_t> codes = {12, 40, 7};
  // The codes are printed in the order given, not sorted. The length of 33 is 3 for the position,
  // 2 spaces, 7 for the responses, 6 for the score, 5 for the frequency, 3 for the dash with its
  // spaces and 7 for the codes.
  const std::string line = FormatPatternLine(PatternNode(bits, codes, 3), 4, 5);
  EXPECT_EQ(line, "  4  01001       2    3 - 12 40 7");
  EXPECT_EQ(line.size(), 33u);
  // From 7 items on the column is exactly as wide as the responses.
  const ResponseBits eight = BitsOf("10000001");
  const std::vector<std::int32_t> minus_one = {-1};
  // A position of four digits pushes the rest of the line to the right instead of being cut.
  EXPECT_EQ(FormatPatternLine(PatternNode(eight, minus_one, 1), 1234, 8),
            "1234  10000001     2    1 - -1");
  for (std::size_t items : {1u, 6u, 7u, 8u, 300u}) {
    EXPECT_EQ(PatternColumnWidth(items), std::max<std::size_t>(7, items)) << items;
  }
}

// Codes are the values read, to the ends of 32 bits; a frequency past five
// digits takes the room it needs.
TEST(PatternNodeTest, CodesAndCountsTakeTheRoomTheyNeed) {
  const ResponseBits bits = BitsOf("10");
  // The lowest value is written as a subtraction because 2147483648 does not fit an int, and the
  // minus sign would only be applied after the literal has its type.
  const std::vector<std::int32_t> codes = {-2147483647 - 1, 2147483647, 0, 300};
  EXPECT_EQ(SubjectCodesText(PatternNode(bits, codes, 4)), "-2147483648 2147483647 0 300");
  // The pointer and length pick out the third code alone, 0. The frequency fills more than its
  // column, so it follows the score 1 without a space: 1 and 2147483647 print as 12147483647.
  EXPECT_EQ(FormatPatternLine(PatternNode(bits, {codes.data() + 2, 1}, 2147483647), 1, 2),
            "  1  10          12147483647 - 0");
}

TEST(PatternNodeTest, CountsAndCodesNeverWrapOrCut) {
  Workers workers(8);
  PatternListBuilder builder;
  builder.Add(BitsOf("10"), 3);
  std::string want = "3";
  // 70000 repeats take the count past 65535, and 300 does not fit a byte, so a narrower counter or
  // code would show. The first code, 3, must stay ahead of the later ones.
  for (int i = 0; i < 70000; ++i) {
    builder.Add(BitsOf("10"), 300);
    want += " 300";
  }
  const PatternList list = builder.Finish(workers);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.Nth(1)->Frequency, 70001u);
  EXPECT_EQ(SubjectCodesText(*list.Nth(1)), want);
}

// n subjects at once count n on the pattern, their code once.
TEST(PatternListTest, SeveralSubjectsAtOnce) {
  Workers workers(8);
  PatternListBuilder builder;
  // The frequency grows by n while one code is stored, so the number of codes of a pattern may be
  // far below its frequency: 100000 + 2 subjects here, but codes 5 and 7 only.
  builder.Add(BitsOf("01"), 5, 100000);
  builder.Add(BitsOf("10"), 6);
  builder.Add(BitsOf("01"), 7, 2);
  const PatternList list = builder.Finish(workers);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.Nth(1)->Frequency, 100002u);
  EXPECT_EQ(SubjectCodesText(*list.Nth(1)), "5 7");
  EXPECT_EQ(list.Nth(2)->Frequency, 1u);
}

// Builders of consecutive parts of the subjects, concatenated in order,
// give the list that one builder of all of them gives, and each subject's
// position in it.
TEST(PatternListTest, ConcatenatedPartsGiveTheWholeList) {
  Workers workers(8);
  std::mt19937 random(5);
  // Two items allow just four vectors, so the parts share patterns heavily; 300 items spread each
  // vector over several words.
  for (std::size_t items : {2u, 9u, 70u, 300u}) {
    std::vector<std::string> rows;
    for (int s = 0; s < 2000; ++s) {
      std::string row(items, '0');
      for (char& c : row) c = random() % 3 == 0 ? '1' : '0';
      // A fifth of the rows copy an earlier one, possibly from another part. The test for s > 0
      // keeps the remainder from dividing by zero.
      rows.push_back(s % 5 == 0 && s > 0 ? rows[random() % s] : row);
    }
    PatternListBuilder whole;
    std::vector<PatternListBuilder> parts(3);
    const std::size_t ends[] = {700, 1200, 2000};
    std::vector<std::uint32_t> whole_numbers, local;
    std::vector<std::size_t> part_of;
    for (std::size_t s = 0, p = 0; s < rows.size(); ++s) {
      const auto code = static_cast<std::int32_t>(s);
      whole_numbers.push_back(whole.Add(BitsOf(rows[s]), code));
      // The part changes before the subject is added, so ends[p] is the first subject of the next
      // part. One step is enough because no part is empty, and the last end is never reached,
      // which keeps p below 3.
      if (s == ends[p]) ++p;
      local.push_back(parts[p].Add(BitsOf(rows[s]), code));
      part_of.push_back(p);
    }
    std::vector<std::uint32_t> first_numbers, whole_positions, positions;
    PatternListBuilder first = PatternListBuilder::Concatenate(workers, parts, &first_numbers);
    const PatternList a = whole.Finish(workers, &whole_positions),
                      b = first.Finish(workers, &positions);
    ASSERT_EQ(a.size(), b.size()) << items;
    for (std::size_t s = 0; s < rows.size(); ++s) {
      EXPECT_EQ(positions[first_numbers[part_of[s]] + local[s]], whole_positions[whole_numbers[s]])
          << items << " items, subject " << s;
    }
    for (std::size_t k = 1; k <= a.size(); ++k) {
      EXPECT_EQ(a.Nth(k)->Responses, b.Nth(k)->Responses) << items << " items, " << k;
      EXPECT_EQ(a.Nth(k)->Frequency, b.Nth(k)->Frequency) << items << " items, " << k;
      EXPECT_EQ(SubjectCodesText(*a.Nth(k)), SubjectCodesText(*b.Nth(k))) << items << ", " << k;
    }
  }
}

// Lists of tens of thousands of subjects, cut in stretches and concatenated,
// so that every step of Finish is split over threads, against the list
// written plainly: each key's frequency and codes in file order, and each
// subject's position by the rank of its key. One score that holds every
// pattern, scores spread with vectors alike in their first 64 items and
// few repeats, and few patterns repeated many times.
TEST(PatternListTest, LargeConcatenatedListsAsWrittenPlainly) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* what;
    std::size_t items;
    // Takes the rows made so far, so that a case can repeat one of them.
    std::function<std::string(std::mt19937&, const Rows&)> row;
  };
  auto bit = [](std::mt19937& random, int percent) {
    return static_cast<int>(random() % 100) < percent ? '1' : '0';
  };
  const Case cases[] = {
      {"every pattern of score 6", 40,
       [](std::mt19937& random, const Rows& rows) {
         // About one row in ten is a repeat; the check for empty rows comes first because the
         // remainder needs a divisor above zero.
         if (!rows.empty() && random() % 10 == 0) return rows[random() % rows.size()];
         std::string row(40, '0');
         // Only a draw that hits a zero counts, so a place drawn twice is drawn again and the row
         // ends with exactly six ones.
         for (int set = 0; set < 6;) {
           char& c = row[random() % 40];
           if (c == '0') c = '1', ++set;
         }
         return row;
       }},
      {"scores spread, heads alike", 90,
       [&](std::mt19937& random, const Rows& rows) {
         std::string row(90, '0');
         // The share is drawn once per row, from 0 to 100 percent, which lets scores fall anywhere
         // from 0 to 90.
         const int share = static_cast<int>(random() % 101);
         for (char& c : row) c = bit(random, share);
         if (!rows.empty() && random() % 20 == 0) {
           const std::string& earlier = rows[random() % rows.size()];
           // Copying 90 characters makes a true repeat. Copying 64 leaves the last 26 items as
           // drawn, so two rows can agree in their first 64 items and still be different patterns.
           std::copy_n(earlier.begin(), random() % 2 == 0 ? 90 : 64, row.begin());
         }
         return row;
       }},
      {"few patterns, many repeats", 20,
       [&](std::mt19937& random, const Rows& rows) {
         // From then on about half of the rows come from the first 3000, which brings each of
         // those back some nine or ten times.
         if (rows.size() > 3000 && random() % 2 == 0) return rows[random() % 3000];
         std::string row(20, '0');
         for (char& c : row) c = bit(random, 50);
         return row;
       }},
  };
  struct Plain {
    std::uint32_t frequency = 0;
    std::string codes;
  };
  for (const Case& c : cases) {
    std::mt19937 random(77);
    Rows rows;
    while (rows.size() < 60000) rows.push_back(c.row(random, rows));
    // The map's own string order is by unsigned bytes, and the keys of one case are equally long,
    // so walking it gives key order without a comparator.
    std::map<std::string, Plain> plain;
    for (std::size_t s = 0; s < rows.size(); ++s) {
      Plain& p = plain[MakePatternKey(BitsOf(rows[s]), c.items)];
      ++p.frequency;
      if (!p.codes.empty()) p.codes += ' ';
      p.codes += std::to_string(s);
    }
    std::map<std::string, std::uint32_t> rank;
    for (const auto& [key, p] : plain)
      rank.emplace(key, static_cast<std::uint32_t>(rank.size() + 1));
    for (std::size_t threads : {1u, 2u, 3u, 8u}) {
      for (const bool with_positions : {false, true}) {
        Workers workers(threads);
        const std::string shown = std::string(c.what) + ", " + std::to_string(threads) +
                                  " threads" + (with_positions ? ", positions" : "");
        // Uneven on purpose of coverage: the parts 5000 to 5001 and 59999 to the end hold one
        // subject each, the others thousands.
        const std::size_t ends[] = {5000, 5001, 21000, 30000, 44000, 59999, rows.size()};
        std::vector<PatternListBuilder> parts(std::size(ends));
        std::vector<std::uint32_t> local;
        std::vector<std::size_t> part_of;
        for (std::size_t s = 0, p = 0; s < rows.size(); ++s) {
          while (s == ends[p]) ++p;
          local.push_back(parts[p].Add(BitsOf(rows[s]), static_cast<std::int32_t>(s)));
          part_of.push_back(p);
        }
        std::vector<std::uint32_t> first_numbers, positions;
        PatternListBuilder all = PatternListBuilder::Concatenate(workers, parts, &first_numbers);
        const PatternList list = all.Finish(workers, with_positions ? &positions : nullptr);
        ASSERT_EQ(list.size(), plain.size()) << shown;
        // The map is walked in step with the list; the sizes were asserted equal, so this iterator
        // cannot pass the end.
        auto want = plain.begin();
        std::size_t wrong = 0;
        for (const PatternNode& node : list) {
          const bool same = MakePatternKey(node.Responses, c.items) == want->first &&
                            node.Frequency == want->second.frequency &&
                            SubjectCodesText(node) == want->second.codes;
          // Reports only the first mismatch: wrong is raised only when same is false, and from the
          // second time on its old value is above 0, which lets the expectation pass. The total is
          // checked after the loop.
          EXPECT_TRUE(same || wrong++ > 0) << shown << ", first wrong pattern: " << want->first;
          ++want;
        }
        EXPECT_EQ(wrong, 0u) << shown;
        // Finish was given no vector in this round, so positions is empty and must not be indexed.
        if (!with_positions) continue;
        for (std::size_t s = 0; s < rows.size(); ++s) {
          ASSERT_EQ(positions[first_numbers[part_of[s]] + local[s]],
                    rank[MakePatternKey(BitsOf(rows[s]), c.items)])
              << shown << ", subject " << s;
        }
      }
    }
  }
}

// The key-order positions of the patterns by their numbers in the order
// first seen.
TEST(PatternListTest, PositionsByNumberFirstSeen) {
  Workers workers(8);
  PatternListBuilder builder;
  // Numbers go to 110, 001, 101 and 010 as 0 to 3, the second 001 taking none. In key order they
  // stand as 001, 010, 101, 110, so number 0 is at position 4 and number 3 at position 2. The
  // shared code 1 plays no part in this.
  for (const char* row : {"110", "001", "101", "001", "010"}) builder.Add(BitsOf(row), 1);
  std::vector<std::uint32_t> positions;
  const PatternList list = builder.Finish(workers, &positions);
  EXPECT_EQ(positions, (std::vector<std::uint32_t>{4, 1, 3, 2}));
}

}  // namespace
}  // namespace prox::testing
