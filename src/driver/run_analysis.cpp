/*
 * Turns the answers of the dialogue and the command line into the paths and options of a run, then
 * hands them to RunSteps. Checks run from cheap to costly: missing parameters end the run first,
 * then a name that can name no file raises, and only after both is the file system asked about the
 * data file. Two forms of each name travel side by side, the host's bytes for opening files and
 * code page 437 for display.
 */
#include "driver/run_analysis.h"

#include "base/cp437.h"
#include "console/console.h"
#include "driver/data_input.h"
#include "driver/exit_status.h"
#include "driver/read_parameters.h"
#include "driver/run_environment.h"
#include "driver/run_steps.h"
#include "popup/popup_messaggi.h"
#include "system/file_system.h"
#include "system/host_files.h"

namespace prox {

int RunAnalysis(Console& console, PopUpMessaggi& popup, const Messages& messages,
                ListingFile& listing, const RunEnvironment& env, const CommandLine& options) {
  FileSystem& fs = env.Files;
  console.WriteLine(TitleLine);
  console.WriteLine("");
  // Worked out once and used twice, so the dialogue and the steps go by the same data format.
  const TableOptions data = DataOptionsOf(options);
  RunParameters parameters =
      ReadParameters(console, messages.RunMessages,
                     {.Subjects = options.Subjects,
                      .Items = options.Items,
                      .Data = options.Data,
                      .CountsFromFile = data.Format != DataFormat::kClassic});
  console.DialogueOver();
  // Comes before NamesAFile, so an empty name ends with the notice and kExitSuccess instead of an
  // access error.
  if (ParametersMissing(parameters)) {
    popup.ShowMessage(messages.RunMessages[kMissingData]);
    return kExitSuccess;
  }
  if (!NamesAFile(parameters.TypedFileName)) {
    RaiseRuntimeError(
        kAccessDenied, ErrorSite::kDataFileName,
        std::string(messages.RunMessages[kNameNamesNoFile]) + parameters.DataFileName);
  }
  RunFiles files;
  files.DataFilePath = ResolveDataFile(fs, parameters.TypedFileName);
  if (options.Listing) {
    // A listing named on the command line is taken as given, and shown so.
    files.ListingPath = *options.Listing;
    // Tells the steps that the path was given by the user and not derived from the data file's
    // name.
    files.ListingNamed = true;
    parameters.ListingFileName = Utf8ToCp437(*options.Listing);
  } else {
    // Beside the data file; in the current directory when the data file is
    // not a regular file (a device, a FIFO, a folder), whose folder is no
    // place for it.
    FileStatus data;
    // A Stat that fails also counts as beside, so data.Type is read only after a successful call.
    const bool beside = fs.Stat(files.DataFilePath, &data) != 0 || data.Type == FileType::kRegular;
    files.ListingPath =
        ListingPathFor(beside ? std::string_view(parameters.TypedFileName) : std::string_view(),
                       parameters.ListingFileName);
    // Keeps the displayed name in step with the path, which was built without a folder:
    // "C:\TMP\DATI.LIS" becomes "DATI.LIS", and a name without a separator stays whole.
    if (!beside) {
      const std::size_t cut = parameters.ListingFileName.find_last_of("\\/");
      if (cut != std::string::npos) parameters.ListingFileName.erase(0, cut + 1);
    }
  }
  files.ItemTablePath = options.ItemTable;
  files.PersonTablePath = options.PersonTable;
  files.SummaryPath = options.Summary;
  files.ReportPath = options.Report;
  files.CategoryTablePath = options.CategoryTable;
  files.DifTablePath = options.DifTable;
  // With no method named, Cml and ProxNamed are both false, which lets the steps tell the default
  // from a PROX asked for by name.
  return RunSteps(parameters, files, messages, console, listing, env,
                  {.Extended = ChangesTheRun(options),
                   .Language = options.Language,
                   .Cml = options.Method == "cml",
                   .Data = data,
                   .Model = ModelOption(options),
                   .ProxNamed = options.Method == "prox"});
}

}  // namespace prox
