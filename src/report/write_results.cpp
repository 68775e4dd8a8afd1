#include "report/write_results.h"

#include "driver/run.h"

namespace prox {

void WriteResults(Run&) {}

}  // namespace prox
