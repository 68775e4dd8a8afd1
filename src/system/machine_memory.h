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

// A limit as memory.max writes it: a number of bytes, or "max" for none
// (nullopt, as for anything else).
std::optional<std::uint64_t> ParseMemoryLimit(std::string_view text);

}  // namespace prox

#endif  // PROX_SYSTEM_MACHINE_MEMORY_H_
