// A clock that stands still, for runs whose report must carry a known date.
#ifndef PROX_SUPPORT_FIXED_CLOCK_H_
#define PROX_SUPPORT_FIXED_CLOCK_H_

#include <ctime>

#include "system/clock.h"

namespace prox::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::time_t now) : now_(now) {}
  std::time_t Now() override { return now_; }

 private:
  std::time_t now_;
};

}  // namespace prox::testing

#endif  // PROX_SUPPORT_FIXED_CLOCK_H_
