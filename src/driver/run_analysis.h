// The run after start-up: the dialogue, then the missing-data notice or the
// run's steps.
#ifndef PROX_DRIVER_RUN_ANALYSIS_H_
#define PROX_DRIVER_RUN_ANALYSIS_H_

#include "driver/command_line.h"
#include "driver/messages.h"

namespace prox {

class Console;
struct RunEnvironment;
class ListingFile;
class PopUpMessaggi;

// Writes the title and an empty line, reads the parameters (ReadParameters)
// and either shows the missing-data notice in the pop-up box or runs the
// steps (RunSteps) on the files the typed name leads to. Returns the exit
// status (kExitSuccess, or kExitNoEstimate when the data allow no
// estimate); every failure raises the run-time error report, with
// `listing` left for the caller to abandon. A name that names no file
// (NamesAFile) raises 5 with the kNameNamesNoFile notice before anything is
// created. Files are reached through env.Files, and the steps run in env.
//
// The options answer questions of the dialogue, name the listing and ask
// for results files (see driver/command_line.h).
int RunAnalysis(Console& console, PopUpMessaggi& popup, const Messages& messages,
                ListingFile& listing, const RunEnvironment& env, const CommandLine& options = {});

}  // namespace prox

#endif  // PROX_DRIVER_RUN_ANALYSIS_H_
