// Clock: the time of day, behind a seam so that a test can fix it.
#ifndef PROX_SYSTEM_CLOCK_H_
#define PROX_SYSTEM_CLOCK_H_

#include <ctime>

namespace prox {

class Clock {
 public:
  virtual ~Clock() = default;
  // The time now, in seconds since the epoch.
  virtual std::time_t Now() = 0;
};

// The system's clock.
class SystemClock final : public Clock {
 public:
  std::time_t Now() override { return std::time(nullptr); }
};

}  // namespace prox

#endif  // PROX_SYSTEM_CLOCK_H_
