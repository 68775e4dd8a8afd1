/*
 * Narrows a buffer to its whole pages and passes them to madvise.
 */
#include "system/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace prox {

void AdviseHugePages(void* begin, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  // The start is rounded up and the end down: with 4096-byte pages, 100 to 9000 becomes 4096 to
  // 8192.
  const std::uintptr_t first = (from + page - 1) / page * page;
  const std::uintptr_t last = (from + bytes) / page * page;
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // advice only
  }
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace prox
