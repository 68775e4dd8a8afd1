/*
 * Answers the clock's queries and waits through the POSIX time calls.
 */
#include "system/clock.h"

#include <cerrno>
#include <ctime>

namespace prox {

long SystemClock::UtcOffset(std::time_t when) {
  std::tm local{};
  // A time that cannot be converted counts as UTC, offset 0.
  return localtime_r(&when, &local) != nullptr ? local.tm_gmtoff : 0;
}

std::uint64_t SystemClock::MonotonicMs() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

void SystemClock::Sleep(unsigned ms) {
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep stores the time still to wait in left, so an interrupted wait goes on with the rest
  // instead of starting over.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace prox
