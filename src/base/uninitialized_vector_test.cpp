/*
 * Checks that the vector keeps given values, can be filled after growing unwritten, and still runs
 * default member initialisers.
 */
#include "base/uninitialized_vector.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(UninitializedVectorTest, KeepsTheValuesItIsGiven) {
  UninitializedVector<std::uint32_t> v = {3, 1, 4};
  v.push_back(1);
  v.insert(v.end(), {5, 9});
  v.resize(8, 2);
  const UninitializedVector<std::uint32_t> expected = {3, 1, 4, 1, 5, 9, 2, 2};
  EXPECT_EQ(v, expected);
}

TEST(UninitializedVectorTest, ElementsAddedUnwrittenCanBeFilled) {
  for (std::size_t size : {0u, 1u, 1000u, 100000u}) {
    // Starting from seven elements, sizes 0 and 1 shrink the vector and the larger ones grow it;
    // added elements must be written before they are read.
    UninitializedVector<std::uint64_t> v(7, 7);
    v.resize(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = i * i;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < size; ++i) wrong += v[i] != i * i;
    EXPECT_EQ(v.size(), size);
    EXPECT_EQ(wrong, 0u) << "size " << size;
  }
}

TEST(UninitializedVectorTest, HoldsClassesLikeAVector) {
  struct Pair {
    int a = 1;
    int b = 2;
  };
  // No values are passed, yet default-initialising a Pair applies its member initialisers: 1 + 2 =
  // 3.
  UninitializedVector<Pair> v(3);
  for (const Pair& p : v) EXPECT_EQ(p.a + p.b, 3);
}

}  // namespace
}  // namespace prox
