// The report of the run-time error a call raises, for tests that look at it
// whole.
#ifndef PROX_SUPPORT_RAISED_H_
#define PROX_SUPPORT_RAISED_H_

#include <string>

#include "base/runtime_error.h"

namespace prox::testing {

// The report a call raises, "" when it raises none.
template <class F>
std::string Raised(F call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.what();
  }
  return "";
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_RAISED_H_
