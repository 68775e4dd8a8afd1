// A set of bits numbered 0..max, the toolkit's bit set (BitsInit, BitsSet,
// BitsIsSet, BitsCount, BitsClearAll; BitsDone is the destructor).
//
// Bit 0 is the most significant bit of the first 64-bit word, bit 63 its
// least significant, bit 64 the most significant of the second word, and so
// on. Comparing the words in order as unsigned numbers therefore compares
// the sets as binary numbers whose most significant digit is bit 0.
#ifndef PROX_TOOLKIT_BIT_SET_H_
#define PROX_TOOLKIT_BIT_SET_H_

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace prox {

class BitSet {
 public:
  // Every bit clear.
  explicit BitSet(std::size_t max = 0);

  std::size_t max() const { return max_; }

  // Outside 0..max nothing is set and the test is false.
  void Set(std::size_t j) {
    if (j <= max_) words_[j / 64] |= Mask(j);
  }
  bool IsSet(std::size_t j) const {
    return j <= max_ && (words_[j / 64] & Mask(j)) != 0;
  }
  void ClearAll();
  std::uint32_t Count() const;

  const std::vector<std::uint64_t>& words() const { return words_; }

  // Order as binary numbers, bit 0 most significant. REQUIRES: equal max.
  std::strong_ordering operator<=>(const BitSet& other) const { return words_ <=> other.words_; }
  bool operator==(const BitSet& other) const { return words_ == other.words_; }

 private:
  static std::uint64_t Mask(std::size_t j) { return std::uint64_t{1} << (63 - j % 64); }

  std::size_t max_;
  std::vector<std::uint64_t> words_;
};

}  // namespace prox

#endif  // PROX_TOOLKIT_BIT_SET_H_
