// Test support: a pattern's response string and the order of the pattern
// list, as plainly written. A pattern's key is its raw score right-justified
// in max(3, digits of the item count) characters, then the response string;
// within a run every key has the same length, so the list's order is the
// byte-wise order of the keys (CompareStrings).
#ifndef PROX_SUPPORT_PATTERN_KEY_H_
#define PROX_SUPPORT_PATTERN_KEY_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/text.h"
#include "patterns/pattern_node.h"

namespace prox::testing {

enum class CompareResult { Less = 0, Equal = 1, Greater = 2 };

// Byte-wise comparison as unsigned values over the common length; then the
// shorter text is Less.
inline CompareResult CompareStrings(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? CompareResult::Less : CompareResult::Greater;
  }
  if (a.size() == b.size()) return CompareResult::Equal;
  return a.size() < b.size() ? CompareResult::Less : CompareResult::Greater;
}

// The response string: "1" or "0" for items 1..item_count.
inline std::string ResponseString(BitView bits, std::size_t item_count) {
  std::string responses;
  for (std::size_t j = 1; j <= item_count; ++j) responses += bits.BitsIsSet(j) ? '1' : '0';
  return responses;
}

inline std::string MakePatternKey(BitView bits, std::size_t item_count) {
  const std::size_t width = std::max<std::size_t>(3, NumToStr(item_count).size());
  return FormatInteger(bits.BitsCount(), width) + ResponseString(bits, item_count);
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_PATTERN_KEY_H_
