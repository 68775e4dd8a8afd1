// A meeting of threads for tests of the worker pool: each range of a loop
// that arrives waits until `count` have arrived, so that a loop of `count`
// ranges runs them on `count` threads at once, or it gives up after a bound
// and says so. A pool that runs the ranges one after the other, on fewer
// threads, makes Arrive() return false instead of hanging.
#ifndef PROX_SUPPORT_RENDEZVOUS_H_
#define PROX_SUPPORT_RENDEZVOUS_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace prox::testing {

class Rendezvous {
 public:
  explicit Rendezvous(int count) : count_(count) {}

  // True when all `count` arrived before the bound.
  bool Arrive() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (++arrived_ >= count_) all_.notify_all();
    return all_.wait_for(lock, std::chrono::seconds(10), [this] { return arrived_ >= count_; });
  }

 private:
  const int count_;
  int arrived_ = 0;
  std::mutex mutex_;
  std::condition_variable all_;
};

}  // namespace prox::testing

#endif  // PROX_SUPPORT_RENDEZVOUS_H_
