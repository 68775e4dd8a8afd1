// A machine without the memory a run needs: the run ends with run-time error
// 203 and the whole blocks of its listing, never killed.
#include <string>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

// The sanitizers reserve terabytes of address space for their shadow memory,
// which a limit on it forbids: their builds cannot run under one.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PROX_SHADOW_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PROX_SHADOW_MEMORY 1
#endif
#ifdef PROX_SHADOW_MEMORY
constexpr bool kShadowMemory = true;
#else
constexpr bool kShadowMemory = false;
#endif

// 40 subjects on 3200 items, right and wrong by a fixed rule, none all right
// or all wrong.
std::string WideData() {
  std::string data;
  for (int s = 1; s <= 40; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 3200; ++j) data += (s * 7 + j * 13) % 41 < s ? " 1" : " 0";
    data += "\n";
  }
  return data;
}

// Under a limit on the address space (the shell's ulimit -v, in kB) the
// memory budget is the limit. CML's four 3200 x 3200 matrices (328 MB) pass
// it at 300 MB, once the listing is complete; at 150 MB the listing itself
// may not be finished. Either way: 203, a listing that is complete or cut
// back to whole blocks of what a run with room writes, and no summary.
TEST(MemoryLimitsTest, ARunWithoutRoomEndsWith203) {
  if (kShadowMemory) GTEST_SKIP() << "a sanitizer build cannot run under ulimit -v";
  ScratchDir dir;
  dir.Write("largo.dat", WideData());
  const std::string answers = Answers("40", "3200", "largo.dat");
  ASSERT_EQ(RunProgram(dir, {"/E"}, answers).exit_code, 0);
  const std::string complete = dir.Read("LARGO.LIS");
  ASSERT_GT(complete.size(), 60'000'000u);
  for (const char* limit : {"300000", "150000"}) {
    const ProgramResult r = RunProgram(dir, {"/E", "--method", "cml", "--summary", "s.json"},
                                       answers, std::string("ulimit -v ") + limit);
    EXPECT_EQ(r.exit_code, 203) << limit << " kB\n" << r.out;
    EXPECT_NE(r.out.find("Runtime error 203 at 0003:0010."), std::string::npos) << limit << " kB\n"
                                                                                << r.out;
    const std::string kept = dir.Read("LARGO.LIS");
    EXPECT_TRUE(kept == complete || kept.size() % 128 == 0) << limit << " kB: " << kept.size();
    EXPECT_TRUE(complete.compare(0, kept.size(), kept) == 0) << limit << " kB";
    EXPECT_FALSE(dir.Exists("s.json")) << limit << " kB";
  }
}

}  // namespace
}  // namespace prox::testing
