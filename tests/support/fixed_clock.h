// A clock that stands still unless the test moves it, and whose waits are
// recorded instead of slept, for runs whose report must carry a known date
// and tests that watch the notice box's waits.
#ifndef PROX_SUPPORT_FIXED_CLOCK_H_
#define PROX_SUPPORT_FIXED_CLOCK_H_

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "system/clock.h"

namespace prox::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::time_t now = 0, long utc_offset = 0)
      : now_(now), utc_offset_(utc_offset) {}
  std::time_t Now() override { return now_; }
  long UtcOffset(std::time_t) override { return utc_offset_; }
  // Moves only with Sleep and Advance.
  std::uint64_t MonotonicMs() override { return ms_; }
  // Records the wait, moves the clock on, then calls on_sleep when set.
  void Sleep(unsigned ms) override {
    waits.push_back(ms);
    ms_ += ms;
    if (on_sleep) on_sleep(ms);
  }
  void Advance(std::uint64_t ms) { ms_ += ms; }

  std::vector<unsigned> waits;
  std::function<void(unsigned ms)> on_sleep;

 private:
  std::time_t now_;
  long utc_offset_;
  std::uint64_t ms_ = 0;
};

}  // namespace prox::testing

#endif  // PROX_SUPPORT_FIXED_CLOCK_H_
