// The run of a table of ordered categories (a rating scale, items scored
// for partial credit), which the classic analysis and its listing cannot
// take: the one place such a run goes.
#ifndef PROX_DRIVER_RUN_POLYTOMOUS_H_
#define PROX_DRIVER_RUN_POLYTOMOUS_H_

#include <string>

#include "driver/messages.h"
#include "driver/results_targets.h"
#include "driver/run_parameters.h"
#include "driver/run_steps.h"
#include "estimate/dif_groups.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"

namespace prox {

class Console;
struct RunEnvironment;

// The model a run on `table` fits: options.Model when given; otherwise
// the partial credit model when some answer is above 1, and the Rasch
// model (right and wrong) when none is.
RaschModel ModelOfRun(const ResponseTable& table, const RunOptions& options);

// "rasch", "rsm" or "pcm": the model's name in --model and the summary.
const char* ModelName(RaschModel model);

// The data error (kDataError, ErrorSite::kCategoryGap) of a value no
// subject gave between values given, in `language`: it names the item (by
// its name), the value and the values around it, and what to do.
[[noreturn]] void RaiseCategoryGap(const CategoryGap& gap, const ResponseTable& table,
                                   Language language);

// Analyses `table` by `model` (REQUIRES: not kRasch) into the results
// files asked for, whose targets were found, and writes no listing. With
// the model chosen by the answers (no options.Model), the console says so
// first. The table is screened (ScreenPolytomous): a value no subject gave
// between values given raises RaiseCategoryGap's error before any file is
// created. Then the categories are estimated by conditional maximum
// likelihood (EstimatePolytomousCml), every measure computed from them
// when there are estimates, and the files written whole: the item, person
// and category tables, the summary and the report. The console then shows
// why there is no estimate, when there is none, and one line that says
// why no listing was written and what was. Returns kExitSuccess, or
// kExitNoEstimate when CML gives no estimate (the files are written with
// the counts alone). With `dif` (--group), the summary has the groups'
// analysis.
int RunPolytomous(const ResponseTable& table, RaschModel model, const RunParameters& parameters,
                  const RunFiles& files, Console& console, const RunEnvironment& env,
                  const RunOptions& options, ResultsTargets& targets,
                  const DifAnalysis* dif = nullptr);

}  // namespace prox

#endif  // PROX_DRIVER_RUN_POLYTOMOUS_H_
