// The run of a table with missing answers, which the classic analysis and
// its listing cannot take: the one place such a run goes.
#ifndef PROX_DRIVER_RUN_MISSING_ANSWERS_H_
#define PROX_DRIVER_RUN_MISSING_ANSWERS_H_

#include "driver/run_parameters.h"
#include "driver/run_steps.h"
#include "patterns/response_table.h"

namespace prox {

class Console;
struct RunEnvironment;

// Analyses `table` (REQUIRES: !table.Complete()) into the results files
// asked for. Nothing is created yet: raises kDataError (kTableRead) with a
// notice that says so, in the run's language.
int RunTableWithMissingAnswers(const ResponseTable& table, const RunParameters& parameters,
                               const RunFiles& files, Console& console, const RunEnvironment& env,
                               const RunOptions& options);

}  // namespace prox

#endif  // PROX_DRIVER_RUN_MISSING_ANSWERS_H_
