/*
 * A wait goes to the hook pointer when one is set, otherwise to nanosleep.
 */
#include "console/delay.h"

#include <cerrno>
#include <ctime>

namespace prox {
namespace {

DelayHook delay_hook = nullptr;

void SleepFor(unsigned ms) {
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep leaves the unslept time in left, so a retry waits only for the remainder.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

void Delay(unsigned ms) {
  if (delay_hook != nullptr) {
    delay_hook(ms);
  } else {
    SleepFor(ms);
  }
}

DelayHook SetDelayHook(DelayHook hook) {
  const DelayHook previous = delay_hook;
  delay_hook = hook;
  return previous;
}

}  // namespace prox
