#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/runtime_error.h"

namespace prox {
namespace {

constexpr std::size_t kDefaultThreads = 8;

}  // namespace

// The worker threads, started when first wanted and joined at the end.
// One loop at a time: its ranges are handed out one by one, to the workers
// and to the calling thread alike, so that a range no worker takes is done
// by the caller; no more threads take part than the loop was given.
class Workers::Pool {
 public:
  explicit Pool(MissingThread missing) : missing_(missing) {}
  ~Pool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  // Runs the loop in `ranges` ranges on at most `threads` threads, the
  // caller among them, and returns true, or returns false at once when
  // another loop has the pool or the calling thread leaves it to another's
  // work (Alongside).
  bool Run(std::size_t count, std::size_t ranges, std::size_t threads,
           const std::function<void(std::size_t, std::size_t)>& body) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (busy_ || Yielding(std::this_thread::get_id())) return false;
    if (!StartWorkers(threads - 1)) {
      lock.unlock();
      RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
    }
    busy_ = true;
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

  // Whether the calling thread is one of the workers.
  bool OnWorker() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(workers_.begin(), workers_.end(),
                       [self](const std::thread& t) { return t.get_id() == self; });
  }

  // The loops of `thread` stay on it from now until Resume(thread).
  void Yield(std::thread::id thread) {
    const std::lock_guard<std::mutex> lock(mutex_);
    yielding_.push_back(thread);
  }

  void Resume(std::thread::id thread) {
    const std::lock_guard<std::mutex> lock(mutex_);
    yielding_.erase(std::find(yielding_.begin(), yielding_.end(), thread));
  }

  std::size_t Started() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return workers_.size();
  }

 private:
  bool Yielding(std::thread::id thread) const {
    return std::find(yielding_.begin(), yielding_.end(), thread) != yielding_.end();
  }

  // Makes the workers at least `wanted`, unless a worker could not be
  // started before. False when one cannot be started and a missing thread
  // is out of memory.
  bool StartWorkers(std::size_t wanted) {
    while (workers_.size() < wanted && !exhausted_) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        if (missing_ == MissingThread::kOutOfMemory) return false;
        exhausted_ = true;  // no more threads to be had: the caller does their ranges
      }
    }
    return true;
  }

  void Work() {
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

  const MissingThread missing_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  std::vector<std::thread::id> yielding_;  // threads whose loops stay on them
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

std::size_t DefaultThreadLimit() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kDefaultThreads);
}

Workers::Workers(std::size_t threads, MissingThread missing)
    : limit_(std::clamp<std::size_t>(threads, 1, kMaxThreads)),
      missing_(missing),
      pool_(std::make_unique<Pool>(missing)) {}

Workers::~Workers() = default;

std::size_t Workers::Shares(std::size_t count, std::size_t work) const {
  const std::size_t shares = std::min(count, work / kWorkPerThread);
  if (shares <= 1) return 1;
  return std::min(shares, limit_);
}

void Workers::For(std::size_t count, std::size_t work,
                  const std::function<void(std::size_t, std::size_t)>& body) {
  if (count == 0) return;
  const std::size_t shares = Shares(count, work);
  if (shares > 1 && pool_->Run(count, shares, shares, body)) return;
  body(0, count);
}

void Workers::ForEach(std::size_t count, std::size_t work,
                      const std::function<void(std::size_t index)>& body) {
  if (count == 0) return;
  const std::size_t shares = Shares(count, work);
  const auto each = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) body(i);
  };
  if (shares > 1 && pool_->Run(count, count, shares, each)) return;
  each(0, count);
}

void Workers::Alongside(std::size_t work, const std::function<void()>& first,
                        const std::function<void()>& second) {
  const bool wanted = limit_ > 1 && work >= 2 * kWorkPerThread && !pool_->OnWorker();
  const std::thread::id caller = std::this_thread::get_id();
  std::exception_ptr second_error;
  std::thread other;
  if (wanted) {
    pool_->Yield(caller);  // until second() has ended
    try {
      other = std::thread([&] {
        try {
          second();
        } catch (...) {
          second_error = std::current_exception();
        }
        pool_->Resume(caller);
      });
    } catch (const std::system_error&) {
      pool_->Resume(caller);
      if (missing_ == MissingThread::kOutOfMemory) {
        RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
      }
    }
  }
  const bool together = other.joinable();
  std::exception_ptr first_error;
  try {
    first();
  } catch (...) {
    first_error = std::current_exception();
  }
  if (together) other.join();
  if (first_error) std::rethrow_exception(first_error);
  if (!together) second();
  if (second_error) std::rethrow_exception(second_error);
}

std::size_t Workers::Started() const { return pool_->Started(); }

}  // namespace prox
