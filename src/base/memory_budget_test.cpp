/*
 * Checks that charges add up to the budget and no further, that a refused one changes nothing, and
 * that a charge gives its bytes back when it ends. A refusal is seen as text: Raised runs a lambda
 * and its result is compared with the 203 message. The last two tests make a worker thread throw
 * while the caller runs the other range, to see the error arrive on the calling thread.
 */
#include "base/memory_budget.h"

#include <atomic>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/raised.h"
#include "support/rendezvous.h"

namespace prox::testing {
namespace {

constexpr const char* kOutOfMemory = "Runtime error 203 at 0003:0010.";

TEST(MemoryBudgetTest, ChargesUpToTheBudgetAndGivesThemBack) {
  MemoryBudget budget(1000);
  {
    MemoryCharge a(budget, 600);
    MemoryCharge b(budget, 400);
    EXPECT_EQ(budget.Charged(), 1000u);
    EXPECT_EQ(Raised([&] { MemoryCharge c(budget, 1); }), kOutOfMemory);
    EXPECT_EQ(budget.Charged(), 1000u) << "a refused charge takes nothing";
    b.Resize(100);
    EXPECT_EQ(budget.Charged(), 700u);
    // Growing from 600 to 901 asks for 301 more, one past the 300 left once b holds 100; growing
    // to 900 then fits exactly.
    EXPECT_EQ(Raised([&] { a.Resize(901); }), kOutOfMemory);
    EXPECT_EQ(a.bytes(), 600u) << "a refused resize keeps the old charge";
    a.Resize(900);
    EXPECT_EQ(budget.Charged(), 1000u);
  }
  EXPECT_EQ(budget.Charged(), 0u);
}

TEST(MemoryBudgetTest, ARequestLargerThanAnyBudgetIsRefused) {
  // The first size is 1024 times the budget of 2^30 bytes, the second the largest 64-bit value.
  for (const std::uint64_t bytes : {std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
    MemoryBudget budget(std::uint64_t{1} << 30);
    EXPECT_EQ(Raised([&] { MemoryCharge c(budget, bytes); }), kOutOfMemory) << bytes;
    EXPECT_EQ(budget.Charged(), 0u) << bytes;
  }
}

TEST(MemoryBudgetTest, WithoutABudgetEveryRequestIsCharged) {
  MemoryBudget budget;
  MemoryCharge c(budget, std::uint64_t{1} << 50);
  EXPECT_EQ(budget.Charged(), std::uint64_t{1} << 50);
}

TEST(MemoryBudgetTest, BudgetsAreApart) {
  MemoryBudget small(10), large(1000);
  MemoryCharge a(large, 500);
  EXPECT_EQ(Raised([&] { MemoryCharge b(small, 11); }), kOutOfMemory);
  MemoryCharge c(small, 10);
  EXPECT_EQ(small.Charged(), 10u);
  EXPECT_EQ(large.Charged(), 500u);
}

// A loop of two ranges that run at once, one on the calling thread and one
// on the worker: the worker's charges more than the budget has. 203 reaches
// the caller, from the worker thread, and nothing stays charged.
TEST(MemoryBudgetTest, AChargeRefusedOnAWorkerThreadReachesTheCaller) {
  Workers workers(2);
  MemoryBudget budget(100);
  const std::thread::id caller = std::this_thread::get_id();
  Rendezvous both(2);
  std::atomic<int> met{0}, on_worker{0};
  const std::string raised = Raised([&] {
    // The work of 2^30 is worth 4096 shares of kWorkPerThread, so the count of 2 decides: two
    // ranges of one index each.
    workers.For(2, std::size_t{1} << 30, [&](std::size_t, std::size_t) {
      // Each range waits here for the other, so the caller cannot run both and the worker has to
      // take one.
      met += both.Arrive();
      if (std::this_thread::get_id() == caller) return;
      ++on_worker;
      MemoryCharge c(budget, 1000);
    });
  });
  EXPECT_EQ(met.load(), 2) << "the two ranges ran at once";
  EXPECT_EQ(on_worker.load(), 1);
  EXPECT_EQ(raised, kOutOfMemory);
  EXPECT_EQ(budget.Charged(), 0u);
}

// A failed allocation on a worker thread reaches the caller as itself, for
// the top level to report as 203.
TEST(MemoryBudgetTest, AFailedAllocationOnAWorkerThreadReachesTheCaller) {
  Workers workers(2);
  const std::thread::id caller = std::this_thread::get_id();
  Rendezvous both(2);
  std::atomic<int> met{0}, on_worker{0};
  EXPECT_THROW(workers.For(2, std::size_t{1} << 30,
                           [&](std::size_t, std::size_t) {
                             met += both.Arrive();
                             // Only the worker's range goes on to throw, so the exception has to
                             // cross threads to reach EXPECT_THROW.
                             if (std::this_thread::get_id() == caller) return;
                             ++on_worker;
                             throw std::bad_alloc();
                           }),
               std::bad_alloc);
  EXPECT_EQ(met.load(), 2) << "the two ranges ran at once";
  EXPECT_EQ(on_worker.load(), 1);
}

}  // namespace
}  // namespace prox::testing
