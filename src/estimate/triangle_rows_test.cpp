/*
 * Counts the calls ForEachTriangleRow makes for each row and expects one apiece, for empty, odd
 * and even n.
 */
#include "estimate/triangle_rows.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

TEST(TriangleRowsTest, CallsEveryRowOnce) {
  Workers workers(8);
  for (std::size_t n : {0u, 1u, 2u, 3u, 8u, 101u, 1000u}) {
    for (std::size_t work : {std::size_t{0}, 100 * kWorkPerThread}) {
      // Atomic, so that a row wrongly called from two threads at once is still counted twice.
      std::vector<std::atomic<int>> calls(n);
      ForEachTriangleRow(workers, n, work, [&](std::size_t i) { ++calls[i]; });
      std::size_t wrong = 0;
      for (const auto& c : calls) wrong += c != 1;
      EXPECT_EQ(wrong, 0u) << "n " << n << " work " << work;
    }
  }
}

}  // namespace
}  // namespace prox
