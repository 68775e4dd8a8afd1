/*
 * Storage, clearing and counting for the set.
 */
#include "toolkit/bit_set.h"

#include <algorithm>

namespace prox {

// Bit max needs word max / 64: max 63 takes one word, 64 two.
BitSet::BitSet(std::size_t max) : max_(max), words_(max / 64 + 1, 0) {}

void BitSet::ClearAll() { std::fill(words_.begin(), words_.end(), 0); }

std::uint32_t BitSet::Count() const {
  std::uint32_t n = 0;
  for (std::uint64_t w : words_) n += static_cast<std::uint32_t>(std::popcount(w));
  return n;
}

}  // namespace prox
