/*
 * Checks the system clock against the standard library's clocks, with a real sleep of 30 ms.
 */
#include "system/clock.h"

#include <chrono>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(SystemClockTest, SleepWaitsAtLeastTheTimeAsked) {
  SystemClock clock;
  const auto start = std::chrono::steady_clock::now();
  // Both starting points are read before the sleep, so each span covers all of it.
  const std::uint64_t before = clock.MonotonicMs();
  clock.Sleep(30);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(30));
  EXPECT_GE(clock.MonotonicMs() - before, 29u);  // whole milliseconds, both readings cut
}

TEST(SystemClockTest, TheTimeOfDayIsTheSystems) {
  SystemClock clock;
  // Two direct readings bracket the clock's own, so the test holds even when the second changes in
  // between.
  const std::time_t before = std::time(nullptr);
  const std::time_t now = clock.Now();
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::time(nullptr));
}

}  // namespace
}  // namespace prox
