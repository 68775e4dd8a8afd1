// Test support: the steps' input values built by hand. A pattern set from
// response strings ("100": item 1 right, items 2 and 3 wrong), as the data
// file reader would make it from valid subjects, and the estimates of one,
// so that every step can be called alone.
#ifndef PROX_SUPPORT_HAND_BUILT_H_
#define PROX_SUPPORT_HAND_BUILT_H_

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/estimate_prox.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_set.h"

namespace prox::testing {

// Response strings with the number of subjects who gave each.
using Patterns = std::vector<std::pair<std::string, std::uint32_t>>;

inline ResponseBits BitsOf(std::string_view responses) {
  ResponseBits bits(responses.size());
  for (std::size_t j = 1; j <= responses.size(); ++j) {
    if (responses[j - 1] == '1') bits.BitsSet(j);
  }
  return bits;
}

// A set of valid subjects on `items` items, the subjects of each pattern
// with the code 1. REQUIRES: one character per item, some right and some
// wrong.
inline PatternSet PatternSetOf(std::uint32_t items, const Patterns& patterns) {
  Workers workers(8);
  PatternSet set;
  set.ItemCount = items;
  PatternListBuilder builder;
  for (const auto& [responses, frequency] : patterns) {
    const ResponseBits bits = BitsOf(responses);
    if (responses.size() != items || bits.BitsCount() == 0 || bits.BitsCount() == items) {
      throw std::invalid_argument("not a valid subject's responses: " + responses);
    }
    builder.Add(bits, 1, frequency);
    set.ValidCount += frequency;
  }
  set.SubjectCount = set.ValidCount;
  set.PatternList = builder.Finish(workers);
  return set;
}

// One subject per row.
inline PatternSet PatternSetOf(std::uint32_t items, const std::vector<std::string>& rows) {
  Patterns patterns;
  for (const std::string& row : rows) patterns.push_back({row, 1});
  return PatternSetOf(items, patterns);
}

// The estimates of the set; a test failure when there are none.
inline ProxEstimates EstimatesOf(const PatternSet& set) {
  Workers workers(8);
  std::variant<ProxEstimates, NoEstimate> outcome = EstimateProx(workers, set);
  EXPECT_TRUE(std::holds_alternative<ProxEstimates>(outcome)) << "no estimate";
  if (!std::holds_alternative<ProxEstimates>(outcome)) return ProxEstimates();
  return std::get<ProxEstimates>(std::move(outcome));
}

// Seven subjects on five items. Item 4 is right for all of them and item 5
// for none, so both are screened out; on items 1 to 3 (k = 3) the subject of
// 00010, whose only right answer is item 4, has the analysed score 0 and
// the one of 11110 the score 3; the other five score 1 or 2.
inline const std::vector<std::string> kScreenedRows = {"10010", "01010", "00010", "11110",
                                                       "10110", "01110", "10010"};

// Response strings of `subjects` random subjects on `items` items, leaving
// out those with every item right or wrong, as the reader does. Item j is
// answered right with a probability of its own, so that some items end up
// answered right by all or by none.
inline std::vector<std::string> RandomRows(std::mt19937& random, std::uint32_t items,
                                           std::uint32_t subjects) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> easiness(items);
  for (double& e : easiness)
    e = unit(random) < 0.15 ? (unit(random) < 0.5 ? 0.0 : 1.0) : unit(random);
  std::vector<std::string> rows;
  for (std::uint32_t i = 0; i < subjects; ++i) {
    std::string row(items, '0');
    for (std::uint32_t j = 0; j < items; ++j) {
      if (unit(random) < easiness[j]) row[j] = '1';
    }
    const auto right = std::count(row.begin(), row.end(), '1');
    if (right != 0 && right != static_cast<long>(items)) rows.push_back(row);
  }
  return rows;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_HAND_BUILT_H_
