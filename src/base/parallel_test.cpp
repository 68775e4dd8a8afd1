#include "base/parallel.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "support/rendezvous.h"
#include "support/sanitizer_build.h"

namespace prox {
namespace {

constexpr std::size_t kLots = 100 * kWorkPerThread;

TEST(ParallelForTest, CoversEveryIndexOnce) {
  Workers workers(8);
  for (std::size_t count : {0u, 1u, 7u, 100u, 1000u, 12345u}) {
    for (std::size_t work : {std::size_t{0}, kWorkPerThread, 3 * kWorkPerThread, kLots}) {
      std::vector<std::atomic<int>> hits(count);
      workers.For(count, work, [&](std::size_t begin, std::size_t end) {
        EXPECT_LT(begin, end);
        for (std::size_t i = begin; i < end; ++i) ++hits[i];
      });
      std::size_t wrong = 0;
      for (const auto& h : hits) wrong += h != 1;
      EXPECT_EQ(wrong, 0u) << "count " << count << " work " << work;
    }
  }
}

// One share per kWorkPerThread of work, at most one per iteration and at
// most the limit; a loop is cut into exactly that many ranges.
TEST(ParallelForTest, SharesFollowTheWorkNotTheCount) {
  struct Case {
    std::size_t count, work, shares;
  };
  const Case cases[] = {
      {1000000, 0, 1},
      {1000000, kWorkPerThread, 1},
      {1000000, 2 * kWorkPerThread - 1, 1},
      {1000000, 2 * kWorkPerThread, 2},
      {1000000, 5 * kWorkPerThread + 7, 5},
      {1, kLots, 1},
      {3, kLots, 3},
      {1000000, kLots, 8},
  };
  Workers workers(8);
  for (const Case& c : cases) {
    EXPECT_EQ(workers.Shares(c.count, c.work), c.shares)
        << "count " << c.count << " work " << c.work;
    std::atomic<std::size_t> ranges{0};
    workers.For(c.count, c.work, [&](std::size_t, std::size_t) { ++ranges; });
    EXPECT_EQ(ranges.load(), c.shares) << "count " << c.count << " work " << c.work;
  }
}

TEST(ParallelForTest, LittleWorkStaysOnTheCallingThread) {
  Workers workers(8);
  const std::thread::id caller = std::this_thread::get_id();
  int calls = 0;
  workers.For(1000000, kWorkPerThread, [&](std::size_t begin, std::size_t end) {
    ++calls;
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, 1000000u);
    EXPECT_EQ(std::this_thread::get_id(), caller);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(workers.Started(), 0u) << "no thread started for a loop that wants none";
}

// Each loop's four ranges run at once on four threads (they wait for each
// other), and the three besides the caller are the same workers every time,
// started by the first loop.
TEST(ParallelForTest, TheWorkersAreTheSameFromLoopToLoop) {
  Workers workers(4);
  EXPECT_EQ(workers.Started(), 0u);
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex m;
  std::set<std::thread::id> ids;
  for (int loop = 0; loop < 50; ++loop) {
    testing::Rendezvous all_four(4);
    std::atomic<int> met{0};
    workers.For(4, kLots, [&](std::size_t, std::size_t) {
      {
        const std::lock_guard<std::mutex> lock(m);
        ids.insert(std::this_thread::get_id());
      }
      met += all_four.Arrive();
    });
    ASSERT_EQ(met.load(), 4) << "loop " << loop << ": the ranges did not run at once";
    EXPECT_EQ(workers.Started(), 3u) << "loop " << loop;
  }
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids.count(caller), 1u);
}

// The limit bounds both the ranges a loop is cut into and the threads
// that run them, for any limit set, in any order.
TEST(ParallelForTest, TheThreadLimitBoundsEveryLoop) {
  struct Case {
    std::size_t set, limit;
  };
  const Case cases[] = {{3, 3}, {1, 1}, {64, 64}, {2, 2}, {0, 1}, {1000, kMaxThreads}, {8, 8}};
  for (const Case& c : cases) {
    Workers workers(c.set);
    EXPECT_EQ(workers.Limit(), c.limit) << "set " << c.set;
    EXPECT_EQ(workers.Shares(1000000, 1000 * kWorkPerThread), c.limit) << "set " << c.set;
    std::mutex m;
    std::set<std::thread::id> ids;
    std::size_t ranges = 0;
    workers.For(960, 1000 * kWorkPerThread, [&](std::size_t, std::size_t) {
      const std::lock_guard<std::mutex> lock(m);
      ids.insert(std::this_thread::get_id());
      ++ranges;
    });
    EXPECT_EQ(ranges, c.limit) << "set " << c.set;
    EXPECT_LE(ids.size(), c.limit) << "set " << c.set;
    // Each index its own range, on no more threads.
    ids.clear();
    std::vector<int> hits(960, 0);
    workers.ForEach(960, 1000 * kWorkPerThread, [&](std::size_t i) {
      const std::lock_guard<std::mutex> lock(m);
      ids.insert(std::this_thread::get_id());
      ++hits[i];
    });
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 960) << "set " << c.set;
    EXPECT_LE(ids.size(), c.limit) << "set " << c.set;
    EXPECT_EQ(workers.Started(), c.limit - 1) << "set " << c.set;
  }
}

// A slow index holds up only itself: the other threads take the rest.
TEST(ParallelForTest, EachIndexGoesToTheNextThreadFree) {
  Workers workers(4);
  std::atomic<bool> slow_started{false}, others_done{false};
  std::atomic<int> done{0};
  std::thread::id slow_thread;
  std::mutex m;
  std::set<std::thread::id> others;
  workers.ForEach(64, 64 * kWorkPerThread, [&](std::size_t i) {
    if (i == 0) {
      slow_thread = std::this_thread::get_id();
      slow_started = true;
      // Until all the rest is done; a bound, should the rest wait behind it.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!others_done && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::yield();
      }
    } else {
      while (!slow_started) std::this_thread::yield();
      {
        const std::lock_guard<std::mutex> lock(m);
        others.insert(std::this_thread::get_id());
      }
      if (++done == 63) others_done = true;
    }
  });
  EXPECT_EQ(done.load(), 63);
  EXPECT_EQ(others.count(slow_thread), 0u);
  EXPECT_LE(others.size(), 3u);
}

TEST(ParallelForTest, ALoopInsideALoopRunsWhole) {
  Workers workers(8);
  std::vector<std::atomic<int>> hits(64 * 100);
  workers.For(64, kLots, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      workers.For(100, kLots, [&](std::size_t b, std::size_t e) {
        for (std::size_t k = b; k < e; ++k) ++hits[i * 100 + k];
      });
    }
  });
  std::size_t wrong = 0;
  for (const auto& h : hits) wrong += h != 1;
  EXPECT_EQ(wrong, 0u);
}

TEST(ParallelForTest, LoopsFromSeveralThreadsAllFinish) {
  Workers workers(8);
  std::vector<std::atomic<int>> hits(4 * 1000);
  std::vector<std::thread> callers;
  for (std::size_t t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int loop = 0; loop < 20; ++loop) {
        workers.For(1000, kLots, [&](std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) ++hits[t * 1000 + i];
        });
      }
    });
  }
  for (std::thread& c : callers) c.join();
  std::size_t wrong = 0;
  for (const auto& h : hits) wrong += h != 20;
  EXPECT_EQ(wrong, 0u);
}

TEST(ParallelForTest, AnExceptionReachesTheCaller) {
  Workers workers(8);
  for (std::size_t work : {std::size_t{0}, kLots}) {
    EXPECT_THROW(workers.For(1000, work,
                             [](std::size_t begin, std::size_t end) {
                               if (begin <= 999 && 999 < end) throw std::runtime_error("last");
                             }),
                 std::runtime_error)
        << "work " << work;
  }
  // The pool still serves loops after one has failed.
  std::atomic<int> calls{0};
  workers.For(8, kLots, [&](std::size_t, std::size_t) { ++calls; });
  EXPECT_GE(calls.load(), 1);
}

// Alongside: together when the work is worth it and there are threads, one
// after the other otherwise; either way the outcome of the two in turn.
TEST(AlongsideTest, TheOutcomeIsThatOfOneAfterTheOther) {
  struct Case {
    bool first_throws, second_throws;
    const char* error;  // what reaches the caller, or "" for nothing
    bool second_runs_in_turn;
  };
  const Case cases[] = {
      {false, false, "", true},
      {true, false, "first", false},
      {false, true, "second", true},
      {true, true, "first", false},
  };
  for (std::size_t threads : {1, 4}) {
    Workers workers(threads);
    for (std::size_t work : {std::size_t{0}, kLots}) {
      const bool together = threads > 1 && work == kLots;
      for (const Case& c : cases) {
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id first_on, second_on;
        std::atomic<bool> second_ran{false};
        std::string error;
        try {
          workers.Alongside(
              work,
              [&] {
                first_on = std::this_thread::get_id();
                if (c.first_throws) throw std::runtime_error("first");
              },
              [&] {
                second_on = std::this_thread::get_id();
                second_ran = true;
                if (c.second_throws) throw std::runtime_error("second");
              });
        } catch (const std::runtime_error& e) {
          error = e.what();
        }
        const std::string where = "threads " + std::to_string(threads) + " work " +
                                  std::to_string(work) + " first throws " +
                                  std::to_string(c.first_throws) + " second throws " +
                                  std::to_string(c.second_throws);
        EXPECT_EQ(error, c.error) << where;
        EXPECT_EQ(first_on, caller) << where;
        EXPECT_EQ(second_ran.load(), together || c.second_runs_in_turn) << where;
        if (second_ran) {
          EXPECT_EQ(second_on != caller, together) << where;
        }
      }
    }
  }
}

// While the second runs, the first's loops stay on the calling thread and
// the second's have the workers.
TEST(AlongsideTest, TheSecondsLoopsHaveTheWorkers) {
  Workers workers(4);
  std::atomic<bool> second_looped{false}, first_looped{false};
  std::atomic<int> first_ranges{0}, second_ranges{0};
  workers.Alongside(
      kLots,
      [&] {
        while (!second_looped) std::this_thread::yield();
        workers.For(64, kLots, [&](std::size_t, std::size_t) { ++first_ranges; });
        first_looped = true;
      },
      [&] {
        workers.For(64, kLots, [&](std::size_t, std::size_t) { ++second_ranges; });
        second_looped = true;
        while (!first_looped) std::this_thread::yield();
      });
  EXPECT_EQ(first_ranges.load(), 1);
  EXPECT_GT(second_ranges.load(), 1);
  // Afterwards the caller's loops have the workers again.
  std::atomic<int> ranges{0};
  workers.For(64, kLots, [&](std::size_t, std::size_t) { ++ranges; });
  EXPECT_GT(ranges.load(), 1);
}

// The address space this process has mapped, from /proc/self/statm; 0 when
// it cannot be read.
std::uint64_t MappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? std::uint64_t{pages} * 4096 : 0;
}

// Runs `body` with the address space limited to what is mapped now and a
// little more, too little for a thread's stack; the limit is put back
// before returning. False when the limit cannot be set.
template <typename Body>
bool WithoutRoomForAThread(Body body) {
  rlimit before{};
  if (::getrlimit(RLIMIT_AS, &before) != 0) return false;
  const std::uint64_t mapped = MappedBytes();
  if (mapped == 0) return false;
  rlimit low = before;
  low.rlim_cur = static_cast<rlim_t>(mapped + (std::uint64_t{256} << 10));
  if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur < low.rlim_cur) return false;
  if (::setrlimit(RLIMIT_AS, &low) != 0) return false;
  body();
  ::setrlimit(RLIMIT_AS, &before);
  return true;
}

// A thread's stack of at least 1 MB, which the limit above has no room for.
bool StacksAreLarge() {
  pthread_attr_t attr;
  if (::pthread_getattr_default_np(&attr) != 0) return false;
  std::size_t size = 0;
  ::pthread_attr_getstacksize(&attr, &size);
  ::pthread_attr_destroy(&attr);
  return size >= (std::size_t{1} << 20);
}

// The exit code of a loop of 1000 indices on 8 threads run without room for
// a thread: the error number raised, 0 when the loop covered every index,
// 1 when it did not, 2 when the limit could not be set. Ends the process.
[[noreturn]] void ExitWithLoopOutcome(MissingThread missing) {
  Workers workers(8, missing);
  std::atomic<std::size_t> covered{0};
  int code = 2;
  WithoutRoomForAThread([&] {
    try {
      workers.For(1000, kLots, [&](std::size_t begin, std::size_t end) { covered += end - begin; });
      code = covered.load() == 1000 && workers.Started() == 0 ? 0 : 1;
    } catch (const RuntimeError& e) {
      code = covered.load() == 0 ? e.number() : 1;
    }
  });
  std::_Exit(code);
}

// The same for Alongside: the error number, 0 when both ran, 1 otherwise.
[[noreturn]] void ExitWithAlongsideOutcome(MissingThread missing) {
  Workers workers(4, missing);
  int ran = 0, code = 2;
  WithoutRoomForAThread([&] {
    try {
      workers.Alongside(
          kLots, [&] { ++ran; }, [&] { ++ran; });
      code = ran == 2 ? 0 : 1;
    } catch (const RuntimeError& e) {
      code = ran == 0 ? e.number() : 1;
    }
  });
  std::_Exit(code);
}

// A thread that cannot be started: by default the loop runs without it; a
// pool that counts it as a lack of memory raises 203 before any range runs.
// Each case runs in a process of its own, whose C library has no stacks of
// earlier threads kept for reuse.
TEST(MissingThreadTest, ARefusedThreadIsRunWithoutOrOutOfMemory) {
  if (testing::kShadowMemory) GTEST_SKIP() << "a sanitizer build cannot run under a limit";
  if (!StacksAreLarge()) GTEST_SKIP() << "thread stacks too small to be refused";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithLoopOutcome(MissingThread::kRunWithout), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ExitWithLoopOutcome(MissingThread::kOutOfMemory),
              ::testing::ExitedWithCode(kOutOfMemory), "");
  EXPECT_EXIT(ExitWithAlongsideOutcome(MissingThread::kRunWithout), ::testing::ExitedWithCode(0),
              "");
  EXPECT_EXIT(ExitWithAlongsideOutcome(MissingThread::kOutOfMemory),
              ::testing::ExitedWithCode(kOutOfMemory), "");
}

}  // namespace
}  // namespace prox
