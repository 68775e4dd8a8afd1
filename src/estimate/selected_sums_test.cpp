#include "estimate/selected_sums.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/real.h"
#include "support/hex_double.h"

namespace prox {
namespace {

using testing::Hex;

bool AnswerOf(const std::vector<std::uint64_t>& bits, std::size_t stride, std::size_t lane,
              std::size_t m) {
  return (bits[m / 64 * stride + lane] >> (63 - m % 64) & 1) != 0;
}

// Terms of every kind the totals meet: of any size against the totals, with
// few significant digits (sums that end on a midpoint), and near half the
// ulp of the totals they are added to.
double RandomTerm(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0: return std::ldexp(1 + double(random() >> 12) * 0x1p-52, int(random() % 40) - 20);
    case 1: return std::ldexp(double(random() % 64), int(random() % 80) - 70);
    case 2: return 0x1p-53 * (1 + std::ldexp(double(random() % 8), -int(random() % 60)));
    default: return std::ldexp(1.0, int(random() % 10) - 5);
  }
}

struct Terms {
  std::vector<double> right, wrong;
};

Terms RandomTerms(std::mt19937_64& random, std::size_t count) {
  Terms t{std::vector<double>(count), std::vector<double>(count)};
  for (std::size_t m = 0; m < count; ++m) {
    t.right[m] = RandomTerm(random);
    t.wrong[m] = RandomTerm(random);
  }
  return t;
}

// A row of totals, each with its own term, for row lengths around the
// widths of the vector code and the words of answers, added many times,
// one to five rows of answers a call.
TEST(SelectedSumsTest, RowIsTheLongDoubleSumOfEachTerm) {
  std::mt19937_64 random(3);
  for (std::size_t count : {1u, 3u, 4u, 5u, 63u, 64u, 65u, 130u, 257u}) {
    std::vector<double> total(count), by_one(count), want(count);
    for (std::size_t m = 0; m < count; ++m) {
      total[m] = by_one[m] = want[m] = RandomTerm(random) * 1000;
    }
    const std::size_t words = (count + 63) / 64;
    for (int pass = 0; pass < 2000; ++pass) {
      const Terms t = RandomTerms(random, count);
      const std::size_t rows = 1 + pass % 5;
      std::vector<std::uint64_t> bits(rows * words);
      for (std::uint64_t& word : bits) word = random();
      AddSelectedRows(t.right.data(), t.wrong.data(), bits.data(), rows, count, total.data());
      AddSelectedRowsByOne(t.right.data(), t.wrong.data(), bits.data(), rows, count, by_one.data());
      for (std::size_t r = 0; r < rows; ++r) {
        const std::vector<std::uint64_t> row(bits.begin() + r * words,
                                             bits.begin() + (r + 1) * words);
        for (std::size_t m = 0; m < count; ++m) {
          const double term = AnswerOf(row, 1, 0, m) ? t.right[m] : t.wrong[m];
          want[m] = Stored(want[m] + Real(term));
        }
      }
    }
    for (std::size_t m = 0; m < count; ++m) {
      EXPECT_EQ(Hex(total[m]), Hex(want[m])) << "row of " << count << ", total " << m;
      EXPECT_EQ(Hex(by_one[m]), Hex(want[m])) << "one by one, row of " << count << ", total " << m;
    }
  }
}

// Eight chains of additions side by side, each with its own answers.
TEST(SelectedSumsTest, ColumnsAreTheLongDoubleChainsOfEachLane) {
  std::mt19937_64 random(4);
  for (std::size_t count : {1u, 2u, 63u, 64u, 65u, 200u, 1000u}) {
    for (int trial = 0; trial < 200; ++trial) {
      const Terms t = RandomTerms(random, count);
      std::vector<std::uint64_t> bits((count + 63) / 64 * kSelectedLanes);
      for (std::uint64_t& word : bits) word = random();
      double total[kSelectedLanes], by_one[kSelectedLanes], want[kSelectedLanes];
      for (std::size_t p = 0; p < kSelectedLanes; ++p) {
        total[p] = by_one[p] = want[p] = RandomTerm(random);
      }
      AddSelectedColumns(t.right.data(), t.wrong.data(), bits.data(), count, total);
      AddSelectedColumnsByOne(t.right.data(), t.wrong.data(), bits.data(), count, by_one);
      for (std::size_t p = 0; p < kSelectedLanes; ++p) {
        for (std::size_t m = 0; m < count; ++m) {
          const double term = AnswerOf(bits, kSelectedLanes, p, m) ? t.right[m] : t.wrong[m];
          want[p] = Stored(want[p] + Real(term));
        }
        EXPECT_EQ(Hex(total[p]), Hex(want[p]))
            << count << " terms, trial " << trial << ", lane " << p;
        EXPECT_EQ(Hex(by_one[p]), Hex(want[p]))
            << "one by one, " << count << " terms, trial " << trial << ", lane " << p;
      }
    }
  }
}

}  // namespace
}  // namespace prox
