// Exit codes of the program. A run-time error exits with its error number
// (base/runtime_error.h).
#ifndef PROX_DRIVER_EXIT_STATUS_H_
#define PROX_DRIVER_EXIT_STATUS_H_

namespace prox {

enum ExitStatus : int {
  kExitSuccess = 0,        // a complete run, or the missing-data notice
  kExitNoEstimate = 1,     // the listing is complete but PROX gave no estimate
  kExitPopUpFailed = 3,    // the notice window cannot be made on this screen
  kExitUsage = 64,         // an option of the command line is wrong
  kExitInterrupted = 255,  // Ctrl-C
};

}  // namespace prox

#endif  // PROX_DRIVER_EXIT_STATUS_H_
