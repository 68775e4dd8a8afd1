#include "base/bit_set.h"

#include <cstring>
#include <utility>

namespace prox {
namespace {

// The eight characters "0"/"1" of a byte, most significant bit first, as
// they stand in memory.
struct ByteDigits {
  char table[256][8];
  ByteDigits() {
    for (int b = 0; b < 256; ++b) {
      for (int k = 0; k < 8; ++k) table[b][k] = (b >> (7 - k)) & 1 ? '1' : '0';
    }
  }
};

// The eight masks of a byte, most significant bit first: all ones for a set
// bit, 0 for a clear one.
struct ByteMasks {
  std::uint64_t table[256][8];
  constexpr ByteMasks() : table() {
    for (int b = 0; b < 256; ++b) {
      for (int k = 0; k < 8; ++k) table[b][k] = std::uint64_t{0} - ((b >> (7 - k)) & 1);
    }
  }
};

constexpr ByteMasks kByteMasks;

}  // namespace

void BitMasks(std::uint64_t word, std::size_t count, std::uint64_t* out) {
  for (std::size_t b = 0; b < count; b += 8) {
    std::memcpy(out + b, kByteMasks.table[(word >> (56 - b)) & 0xFF], 8 * sizeof(std::uint64_t));
  }
}

BitSet::BitSet(std::size_t max) : max_(max), count_(BitView::WordsFor(max)) {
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

std::uint32_t BitView::BitsCount() const {
  const std::size_t count = WordsFor(max_);
  std::uint32_t n = 0;
  for (std::size_t w = 0; w < count; ++w) n += PopCount(words_[w]);
  return n;
}

std::uint32_t BitView::BitsCountAnd(BitView mask) const {
  const std::size_t count = WordsFor(max_);
  std::uint32_t n = 0;
  for (std::size_t w = 0; w < count; ++w) {
    n += PopCount(words_[w] & mask.words_[w]);
  }
  return n;
}

void BitView::AppendDigits(std::size_t first, std::size_t last, std::string& out) const {
  static const ByteDigits digits;
  // The digits of whole words come out byte by byte, from the word that
  // holds bit `first`; what lies before `first` and after `last` is cut.
  const std::size_t start = out.size();
  const std::size_t first_word = first / 64;
  const std::size_t words = last / 64 + 1 - first_word;
  out.resize(start + words * 64);
  char* at = out.data() + start;
  for (std::size_t w = first_word; w < first_word + words; ++w) {
    for (int shift = 56; shift >= 0; shift -= 8, at += 8) {
      std::memcpy(at, digits.table[(words_[w] >> shift) & 0xFF], 8);
    }
  }
  out.erase(start, first % 64);
  out.resize(start + (last - first + 1));
}

std::uint64_t BitView::Hash() const {
  const std::size_t count = WordsFor(max_);
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (std::size_t w = 0; w < count; ++w) {
    h ^= words_[w];
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  return h;
}

}  // namespace prox
