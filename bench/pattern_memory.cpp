// Measures the memory a distinct response pattern costs in the pattern
// list: PATTERNS random patterns of ITEMS items, one subject each (about
// every one distinct), added to a PatternListBuilder and put in order.
// Prints the resident bytes per pattern once they are added, at the peak of
// Finish, and once the list alone is left.
//
// Build and run from the top of the tree (bash):
//   c++ -O2 -std=c++20 -Isrc -o build/pattern_memory bench/pattern_memory.cpp \
//     src/patterns/{pattern_list,pattern_node}.cpp src/base/{bit_set,text,parallel}.cpp -lpthread
//   build/pattern_memory [PATTERNS [ITEMS]]      (default 10000000 100)
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "base/parallel.h"
#include "patterns/pattern_list.h"

namespace {

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

long PeakBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const long patterns = argc > 1 ? std::atol(argv[1]) : 10000000;
  const std::size_t items = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;
  std::mt19937_64 random(20261222);
  const long before = ResidentBytes();
  prox::PatternListBuilder builder(static_cast<std::size_t>(patterns), items);
  prox::ResponseBits bits(items);
  for (long s = 1; s <= patterns; ++s) {
    bits.BitsClearAll();
    for (std::size_t j = 1; j <= items; ++j) {
      if (random() & 1) bits.BitsSet(j);
    }
    builder.Add(bits, static_cast<std::int32_t>(s));
  }
  const long added = ResidentBytes();
  prox::Workers workers(prox::DefaultThreadLimit());
  const prox::PatternList list = builder.Finish(workers);
  const long left = ResidentBytes();
  const double n = static_cast<double>(patterns);
  std::printf(
      "%zu patterns of %zu items: %.1f bytes each added, %.1f at the peak, %.1f in the list\n",
      list.size(), items, (added - before) / n, (PeakBytes() - before) / n, (left - before) / n);
  return 0;
}
