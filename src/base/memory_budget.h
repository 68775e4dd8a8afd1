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
// loop of base/parallel.h hands it on to its caller). The driver makes one
// budget for the run from the memory of the machine
// (system/machine_memory.h) and hands it to the steps that charge it.
#ifndef PROX_BASE_MEMORY_BUDGET_H_
#define PROX_BASE_MEMORY_BUDGET_H_

#include <atomic>
#include <cstdint>
#include <limits>

namespace prox {

class MemoryBudget {
 public:
  static constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

  // A budget of `bytes` that the charges in force may reach, none charged.
  explicit MemoryBudget(std::uint64_t bytes = kUnlimited) : bytes_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  std::uint64_t Bytes() const { return bytes_; }
  // The total of the charges in force.
  std::uint64_t Charged() const { return charged_.load(std::memory_order_relaxed); }

 private:
  friend class MemoryCharge;

  // Adds `more` to the total unless that passes the budget.
  bool Take(std::uint64_t more);
  void Give(std::uint64_t less) { charged_.fetch_sub(less, std::memory_order_relaxed); }

  const std::uint64_t bytes_;
  std::atomic<std::uint64_t> charged_{0};
};

// A charge against a budget, given back when it ends. Safe to use from any
// thread; one charge belongs to one thread at a time.
// REQUIRES: the budget outlives the charge.
class MemoryCharge {
 public:
  explicit MemoryCharge(MemoryBudget& budget) : budget_(&budget) {}
  // Raises 203 when the budget does not allow `bytes` more.
  MemoryCharge(MemoryBudget& budget, std::uint64_t bytes) : budget_(&budget) { Resize(bytes); }
  ~MemoryCharge() { Resize(0); }
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;

  // Holds `bytes` in place of what the charge held. Raises 203, keeping the
  // old charge, when that needs more than the budget has left; giving back
  // never raises.
  void Resize(std::uint64_t bytes);
  std::uint64_t bytes() const { return bytes_; }

 private:
  MemoryBudget* budget_;
  std::uint64_t bytes_ = 0;
};

}  // namespace prox

#endif  // PROX_BASE_MEMORY_BUDGET_H_
