// The steps of a run once its parameters are known, in their fixed order:
// the listing created with its title lines, ReadResponses, the screening
// report, EstimateProx, ComputeFit, WriteResults (or the no-estimate notice
// in their place), the listing closed, the final console lines.
//
// The program runs them after the dialogue (RunAnalysis); the analysis
// fuzz target runs them on files in memory.
#ifndef PROX_DRIVER_RUN_STEPS_H_
#define PROX_DRIVER_RUN_STEPS_H_

#include <string>

#include "driver/messages.h"
#include "driver/run_parameters.h"

namespace prox {

class Console;
class FileSystem;
class ListingFile;

// The host paths of the run's two files.
struct RunFiles {
  std::string DataFilePath;  // the data file to open
  std::string ListingPath;   // where the listing is created
};

// Returns kExitSuccess, or kExitNoEstimate when the data allow no estimate
// (the listing is complete, with the notice in place of the tables, and the
// notice is on the console too). Every failure raises the run-time error
// report, with `listing` left open for the caller to abandon. The listing
// is never the data file: when both paths name one file, raises 5 with the
// kListingIsDataFile notice before anything is created, and again before
// the listing is put in place. Both files are reached through fs.
// REQUIRES: !ParametersMissing(parameters); `listing` is not open.
int RunSteps(const RunParameters& parameters, const RunFiles& files, const Messages& messages,
             Console& console, ListingFile& listing, FileSystem& fs);

}  // namespace prox

#endif  // PROX_DRIVER_RUN_STEPS_H_
