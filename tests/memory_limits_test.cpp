// A machine without the memory a run needs: the run ends with run-time error
// 203 and the whole blocks of its listing, never killed.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "program_harness.h"
#include "support/sanitizer_build.h"

namespace prox::testing {
namespace {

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

// 20000 subjects on 1000 items, each answer right with a chance that
// grows with the subject's ability and falls with the item's difficulty,
// from a fixed seed: a data file large enough to be read and analysed on
// eight threads.
std::string ManyData() {
  std::string data;
  data.reserve(20000 * 2010);
  std::uint64_t state = 20261226;
  for (int s = 1; s <= 20000; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 1000; ++j) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const int draw = static_cast<int>((state >> 33) % 1000);
      data += draw < 100 + (s % 800) - (j % 600) / 2 + 150 ? " 1" : " 0";
    }
    data += "\n";
  }
  return data;
}

// Under a limit on the address space a run ends with 0 or 203, and once it
// succeeds, every larger limit succeeds too: what the run reserves (thread
// stacks, heaps) depends on its work, never on the room the limit leaves.
TEST(MemoryLimitsTest, ALargerLimitNeverFailsWhereASmallerOneSucceeded) {
  if (kShadowMemory) GTEST_SKIP() << "a sanitizer build cannot run under ulimit -v";
  ScratchDir dir;
  dir.Write("many.dat", ManyData());
  const std::string answers = Answers("20000", "1000", "many.dat");
  std::string first_success;
  for (const char* limit : {"40000", "60000", "80000", "100000", "120000", "150000", "200000",
                            "300000", "400000", "600000", "1000000"}) {
    const ProgramResult r =
        RunProgram(dir, {"/E", "--threads", "8"}, answers, std::string("ulimit -v ") + limit);
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 203)
        << limit << " kB: exit code " << r.exit_code << "\n"
        << r.out;
    if (r.exit_code == 0 && first_success.empty()) first_success = limit;
    if (!first_success.empty()) {
      EXPECT_EQ(r.exit_code, 0) << limit << " kB, after a success at " << first_success << " kB\n"
                                << r.out;
    }
  }
  EXPECT_FALSE(first_success.empty()) << "no run succeeded";
}

}  // namespace
}  // namespace prox::testing
