#include "driver/run_missing_answers.h"

#include <string>

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {

int RunTableWithMissingAnswers(const ResponseTable& table, const RunParameters& /*parameters*/,
                               const RunFiles& /*files*/, Console& /*console*/,
                               const RunEnvironment& /*env*/, const RunOptions& options) {
  RaiseRuntimeError(kDataError, ErrorSite::kTableRead,
                    Utf8ToCp437(FillIn(CatalogueOf(options.Language).DataErrors.MissingAnswers,
                                       {std::to_string(table.MissingCount)})));
}

}  // namespace prox
