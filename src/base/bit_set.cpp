#include "base/bit_set.h"

#include <bit>
#include <utility>

namespace prox {

BitSet::BitSet(std::size_t max) : max_(max), count_(max / 64 + 1) {
  if (count_ > kInlineWords) heap_ = std::make_unique<std::uint64_t[]>(count_);
}

BitSet::BitSet(const BitSet& other) : BitSet(other.max_) {
  std::copy_n(other.data(), count_, data());
}

BitSet& BitSet::operator=(const BitSet& other) {
  if (this != &other) *this = BitSet(other);
  return *this;
}

BitSet::BitSet(BitSet&& other) noexcept { *this = std::move(other); }

BitSet& BitSet::operator=(BitSet&& other) noexcept {
  max_ = std::exchange(other.max_, 0);
  count_ = std::exchange(other.count_, 1);
  heap_ = std::move(other.heap_);
  std::copy_n(other.inline_, kInlineWords, inline_);
  std::fill_n(other.inline_, kInlineWords, std::uint64_t{0});
  return *this;
}

std::uint32_t BitSet::Count() const {
  std::uint32_t n = 0;
  for (std::uint64_t w : words()) n += static_cast<std::uint32_t>(std::popcount(w));
  return n;
}

std::strong_ordering BitSet::operator<=>(const BitSet& other) const {
  return std::lexicographical_compare_three_way(data(), data() + count_, other.data(),
                                                other.data() + other.count_);
}

}  // namespace prox
