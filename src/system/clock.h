// Clock: the time of day, a clock that never goes back, and waits, behind a
// seam so that a test can fix the time and watch the waits instead of
// sleeping them.
#ifndef PROX_SYSTEM_CLOCK_H_
#define PROX_SYSTEM_CLOCK_H_

#include <cstdint>
#include <ctime>

namespace prox {

class Clock {
 public:
  virtual ~Clock() = default;
  // The time now, in seconds since the epoch.
  virtual std::time_t Now() = 0;
  // How far the local time is ahead of UTC at `when`, in seconds (negative
  // west of Greenwich), by the host's time zone rules.
  virtual long UtcOffset(std::time_t when) = 0;
  // Milliseconds since some fixed moment; never smaller than an earlier reading.
  virtual std::uint64_t MonotonicMs() = 0;
  // Waits ms milliseconds, going on after a signal that interrupts the wait.
  virtual void Sleep(unsigned ms) = 0;
};

// The system's clocks (the time of day and CLOCK_MONOTONIC) and nanosleep.
class SystemClock final : public Clock {
 public:
  std::time_t Now() override { return std::time(nullptr); }
  long UtcOffset(std::time_t when) override;
  std::uint64_t MonotonicMs() override;
  void Sleep(unsigned ms) override;
};

}  // namespace prox

#endif  // PROX_SYSTEM_CLOCK_H_
