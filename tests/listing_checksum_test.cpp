// The listing of a mid-sized seeded run is fixed to the bit by its checksum,
// whatever the threads and the order in which they finish. The data are
// large enough that the parallel parts of the run (fit, tables, pattern
// lines) all split.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

// Rasch data from a fixed 64-bit linear congruential generator: abilities
// near N(0, 1) (a sum of twelve uniforms), difficulties over -2 .. 2.
std::string SeededData(int subjects, int items) {
  std::uint64_t state = 20261222;
  auto uniform = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  std::string data;
  for (int s = 1; s <= subjects; ++s) {
    double beta = -6;
    for (int k = 0; k < 12; ++k) beta += uniform();
    data += std::to_string(s);
    for (int j = 0; j < items; ++j) {
      const double delta = -2.0 + 4.0 * j / (items - 1);
      data += uniform() < 1 / (1 + std::exp(delta - beta)) ? " 1" : " 0";
    }
    data += '\n';
  }
  return data;
}

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037u;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211u;
  return h;
}

TEST(ListingChecksumTest, SeededRunIsUnchanged) {
  ScratchDir dir;
  dir.Write("seeded.dat", SeededData(12000, 40));
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("12000", "40", "seeded.dat"));
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string listing = dir.Read("SEEDED.LIS");
  EXPECT_EQ(Fnv1a(listing), 17876366386824375235u) << "size " << listing.size();
}

}  // namespace
}  // namespace prox::testing
