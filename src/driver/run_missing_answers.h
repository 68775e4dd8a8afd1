// The run of a table with missing answers, which the classic analysis and
// its listing cannot take: the one place such a run goes.
#ifndef PROX_DRIVER_RUN_MISSING_ANSWERS_H_
#define PROX_DRIVER_RUN_MISSING_ANSWERS_H_

#include "driver/messages.h"
#include "driver/results_targets.h"
#include "driver/run_parameters.h"
#include "driver/run_steps.h"
#include "estimate/dif_groups.h"
#include "patterns/response_table.h"

namespace prox {

class Console;
struct RunEnvironment;

// Analyses `table` (REQUIRES: !table.Complete()) into the results files
// asked for, whose targets were found, and writes no listing: the table is
// screened (ScreenTable), the difficulties estimated by PROX for incomplete
// data or, with options.Cml, by conditional maximum likelihood over each
// subject's own items, every measure computed from them, and the files
// written whole. The console then shows why there is no estimate, when
// there is none, and one line that says why no listing was written and
// what was. Returns kExitSuccess, or kExitNoEstimate when the method gives
// no estimate (the files are written without measures). With `dif`
// (--group), the summary has the groups' analysis.
int RunTableWithMissingAnswers(const ResponseTable& table, const RunParameters& parameters,
                               const RunFiles& files, const Messages& messages, Console& console,
                               const RunEnvironment& env, const RunOptions& options,
                               ResultsTargets& targets, const DifAnalysis* dif = nullptr);

}  // namespace prox

#endif  // PROX_DRIVER_RUN_MISSING_ANSWERS_H_
