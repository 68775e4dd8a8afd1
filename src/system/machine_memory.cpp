/*
 * Finds the memory a run can have by asking for several bounds and taking the least. Each helper
 * turns "unlimited" and "could not be read" alike into kNoLimit, the largest value, so a bound
 * that is missing drops out of the minimum.
 */
#include "system/machine_memory.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace prox {
namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::uint64_t PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return kNoLimit;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

std::uint64_t Limit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t GroupLimit() {
  const int fd = ::open("/sys/fs/cgroup/memory.max", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoLimit;
  // The largest 64-bit number has 20 digits, so any limit fits with its newline.
  char text[32];
  const long n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n <= 0) return kNoLimit;
  return ParseMemoryLimit(std::string_view(text, static_cast<std::size_t>(n))).value_or(kNoLimit);
}

}  // namespace

std::optional<std::uint64_t> ParseMemoryLimit(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::uint64_t bytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // The number must fill the whole text: "12x" stops at the x and gives nullopt, as does a value
  // past 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return bytes;
}

bool AddressSpaceLimited() {
  return Limit(RLIMIT_AS) != kNoLimit || Limit(RLIMIT_DATA) != kNoLimit;
}

void AllocateFromOneHeap() {
#if defined(__GLIBC__)
  ::mallopt(M_ARENA_MAX, 1);
#endif
}

std::uint64_t MachineMemory() {
  const std::uint64_t least =
      std::min({PhysicalMemory(), Limit(RLIMIT_AS), Limit(RLIMIT_DATA), GroupLimit()});
  const long page = ::sysconf(_SC_PAGESIZE);
  // A limit of 0, or one below a page, is raised to one page; 4096 stands in when the page size is
  // unknown.
  return std::max<std::uint64_t>(least, page > 0 ? static_cast<std::uint64_t>(page) : 4096);
}

}  // namespace prox
