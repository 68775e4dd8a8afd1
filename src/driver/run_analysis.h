// The run sequence: the dialogue, the listing and the analysis steps in
// their fixed order.
#ifndef PROX_DRIVER_RUN_ANALYSIS_H_
#define PROX_DRIVER_RUN_ANALYSIS_H_

namespace prox {

struct Run;

// The whole run after start-up. Returns the exit status (kExitSuccess, or
// kExitNoEstimate when the data allow no estimate); every failure raises the
// run-time error report. REQUIRES: run.popup is set.
int RunAnalysis(Run& run);

// The language code for the command line: 1 (English) when the first
// argument, upper-cased, is "/E"; 0 (Italian) otherwise.
unsigned LanguageFor(int argc, const char* const* argv);

}  // namespace prox

#endif  // PROX_DRIVER_RUN_ANALYSIS_H_
