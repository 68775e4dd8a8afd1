// How much memory a run can have: the least of the machine's physical
// memory, the process's limits on its address space and its data
// (RLIMIT_AS, RLIMIT_DATA), and the memory limit of its control group (the
// memory.max of cgroup v2, where it is mounted at /sys/fs/cgroup). This is
// the memory budget of the run (base/memory_budget.h).
#ifndef PROX_SYSTEM_MACHINE_MEMORY_H_
#define PROX_SYSTEM_MACHINE_MEMORY_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace prox {

// The memory the run can have, in bytes; at least one page.
std::uint64_t MachineMemory();

// Whether the process runs under a limit on its address space or on its
// data (ulimit -v, ulimit -d). Under one, what fits depends on the address
// space that is reserved, not only on the memory that is used.
bool AddressSpaceLimited();

// Makes every thread allocate from the one heap of the process. The C
// library otherwise gives each thread that allocates at the same time as
// another an arena of its own, reserving 64 MB of address space for each
// when there is room for it and sharing an older one when there is not; so
// under a limit on the address space a larger limit would leave room for
// more arenas and could fail where a smaller one succeeded. Called before
// the threads of the run start. Does nothing where the C library has no
// such arenas.
void AllocateFromOneHeap();

// A limit as memory.max writes it: a number of bytes, or "max" for none
// (nullopt, as for anything else).
std::optional<std::uint64_t> ParseMemoryLimit(std::string_view text);

}  // namespace prox

#endif  // PROX_SYSTEM_MACHINE_MEMORY_H_
