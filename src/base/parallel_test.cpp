#include "base/parallel.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace prox {
namespace {

TEST(ParallelForTest, CoversEveryIndexOnce) {
  for (std::size_t count : {0u, 1u, 7u, 100u, 1000u, 12345u}) {
    for (std::size_t grain : {1u, 10u, 5000u}) {
      std::vector<std::atomic<int>> hits(count);
      ParallelFor(count, grain, [&](std::size_t begin, std::size_t end) {
        EXPECT_LT(begin, end);
        for (std::size_t i = begin; i < end; ++i) ++hits[i];
      });
      std::size_t wrong = 0;
      for (const auto& h : hits) wrong += h != 1;
      EXPECT_EQ(wrong, 0u) << "count " << count << " grain " << grain;
    }
  }
}

TEST(ParallelForTest, AnExceptionReachesTheCaller) {
  EXPECT_THROW(ParallelFor(1000, 1,
                           [](std::size_t begin, std::size_t end) {
                             if (begin <= 999 && 999 < end) throw std::runtime_error("last");
                           }),
               std::runtime_error);
}

}  // namespace
}  // namespace prox
