// A set of bits numbered 0..max, with the operations BitsSet, BitsIsSet,
// BitsCount and BitsClearAll, and the word-at-a-time forms that the
// estimation's loops need (BitsCountAnd, ForEachSetBitAnd, Bit); and
// BitView, the same set read-only, over words that belong to someone else.
//
// The sets order as binary numbers whose most significant digit is bit 0
// (operator<=>). How the bits are laid out in words is this header's own
// business: every user goes through the methods below, and a store of many
// sets (the pattern list) only keeps WordsFor(max) words per set, copied
// from words() and read back through BitView.
//
// Sets of up to 256 bits keep their words inside the object; larger ones on
// the heap. The set owns its storage; copies are deep.
#ifndef PROX_BASE_BIT_SET_H_
#define PROX_BASE_BIT_SET_H_

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace prox {

// The set bits of a word. std::popcount becomes a library call where the
// processor's instruction cannot be assumed (the baseline x86-64 build), a
// few times slower than these dozen operations, and the reading and the
// pattern list count bits of every subject and pattern.
constexpr std::uint32_t PopCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

// The first `count` bits of `word`, most significant first, as masks: out[b]
// all ones when bit 63 - b is set, 0 when it is not. The masks are written
// eight at a time, a byte of the word looked up whole, so that out must have
// room for count rounded up to a multiple of 8 (the masks past count are
// any). REQUIRES: count <= 64.
void BitMasks(std::uint64_t word, std::size_t count, std::uint64_t* out);

// Bits 0..max of WordsFor(max) words; the words must outlive the view.
class BitView {
 public:
  BitView() = default;
  BitView(const std::uint64_t* words, std::size_t max) : words_(words), max_(max) {}

  // The words a set of bits 0..max takes.
  static constexpr std::size_t WordsFor(std::size_t max) { return max / 64 + 1; }

  std::size_t max() const { return max_; }
  std::span<const std::uint64_t> words() const { return {words_, WordsFor(max_)}; }

  // Outside 0..max the test is false.
  bool BitsIsSet(std::size_t j) const { return j <= max_ && Bit(j) != 0; }
  // 1 when bit j is set, 0 when it is not, without a branch, for loops over
  // bits as good as random. REQUIRES: j <= max.
  std::uint64_t Bit(std::size_t j) const { return words_[j / 64] >> (63 - j % 64) & 1; }
  // Bits first..first + 63 as one word, bit first its most significant
  // digit and those past max 0: the bits of 64 neighbouring items at once.
  // REQUIRES: first <= max.
  std::uint64_t Bits64(std::size_t first) const {
    const std::size_t word = first / 64, shift = first % 64;
    std::uint64_t bits = words_[word] << shift;
    if (shift != 0 && word + 1 < WordsFor(max_)) bits |= words_[word + 1] >> (64 - shift);
    const std::size_t left = max_ - first;  // bits after bit first
    return left >= 63 ? bits : bits & ~(~std::uint64_t{0} >> (left + 1));
  }

  // The number of set bits.
  std::uint32_t BitsCount() const;
  // The number of bits set both here and in `mask`. REQUIRES: equal max.
  std::uint32_t BitsCountAnd(BitView mask) const;
  // Calls f(j) for every bit j set both here and in `mask`, in no fixed
  // order. REQUIRES: equal max.
  template <class F>
  void ForEachSetBitAnd(BitView mask, F f) const {
    const std::size_t count = WordsFor(max_);
    for (std::size_t w = 0; w < count; ++w) {
      for (std::uint64_t both = words_[w] & mask.words_[w]; both != 0; both &= both - 1) {
        f(w * 64 + 63 - static_cast<std::size_t>(std::countr_zero(both)));
      }
    }
  }

  // Appends "1" or "0" for each bit first..last in turn.
  // REQUIRES: first <= last <= max.
  void AppendDigits(std::size_t first, std::size_t last, std::string& out) const;

  // A hash of the bits, for hash tables of sets of one max.
  std::uint64_t Hash() const;
  // Bits 0..63 as a number, bit 0 its most significant digit. Two sets
  // whose heads differ order as their heads do (operator<=>).
  std::uint64_t Head() const { return words_[0]; }

  // Order as binary numbers, bit 0 most significant. REQUIRES: equal max.
  std::strong_ordering operator<=>(BitView other) const {
    return std::lexicographical_compare_three_way(words_, words_ + WordsFor(max_), other.words_,
                                                  other.words_ + WordsFor(other.max_));
  }
  bool operator==(BitView other) const {
    return std::equal(words_, words_ + WordsFor(max_), other.words_,
                      other.words_ + WordsFor(other.max_));
  }

 private:
  // Bit j is bit 63 - j % 64 of word j / 64: the words in order, each read
  // as an unsigned number, then compare like the sets.
  const std::uint64_t* words_ = nullptr;
  std::size_t max_ = 0;
};

class BitSet {
 public:
  // Every bit clear.
  explicit BitSet(std::size_t max = 0);
  BitSet(const BitSet& other);
  BitSet& operator=(const BitSet& other);
  BitSet(BitSet&& other) noexcept;
  BitSet& operator=(BitSet&& other) noexcept;
  ~BitSet() = default;

  // The set read-only; valid while the set lives and keeps its max.
  BitView view() const { return {data(), max_}; }
  operator BitView() const { return view(); }  // NOLINT: a set is read as its view

  std::size_t max() const { return max_; }
  std::span<const std::uint64_t> words() const { return {data(), count_}; }

  // Outside 0..max nothing is set and the test is false.
  void BitsSet(std::size_t j) {
    if (j <= max_) data()[j / 64] |= Mask(j);
  }
  bool BitsIsSet(std::size_t j) const { return view().BitsIsSet(j); }
  std::uint64_t Bit(std::size_t j) const { return view().Bit(j); }
  // Sets bits j..j+3 where the four low bits of `four` are 1, bit 3 of
  // `four` standing for bit j. REQUIRES: j + 3 <= max.
  void SetFour(std::size_t j, std::uint64_t four) {
    const std::size_t offset = j % 64;
    if (offset <= 60) {
      data()[j / 64] |= four << (60 - offset);
    } else {
      for (std::size_t k = 0; k < 4; ++k) {
        if ((four >> (3 - k)) & 1) BitsSet(j + k);
      }
    }
  }
  void BitsClearAll() { std::fill_n(data(), count_, std::uint64_t{0}); }

  // As BitView's.
  std::uint32_t BitsCount() const { return view().BitsCount(); }
  std::uint32_t BitsCountAnd(BitView mask) const { return view().BitsCountAnd(mask); }
  template <class F>
  void ForEachSetBitAnd(BitView mask, F f) const {
    view().ForEachSetBitAnd(mask, f);
  }
  void AppendDigits(std::size_t first, std::size_t last, std::string& out) const {
    view().AppendDigits(first, last, out);
  }
  std::uint64_t Hash() const { return view().Hash(); }
  std::uint64_t Head() const { return data()[0]; }
  std::strong_ordering operator<=>(const BitSet& other) const { return view() <=> other.view(); }
  bool operator==(const BitSet& other) const { return view() == other.view(); }

 private:
  static constexpr std::size_t kInlineWords = 4;
  static std::uint64_t Mask(std::size_t j) { return std::uint64_t{1} << (63 - j % 64); }

  std::uint64_t* data() { return heap_ ? heap_.get() : inline_; }
  const std::uint64_t* data() const { return heap_ ? heap_.get() : inline_; }

  std::size_t max_;
  std::size_t count_;  // words: WordsFor(max)
  std::uint64_t inline_[kInlineWords] = {};
  std::unique_ptr<std::uint64_t[]> heap_;
};

}  // namespace prox

#endif  // PROX_BASE_BIT_SET_H_
