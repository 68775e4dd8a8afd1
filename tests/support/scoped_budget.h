// A smaller machine for one test: the memory budget set for the life of the
// object, and the one before put back after it.
#ifndef PROX_SUPPORT_SCOPED_BUDGET_H_
#define PROX_SUPPORT_SCOPED_BUDGET_H_

#include <cstdint>

#include "base/memory_budget.h"

namespace prox::testing {

class ScopedMemoryBudget {
 public:
  explicit ScopedMemoryBudget(std::uint64_t bytes) : before_(MemoryBudget()) {
    SetMemoryBudget(bytes);
  }
  ~ScopedMemoryBudget() { SetMemoryBudget(before_); }
  ScopedMemoryBudget(const ScopedMemoryBudget&) = delete;
  ScopedMemoryBudget& operator=(const ScopedMemoryBudget&) = delete;

 private:
  std::uint64_t before_;
};

}  // namespace prox::testing

#endif  // PROX_SUPPORT_SCOPED_BUDGET_H_
