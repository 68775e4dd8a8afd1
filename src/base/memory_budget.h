// The run's memory budget: the blocks that grow with the data are charged
// against it before they are taken.
//
// The kernel hands out more address space than there is memory (overcommit)
// and kills the process once the pages it cannot back are touched, so a
// failed allocation is no reliable sign of a lack of memory. The large
// blocks of a run (the rows of terms of the fit, the batches of the tables
// being written, the text of the results files) are charged here instead: a
// charge that would bring the total in force past the budget raises run-time
// error 203 at the site of memory requests, on whichever thread makes it (a
// loop of base/parallel.h hands it on to its caller). The budget is
// unlimited until SetMemoryBudget sets it; the program sets it once at
// start-up from the memory of the machine (system/machine_memory.h).
#ifndef PROX_BASE_MEMORY_BUDGET_H_
#define PROX_BASE_MEMORY_BUDGET_H_

#include <cstdint>

namespace prox {

// The total that the charges in force may reach, in bytes.
void SetMemoryBudget(std::uint64_t bytes);
std::uint64_t MemoryBudget();

// The total of the charges in force.
std::uint64_t MemoryCharged();

// A charge against the budget, given back when it ends. Safe to use from any
// thread; one charge belongs to one thread at a time.
class MemoryCharge {
 public:
  MemoryCharge() = default;
  // Raises 203 when the budget does not allow `bytes` more.
  explicit MemoryCharge(std::uint64_t bytes) { Resize(bytes); }
  ~MemoryCharge() { Resize(0); }
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;

  // Holds `bytes` in place of what the charge held. Raises 203, keeping the
  // old charge, when that needs more than the budget has left; giving back
  // never raises.
  void Resize(std::uint64_t bytes);
  std::uint64_t bytes() const { return bytes_; }

 private:
  std::uint64_t bytes_ = 0;
};

}  // namespace prox

#endif  // PROX_BASE_MEMORY_BUDGET_H_
