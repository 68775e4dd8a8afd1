#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace prox {
namespace {

constexpr std::size_t kDefaultThreads = 8;

std::atomic<std::size_t> thread_limit{0};  // 0: not decided yet

// Set on the pool's own threads, so that a loop inside a range stays there.
thread_local bool on_worker = false;
// Set on a thread whose loops leave the workers to another thread's work
// while that is still running (Alongside).
thread_local const std::atomic<bool>* yielding_to = nullptr;

// The worker threads of the run, started when first wanted and joined at
// exit. One loop at a time: its ranges are handed out one by one, to the
// workers and to the calling thread alike, so that a range no worker takes
// is done by the caller; no more threads take part than the loop was given.
class WorkerPool {
 public:
  static WorkerPool& Get() {
    static WorkerPool pool;
    return pool;
  }

  ~WorkerPool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  // Runs the loop in `ranges` ranges on at most `threads` threads, the
  // caller among them, and returns true, or returns false at once when
  // another loop has the pool.
  bool Run(std::size_t count, std::size_t ranges, std::size_t threads,
           const std::function<void(std::size_t, std::size_t)>& body) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (busy_) return false;
    busy_ = true;
    StartWorkers(threads - 1);
    threads_ = threads;
    taking_ = 1;  // the caller
    body_ = &body;
    count_ = count;
    size_ = (count + ranges - 1) / ranges;
    ranges_ = (count + size_ - 1) / size_;
    next_ = 0;
    pending_ = ranges_;
    errors_.assign(ranges_, nullptr);
    lock.unlock();
    wake_.notify_all();
    lock.lock();
    TakeRanges(lock);
    done_.wait(lock, [this] { return pending_ == 0; });
    busy_ = false;
    body_ = nullptr;
    for (const std::exception_ptr& e : errors_) {
      if (e) std::rethrow_exception(e);
    }
    return true;
  }

 private:
  WorkerPool() = default;

  // Makes the workers at least `wanted`, unless a worker could not be
  // started before.
  void StartWorkers(std::size_t wanted) {
    while (workers_.size() < wanted && !exhausted_) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        exhausted_ = true;  // no more threads to be had: the caller does their ranges
      }
    }
  }

  void Work() {
    on_worker = true;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || (next_ < ranges_ && taking_ < threads_); });
      if (stop_) return;
      ++taking_;
      TakeRanges(lock);
      --taking_;
    }
  }

  // Runs ranges until none is left to take; `lock` is held on entry and on
  // return, not while a range runs.
  void TakeRanges(std::unique_lock<std::mutex>& lock) {
    while (next_ < ranges_) {
      const std::size_t r = next_++;
      const std::size_t begin = r * size_;
      const std::size_t end = std::min(count_, begin + size_);
      const auto* body = body_;
      lock.unlock();
      std::exception_ptr error;
      try {
        (*body)(begin, end);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      errors_[r] = error;
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  bool stop_ = false;
  bool busy_ = false;
  bool exhausted_ = false;
  const std::function<void(std::size_t, std::size_t)>* body_ = nullptr;
  std::size_t threads_ = 0;  // the most threads the loop may have
  std::size_t taking_ = 0;   // the threads taking its ranges
  std::size_t count_ = 0;
  std::size_t size_ = 1;
  std::size_t ranges_ = 0;
  std::size_t next_ = 0;
  std::size_t pending_ = 0;
  std::vector<std::exception_ptr> errors_;
};

// ParallelShares for a loop started on this thread: 1 on a worker, and
// while this thread leaves the workers to another's work.
std::size_t LoopShares(std::size_t count, std::size_t work) {
  const bool stay = on_worker || (yielding_to != nullptr && yielding_to->load());
  return stay ? 1 : ParallelShares(count, work);
}

}  // namespace

std::size_t ThreadLimit() {
  std::size_t limit = thread_limit.load(std::memory_order_relaxed);
  if (limit != 0) return limit;
  // The default, unless SetThreadLimit came first.
  const std::size_t cores =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kDefaultThreads);
  return thread_limit.compare_exchange_strong(limit, cores) ? cores : limit;
}

void SetThreadLimit(std::size_t threads) {
  thread_limit.store(std::clamp<std::size_t>(threads, 1, kMaxThreads), std::memory_order_relaxed);
}

std::size_t ParallelShares(std::size_t count, std::size_t work) {
  const std::size_t shares = std::min(count, work / kWorkPerThread);
  if (shares <= 1) return 1;
  return std::min(shares, ThreadLimit());
}

void ParallelFor(std::size_t count, std::size_t work,
                 const std::function<void(std::size_t, std::size_t)>& body) {
  if (count == 0) return;
  const std::size_t shares = LoopShares(count, work);
  if (shares > 1 && WorkerPool::Get().Run(count, shares, shares, body)) return;
  body(0, count);
}

void ParallelForEach(std::size_t count, std::size_t work,
                     const std::function<void(std::size_t index)>& body) {
  if (count == 0) return;
  const std::size_t shares = LoopShares(count, work);
  const auto each = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) body(i);
  };
  if (shares > 1 && WorkerPool::Get().Run(count, count, shares, each)) return;
  each(0, count);
}

void Alongside(std::size_t work, const std::function<void()>& first,
               const std::function<void()>& second) {
  const bool wanted = !on_worker && ThreadLimit() > 1 && work >= 2 * kWorkPerThread;
  std::atomic<bool> running{wanted};  // second() on a thread of its own, not yet ended
  std::exception_ptr second_error;
  std::thread other;
  if (wanted) {
    try {
      other = std::thread([&] {
        try {
          second();
        } catch (...) {
          second_error = std::current_exception();
        }
        running = false;
      });
    } catch (const std::system_error&) {
      running = false;
    }
  }
  const bool together = other.joinable();
  std::exception_ptr first_error;
  yielding_to = &running;
  try {
    first();
  } catch (...) {
    first_error = std::current_exception();
  }
  yielding_to = nullptr;
  if (together) other.join();
  if (first_error) std::rethrow_exception(first_error);
  if (!together) second();
  if (second_error) std::rethrow_exception(second_error);
}

}  // namespace prox
