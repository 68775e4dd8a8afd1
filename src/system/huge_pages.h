// Advice to the kernel on large arrays about to be written: back them with
// huge pages (2 MB on x86-64) where it can, so that their first write takes
// a fault for every huge page instead of one for every 4 kB page. With
// transparent huge pages in the "madvise" mode (the common default) memory
// gets them only when asked so. Nothing changes but the time of the first
// write; a system that cannot take the advice ignores it.
#ifndef PROX_SYSTEM_HUGE_PAGES_H_
#define PROX_SYSTEM_HUGE_PAGES_H_

#include <cstddef>

namespace prox {

// Advises huge pages for the whole pages of [begin, begin + bytes).
void AdviseHugePages(void* begin, std::size_t bytes);

}  // namespace prox

#endif  // PROX_SYSTEM_HUGE_PAGES_H_
