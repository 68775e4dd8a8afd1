/*
 * Checks both paths of a wait, through a recording hook and through the real sleep, each test
 * putting the former hook back.
 */
#include "console/delay.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

std::vector<unsigned> waits;
void RecordWait(unsigned ms) { waits.push_back(ms); }

TEST(DelayTest, TheHookTakesTheWaitsAndGivesThemBack) {
  waits.clear();
  const DelayHook before = SetDelayHook(RecordWait);
  Delay(10);
  Delay(2000);
  EXPECT_EQ(waits, (std::vector<unsigned>{10, 2000}));
  EXPECT_EQ(SetDelayHook(before), RecordWait) << "the hook set is the one given back";
}

TEST(DelayTest, WithoutAHookTheWaitIsReal) {
  const DelayHook before = SetDelayHook(nullptr);
  // A steady clock is not moved by changes of the system time, so the measured wait cannot come
  // out short.
  const auto start = std::chrono::steady_clock::now();
  Delay(30);
  const auto waited = std::chrono::steady_clock::now() - start;
  SetDelayHook(before);
  EXPECT_GE(waited, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace prox
