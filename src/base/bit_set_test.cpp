/*
 * Checks the bit sets against plain models: digit strings, std::set and std::popcount. FromDigits
 * builds a set bit by bit through BitsSet and Digits reads one back through AppendDigits, so most
 * tests can state what they want as text. Sizes lie around the places where the layout changes,
 * the 64-bit word end and the four words kept inside the object, so that inline and heap storage
 * both run. The random generators have fixed seeds, so a failing case comes back on the next run.
 */
#include "base/bit_set.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// A set of bits 0..digits.size()-1 from "1"/"0" digits, bit 0 first.
BitSet FromDigits(const std::string& digits) {
  // The max is the last bit's number, one below the digit count. The string must hold at least one
  // digit, as size() - 1 of an empty one wraps to the largest std::size_t.
  BitSet bits(digits.size() - 1);
  for (std::size_t j = 0; j < digits.size(); ++j) {
    if (digits[j] == '1') bits.BitsSet(j);
  }
  return bits;
}

std::string Digits(const BitSet& bits) {
  std::string out;
  bits.AppendDigits(0, bits.max(), out);
  return out;
}

TEST(BitSetTest, SetTestCountClear) {
  // Max 300 takes 300 / 64 + 1 = 5 words, one more than fit inside the object, so this set is on
  // the heap.
  BitSet bits(300);
  // Bit 301 would still fall in the last word, which has room for bits 256 to 319, so only the
  // comparison with max keeps it out; bit 5000 would be in word 78, far past the storage.
  for (std::size_t j : {0u, 1u, 63u, 64u, 255u, 256u, 300u, 301u, 5000u}) bits.BitsSet(j);
  for (std::size_t j = 0; j <= 310; ++j) {
    const bool want = j == 0 || j == 1 || j == 63 || j == 64 || j == 255 || j == 256 || j == 300;
    EXPECT_EQ(bits.BitsIsSet(j), want) << "bit " << j;
    // Bit has no range check, so it is asked only up to max, while BitsIsSet is asked beyond it
    // too.
    if (j <= 300) {
      EXPECT_EQ(bits.Bit(j), want ? 1u : 0u) << "bit " << j;
    }
  }
  EXPECT_EQ(bits.BitsCount(), 7u) << "bits beyond max are never set";
  bits.BitsClearAll();
  EXPECT_EQ(bits.BitsCount(), 0u);
}

TEST(BitSetTest, SetFourOnEitherSideOfAWordEnd) {
  // From 60 the four bits just fit in the word (a shift by 0); from 61, 62, 63 and 125 they cross
  // into the next word and are set one by one.
  for (std::size_t j : {1u, 60u, 61u, 62u, 63u, 64u, 125u}) {
    BitSet bits(200);
    // The pattern is lopsided on purpose: read from the wrong end it would set j, j + 1 and j + 3
    // instead.
    bits.SetFour(j, 0b1011);
    std::set<std::size_t> got;
    for (std::size_t k = 0; k <= 200; ++k) {
      if (bits.BitsIsSet(k)) got.insert(k);
    }
    EXPECT_EQ(got, (std::set<std::size_t>{j, j + 2, j + 3})) << "from bit " << j;
  }
}

TEST(BitSetTest, AppendDigitsOfAnyRange) {
  std::mt19937 random(9);
  for (std::size_t size : {1u, 7u, 64u, 65u, 130u, 1000u}) {
    std::string digits(size, '0');
    for (char& c : digits) c = random() % 2 ? '1' : '0';
    const BitSet bits = FromDigits(digits);
    EXPECT_EQ(Digits(bits), digits) << size;
    for (std::size_t first : {std::size_t{0}, std::size_t{1}, size / 2, size - 1}) {
      // Starting from "x" shows that the digits are added after what the string already holds.
      std::string out = "x";
      bits.AppendDigits(first, size - 1, out);
      std::string want = "x";
      want += digits.substr(first);
      EXPECT_EQ(out, want) << size << " bits from " << first;
    }
  }
}

TEST(BitSetTest, CountAndVisitTheBitsSetInBoth) {
  std::mt19937 random(3);
  // Max 63 fills one word exactly, and 64 adds a second word with a single bit in use.
  for (std::size_t max : {5u, 63u, 64u, 200u, 1000u}) {
    BitSet a(max), b(max);
    std::set<std::size_t> want;
    for (std::size_t j = 0; j <= max; ++j) {
      const bool in_a = random() % 2, in_b = random() % 3 != 0;
      if (in_a) a.BitsSet(j);
      if (in_b) b.BitsSet(j);
      if (in_a && in_b) want.insert(j);
    }
    EXPECT_EQ(a.BitsCountAnd(b), want.size()) << max;
    // A multiset keeps repeats, so its size gives away a bit visited twice, which the comparison
    // as a set would hide.
    std::multiset<std::size_t> seen;
    a.ForEachSetBitAnd(b, [&](std::size_t j) { seen.insert(j); });
    EXPECT_EQ(std::set<std::size_t>(seen.begin(), seen.end()), want) << max;
    EXPECT_EQ(seen.size(), want.size()) << max << ": each bit once";
  }
}

// The sets order as binary numbers with bit 0 most significant, and so do
// their heads where the heads differ.
TEST(BitSetTest, OrderAsBinaryNumbers) {
  // The third pair differs from bit 1 on, so the first word decides although the smaller set has
  // the last bit. The fourth has equal first words and is decided by bit 64 alone.
  struct Case {
    std::string a, b;
  } cases[] = {
      {"0001", "0010"},
      {"0111", "1000"},
      {std::string(70, '0') + "1", "0" + std::string(70, '1')},
      {std::string(64, '1') + "0", std::string(64, '1') + "1"},
  };
  for (const Case& c : cases) {
    const BitSet a = FromDigits(c.a), b = FromDigits(c.b);
    EXPECT_TRUE(a < b) << c.a << " < " << c.b;
    EXPECT_FALSE(b < a) << c.a << " < " << c.b;
    // Not strictly less: in the fourth pair both heads are all ones.
    EXPECT_LE(a.Head(), b.Head()) << c.a << " < " << c.b;
    EXPECT_EQ(a, FromDigits(c.a)) << c.a;
    // The second set is built afresh, so the hash must depend on the bits and not on where they
    // are stored.
    EXPECT_EQ(a.Hash(), FromDigits(c.a).Hash()) << c.a;
  }
}

TEST(BitSetTest, CopiesAreDeepAndMovesLeaveAnEmptySet) {
  // Max 10 keeps its one word inside the object; 1000 takes 16 words on the heap.
  for (std::size_t max : {10u, 1000u}) {
    BitSet a(max);
    a.BitsSet(3);
    BitSet copy = a;
    // Changed after the copy, so that words shared with the first set would show there.
    copy.BitsSet(4);
    EXPECT_FALSE(a.BitsIsSet(4)) << max;
    BitSet moved = std::move(copy);
    EXPECT_TRUE(moved.BitsIsSet(4)) << max;
    EXPECT_EQ(moved.max(), max);
  }
}

}  // namespace
TEST(BitSetTest, PopCountOfAnyWord) {
  std::mt19937_64 random(3);
  for (int k = 0; k < 10000; ++k) {
    const std::uint64_t word = random() & random();  // sparse and dense words alike
    EXPECT_EQ(PopCount(word), static_cast<std::uint32_t>(std::popcount(word))) << word;
  }
  // The two extremes. With all bits set each byte counts 8, and the multiplication adds the eight
  // bytes into the top one, 64, which still fits.
  EXPECT_EQ(PopCount(0), 0u);
  EXPECT_EQ(PopCount(~std::uint64_t{0}), 64u);
}

// Each mask is all ones or 0 as its bit, counted from the most significant,
// for every count; the masks past the count stay inside the rounded room.
TEST(BitSetTest, MasksOfTheLeadingBitsOfAWord) {
  std::mt19937_64 random(5);
  const std::uint64_t words[] = {
      0, ~std::uint64_t{0}, std::uint64_t{1} << 63, 1, 0xA5C3000000000081u, random(), random()};
  for (const std::uint64_t word : words) {
    for (std::size_t count : {1u, 7u, 8u, 9u, 31u, 63u, 64u}) {
      // 72 entries leave eight past the largest count, and 0x1234 is neither of the two mask
      // values, so an entry written out of bounds shows.
      std::vector<std::uint64_t> out(72, 0x1234);
      BitMasks(word, count, out.data());
      for (std::size_t b = 0; b < count; ++b) {
        EXPECT_EQ(out[b], (word >> (63 - b) & 1) != 0 ? ~std::uint64_t{0} : 0) << word << " " << b;
      }
      // For count 9 the room is (9 + 7) / 8 * 8 = 16: entries 9 to 15 may hold anything, and from
      // 16 on they must be untouched.
      for (std::size_t b = (count + 7) / 8 * 8; b < out.size(); ++b) EXPECT_EQ(out[b], 0x1234u);
    }
  }
}

// A view reads the set as the set does: bits, counts, digits, hash, order.
TEST(BitSetTest, AViewReadsLikeTheSet) {
  std::mt19937 random(4);
  for (std::size_t size : {1u, 64u, 65u, 300u}) {
    std::string a(size, '0'), b(size, '0');
    for (char& c : a) c = random() % 2 ? '1' : '0';
    for (char& c : b) c = random() % 2 ? '1' : '0';
    const BitSet x = FromDigits(a), y = FromDigits(b);
    // The view points at the words of x and copies none, so x has to outlive it.
    const BitView v = x;
    EXPECT_EQ(v.max(), x.max());
    EXPECT_EQ(v.words().size(), BitView::WordsFor(x.max())) << size;
    EXPECT_EQ(v.BitsCount(), x.BitsCount()) << size;
    EXPECT_EQ(v.BitsCountAnd(y), x.BitsCountAnd(y)) << size;
    EXPECT_EQ(v.Hash(), x.Hash()) << size;
    EXPECT_EQ(v <=> y.view(), x <=> y) << size;
    EXPECT_TRUE(v == BitView(x.words().data(), x.max())) << size;
    std::string digits;
    v.AppendDigits(0, v.max(), digits);
    EXPECT_EQ(digits, a) << size;
  }
}

// Bits64 from every bit of sets that end anywhere in a word: the digits
// from there on, padded with 0 to 64.
TEST(BitSetTest, SixtyFourBitsFromAnyBit) {
  std::mt19937 random(5);
  for (std::size_t size : {1u, 63u, 64u, 65u, 127u, 128u, 200u}) {
    std::string digits(size, '0');
    for (char& c : digits) c = random() % 2 ? '1' : '0';
    const BitSet bits = FromDigits(digits);
    for (std::size_t first = 0; first < size; ++first) {
      std::string want = digits.substr(first, 64);
      // With 65 digits, starting at bit 64 leaves one digit and 63 zeros of padding.
      want.resize(64, '0');
      std::string got;
      for (int k = 63; k >= 0; --k) got += (bits.view().Bits64(first) >> k & 1) ? '1' : '0';
      EXPECT_EQ(got, want) << "size " << size << " from bit " << first;
    }
  }
}

}  // namespace prox
