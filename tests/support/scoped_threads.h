// Another thread limit for one test: ThreadLimit() set for the life of the
// object, and the one before put back after it.
#ifndef PROX_SUPPORT_SCOPED_THREADS_H_
#define PROX_SUPPORT_SCOPED_THREADS_H_

#include <cstddef>

#include "base/parallel.h"

namespace prox::testing {

class ScopedThreadLimit {
 public:
  explicit ScopedThreadLimit(std::size_t threads) : before_(ThreadLimit()) {
    SetThreadLimit(threads);
  }
  ~ScopedThreadLimit() { SetThreadLimit(before_); }
  ScopedThreadLimit(const ScopedThreadLimit&) = delete;
  ScopedThreadLimit& operator=(const ScopedThreadLimit&) = delete;

 private:
  std::size_t before_;
};

}  // namespace prox::testing

#endif  // PROX_SUPPORT_SCOPED_THREADS_H_
