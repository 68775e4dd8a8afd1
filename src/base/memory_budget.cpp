#include "base/memory_budget.h"

#include <atomic>
#include <limits>

#include "base/runtime_error.h"

namespace prox {
namespace {

std::atomic<std::uint64_t> budget{std::numeric_limits<std::uint64_t>::max()};
std::atomic<std::uint64_t> charged{0};

// Adds `more` to the total unless that passes the budget.
bool Take(std::uint64_t more) {
  std::uint64_t total = charged.load(std::memory_order_relaxed);
  const std::uint64_t limit = budget.load(std::memory_order_relaxed);
  do {
    if (total > limit || more > limit - total) return false;
  } while (!charged.compare_exchange_weak(total, total + more, std::memory_order_relaxed));
  return true;
}

}  // namespace

void SetMemoryBudget(std::uint64_t bytes) { budget.store(bytes, std::memory_order_relaxed); }

std::uint64_t MemoryBudget() { return budget.load(std::memory_order_relaxed); }

std::uint64_t MemoryCharged() { return charged.load(std::memory_order_relaxed); }

void MemoryCharge::Resize(std::uint64_t bytes) {
  if (bytes > bytes_) {
    if (!Take(bytes - bytes_)) RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
  } else {
    charged.fetch_sub(bytes_ - bytes, std::memory_order_relaxed);
  }
  bytes_ = bytes;
}

}  // namespace prox
