/*
 * Checks the parser on fixed texts, and MachineMemory against the real limits of the test process.
 * The last test changes the process's own soft data limit, so it must restore it before it ends.
 */
#include "system/machine_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(MachineMemoryTest, ParsesTheLimitsOfAControlGroup) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> limit;
  } cases[] = {
      {"max\n", std::nullopt},
      {"1073741824\n", 1073741824},
      {"4096", 4096},
      {"", std::nullopt},
      {"12x\n", std::nullopt},
      {"-5\n", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemoryLimit(c.text), c.limit) << "[" << c.text << "]";
}

TEST(MachineMemoryTest, IsAtMostThePhysicalMemory) {
  const std::uint64_t physical = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                 static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  EXPECT_GT(MachineMemory(), 0u);
  EXPECT_LE(MachineMemory(), physical);
}

// A limit on the data segment, lowered for the test and put back.
TEST(MachineMemoryTest, FollowsTheLimitOnData) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_DATA, &before), 0);
  // Half of what there is: far above what the test process uses.
  const rlim_t lower = static_cast<rlim_t>(MachineMemory() / 2 / 4096 * 4096);
  if (lower < (rlim_t{1} << 30)) GTEST_SKIP() << "too little memory to lower the limit safely";
  // A soft limit may not exceed the hard one, so setrlimit would fail here.
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < lower) GTEST_SKIP();
  rlimit limit = before;
  limit.rlim_cur = lower;
  ASSERT_EQ(::setrlimit(RLIMIT_DATA, &limit), 0);
  // Read before the limit is put back, and compared only after, so a failed expectation does not
  // leave it lowered.
  const std::uint64_t memory = MachineMemory();
  ::setrlimit(RLIMIT_DATA, &before);
  // Equality holds because lower is at most half of the least bound found before, so no other
  // bound can be smaller.
  EXPECT_EQ(memory, lower);
}

}  // namespace
}  // namespace prox
