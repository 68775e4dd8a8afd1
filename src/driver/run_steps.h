// The steps of a run once its parameters are known, in their fixed order:
// the listing created with its title lines, ReadResponses, the screening
// report, EstimateProx, ComputeFit, WriteResults (or the no-estimate notice
// in their place), the listing closed, the final console lines.
//
// The program runs them after the dialogue (RunAnalysis); the analysis
// fuzz target runs them on files in memory.
#ifndef PROX_DRIVER_RUN_STEPS_H_
#define PROX_DRIVER_RUN_STEPS_H_

#include <optional>
#include <string>

#include "driver/messages.h"
#include "driver/run_parameters.h"
#include "estimate/polytomous_screening.h"
#include "patterns/table_options.h"

namespace prox {

class Console;
class ListingFile;
struct RunEnvironment;

// The host paths of the run's files.
struct RunFiles {
  std::string DataFilePath;  // the data file to open
  std::string ListingPath;   // where the listing is created
  // The listing was named by an option: a FIFO there is written, not
  // replaced as one at the listing's own default name is.
  bool ListingNamed = false;
  // The results files asked for, as given.
  std::optional<std::string> ItemTablePath;
  std::optional<std::string> PersonTablePath;
  std::optional<std::string> SummaryPath;
  std::optional<std::string> ReportPath;         // the HTML report
  std::optional<std::string> CategoryTablePath;  // of a run on ordered categories
  std::optional<std::string> DifTablePath;       // of a run with groups
};

// What the options ask of the run besides the listing. A run without
// options (Extended false) writes the listing alone and shows no warnings.
struct RunOptions {
  bool Extended = false;  // some option was given: the warnings go to the console too
  prox::Language Language = prox::Language::kItalian;
  bool Cml = false;  // the results files hold the CML estimates, not PROX's
  // How the data file is read (driver/data_input.h); the classic reader's
  // records of a code and the answers by default.
  TableOptions Data = {};
  // The model given (--model); unset: by the answers (driver/run_polytomous.h).
  std::optional<RaschModel> Model = std::nullopt;
  bool ProxNamed = false;  // --method prox was given
};

// Returns kExitSuccess, or kExitNoEstimate when the data allow no estimate
// (the listing is complete, with the notice in place of the tables, and the
// notice is on the console too). Every failure raises the run-time error
// report, with `listing` left open for the caller to abandon. The listing
// never replaces the data file: when both paths name one file that the
// listing would replace (not a device or FIFO written in place), raises 5
// with the kListingIsDataFile notice before anything is created, and again
// before the listing is put in place. The data file and the listing are reached
// through env.Files; the steps run on env.Threads, charge env.Memory, and
// the report is dated by env.Time.
// REQUIRES: !ParametersMissing(parameters); `listing` is not open.
//
// With results files asked for, each is looked at first
// (system/output_target.h): a name that names no file, a folder that does
// not exist, a folder as the name, no right to write, a FIFO without a
// reader or a descriptor that is not open raises (3 for the missing
// folder, 5 otherwise) at a site of its own (kOutputNamesNoFile ...) with a
// notice naming the file and what is wrong, before anything is read or
// created. None of the run's files that are replaced may be another (the
// same path, or the same existing file): raises 5 with a notice naming the
// two before anything is created; a device, FIFO or descriptor written in
// place may be named more than once. The results files are written, whole
// or not at all, after the listing is closed; the warnings on the data go to
// the console (when options were given) before the "Listing => " line.
// With options.Cml, the files hold the CML estimates; when CML gives none,
// its reason goes to the console before that line and the run returns
// kExitNoEstimate, the listing unchanged.
//
// A table (ReadsATable(options.Data)) is read before anything is created,
// so that its data errors (kDataError) leave no file behind. A complete
// one then runs the steps above on its pattern set, with the listing and
// the results files that the same answers in the classic format give; one
// with missing answers goes to RunTableWithMissingAnswers, which writes the
// results files and no listing (driver/run_missing_answers.h). A table of
// ordered categories (ModelOfRun, driver/run_polytomous.h) goes to
// RunPolytomous, complete or not, which writes the results files and no
// listing; with the model chosen by its answers, --method prox raises
// kDataError (kModelOfAnswers) before anything is created. The category
// table is for such a run alone: asked for in a run of right and wrong
// answers, it raises kDataError (kModelOfAnswers) before anything is
// created. For the classic format with options, the shape of the data
// file's lines is checked first (patterns/classic_lines.h). A table read
// with --group (its GroupNames) has its groups analysed before any of the
// three (RunGroups, driver/run_groups.h): the console's line on the
// subjects without a group, the DIF table when asked for, and the groups in
// the summary; the listing is the same as without the option.
int RunSteps(const RunParameters& parameters, const RunFiles& files, const Messages& messages,
             Console& console, ListingFile& listing, const RunEnvironment& env,
             const RunOptions& options = {});

}  // namespace prox

#endif  // PROX_DRIVER_RUN_STEPS_H_
