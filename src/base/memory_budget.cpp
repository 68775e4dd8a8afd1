/*
 * Charges and gives back bytes through one atomic total, raised only by compare-exchange, so that
 * charges made at once cannot together pass the budget.
 */
#include "base/memory_budget.h"

#include "base/runtime_error.h"

namespace prox {

bool MemoryBudget::Take(std::uint64_t more) {
  std::uint64_t total = charged_.load(std::memory_order_relaxed);
  do {
    // Subtracting keeps the check from overflowing, as total + more could.
    if (total > bytes_ || more > bytes_ - total) return false;
  } while (!charged_.compare_exchange_weak(total, total + more, std::memory_order_relaxed));
  return true;
}

void MemoryCharge::Resize(std::uint64_t bytes) {
  if (bytes > bytes_) {
    if (!budget_->Take(bytes - bytes_)) RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
  } else {
    budget_->Give(bytes_ - bytes);
  }
  bytes_ = bytes;
}

}  // namespace prox
