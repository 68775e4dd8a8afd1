#include "base/memory_budget.h"

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/raised.h"
#include "support/scoped_budget.h"

namespace prox::testing {
namespace {

// A range on the calling thread takes its time, so that the workers get the
// others.
void LetTheWorkersIn() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

constexpr const char* kOutOfMemory = "Runtime error 203 at 0003:0010.";

TEST(MemoryBudgetTest, ChargesUpToTheBudgetAndGivesThemBack) {
  const ScopedMemoryBudget budget(1000);
  {
    MemoryCharge a(600);
    MemoryCharge b(400);
    EXPECT_EQ(MemoryCharged(), 1000u);
    EXPECT_EQ(Raised([] { MemoryCharge c(1); }), kOutOfMemory);
    EXPECT_EQ(MemoryCharged(), 1000u) << "a refused charge takes nothing";
    b.Resize(100);
    EXPECT_EQ(MemoryCharged(), 700u);
    EXPECT_EQ(Raised([&] { a.Resize(901); }), kOutOfMemory);
    EXPECT_EQ(a.bytes(), 600u) << "a refused resize keeps the old charge";
    a.Resize(900);
    EXPECT_EQ(MemoryCharged(), 1000u);
  }
  EXPECT_EQ(MemoryCharged(), 0u);
}

TEST(MemoryBudgetTest, ARequestLargerThanAnyBudgetIsRefused) {
  for (const std::uint64_t bytes : {std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
    const ScopedMemoryBudget budget(std::uint64_t{1} << 30);
    EXPECT_EQ(Raised([&] { MemoryCharge c(bytes); }), kOutOfMemory) << bytes;
    EXPECT_EQ(MemoryCharged(), 0u) << bytes;
  }
}

TEST(MemoryBudgetTest, WithoutABudgetEveryRequestIsCharged) {
  MemoryCharge c(std::uint64_t{1} << 50);
  EXPECT_EQ(MemoryCharged(), std::uint64_t{1} << 50);
}

// A loop big enough for the workers, of which every range but the calling
// thread's charges more than the budget has: 203 reaches the caller, from a
// worker thread, and nothing stays charged.
TEST(MemoryBudgetTest, AChargeRefusedOnAWorkerThreadReachesTheCaller) {
  if (ParallelShares(8, std::size_t{1} << 30) < 2) GTEST_SKIP() << "one core: no workers";
  const ScopedMemoryBudget budget(100);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> on_workers{0};
  const std::string raised = Raised([&] {
    ParallelFor(8, std::size_t{1} << 30, [&](std::size_t, std::size_t) {
      if (std::this_thread::get_id() == caller) return LetTheWorkersIn();
      ++on_workers;
      MemoryCharge c(1000);
    });
  });
  if (on_workers == 0) GTEST_SKIP() << "the calling thread took every range";
  EXPECT_EQ(raised, kOutOfMemory);
  EXPECT_EQ(MemoryCharged(), 0u);
}

// A failed allocation on a worker thread reaches the caller as itself, for
// the top level to report as 203.
TEST(MemoryBudgetTest, AFailedAllocationOnAWorkerThreadReachesTheCaller) {
  if (ParallelShares(8, std::size_t{1} << 30) < 2) GTEST_SKIP() << "one core: no workers";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> on_workers{0};
  EXPECT_THROW(ParallelFor(8, std::size_t{1} << 30,
                           [&](std::size_t, std::size_t) {
                             if (std::this_thread::get_id() == caller) {
                               return LetTheWorkersIn();
                             }
                             ++on_workers;
                             throw std::bad_alloc();
                           }),
               std::bad_alloc);
  EXPECT_GT(on_workers.load(), 0);
}

}  // namespace
}  // namespace prox::testing
