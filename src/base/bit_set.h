// A set of bits numbered 0..max, the toolkit's bit set (BitsInit, BitsSet,
// BitsIsSet, BitsCount, BitsClearAll; BitsDone is the destructor).
//
// Bit 0 is the most significant bit of the first 64-bit word, bit 63 its
// least significant, bit 64 the most significant of the second word, and so
// on. Comparing the words in order as unsigned numbers therefore compares
// the sets as binary numbers whose most significant digit is bit 0.
//
// Sets of up to 256 bits keep their words inside the object; larger ones on
// the heap. The set owns its storage; copies are deep.
#ifndef PROX_BASE_BIT_SET_H_
#define PROX_BASE_BIT_SET_H_

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace prox {

class BitSet {
 public:
  // Every bit clear.
  explicit BitSet(std::size_t max = 0);
  BitSet(const BitSet& other);
  BitSet& operator=(const BitSet& other);
  BitSet(BitSet&& other) noexcept;
  BitSet& operator=(BitSet&& other) noexcept;
  ~BitSet() = default;

  std::size_t max() const { return max_; }

  // Outside 0..max nothing is set and the test is false.
  void Set(std::size_t j) {
    if (j <= max_) data()[j / 64] |= Mask(j);
  }
  bool IsSet(std::size_t j) const {
    return j <= max_ && (data()[j / 64] & Mask(j)) != 0;
  }
  // Sets bits j..j+3 where the four low bits of `four` are 1, bit 3 of
  // `four` standing for bit j. REQUIRES: j + 3 <= max.
  void SetFour(std::size_t j, std::uint64_t four) {
    const std::size_t offset = j % 64;
    if (offset <= 60) {
      data()[j / 64] |= four << (60 - offset);
    } else {
      for (std::size_t k = 0; k < 4; ++k) {
        if ((four >> (3 - k)) & 1) Set(j + k);
      }
    }
  }
  void ClearAll() { std::fill_n(data(), count_, std::uint64_t{0}); }
  std::uint32_t Count() const;

  std::span<const std::uint64_t> words() const { return {data(), count_}; }

  // Order as binary numbers, bit 0 most significant. REQUIRES: equal max.
  std::strong_ordering operator<=>(const BitSet& other) const;
  bool operator==(const BitSet& other) const {
    return std::equal(data(), data() + count_, other.data(), other.data() + other.count_);
  }

 private:
  static constexpr std::size_t kInlineWords = 4;
  static std::uint64_t Mask(std::size_t j) { return std::uint64_t{1} << (63 - j % 64); }

  std::uint64_t* data() { return heap_ ? heap_.get() : inline_; }
  const std::uint64_t* data() const { return heap_ ? heap_.get() : inline_; }

  std::size_t max_;
  std::size_t count_;  // words: max / 64 + 1
  std::uint64_t inline_[kInlineWords] = {};
  std::unique_ptr<std::uint64_t[]> heap_;
};

}  // namespace prox

#endif  // PROX_BASE_BIT_SET_H_
