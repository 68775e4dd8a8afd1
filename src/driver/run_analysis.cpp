#include "driver/run_analysis.h"

#include <string_view>

#include "driver/exit_status.h"
#include "system/host_files.h"
#include "system/posix_file_system.h"
#include "driver/read_parameters.h"
#include "driver/run.h"
#include "estimate/allocate_workspace.h"
#include "estimate/compute_fit.h"
#include "estimate/estimate_prox.h"
#include "patterns/read_responses.h"
#include "popup/popup_messaggi.h"
#include "report/write_results.h"
#include "console/console.h"
#include "base/text.h"

namespace prox {
namespace {

// Before the listing is created: it must never be the data file itself.
void CheckListingIsNotDataFile(FileSystem& fs, Run& run) {
  if (SameFile(fs, run.ListingPath, run.DataFilePath)) {
    RaiseRuntimeError(kAccessDenied, ErrorSite::kListingIsDataFile,
                      std::string(run.RunMessages[kListingIsDataFile]) + run.ListingFileName);
  }
}

}  // namespace

unsigned LanguageFor(int argc, const char* const* argv) {
  return argc > 1 && UpCase(argv[1]) == "/E" ? 1 : 0;
}

int RunAnalysis(Run& run) {
  run.console.WriteLine(TitleLine);
  run.console.WriteLine("");
  ReadParameters(run);
  run.console.DialogueOver();
  if (run.SubjectCount == 0 || run.ItemCount == 0 || run.DataFileName.empty()) {
    run.popup->ShowMessage(run.RunMessages[kMissingData]);
    return kExitSuccess;
  }
  static PosixFileSystem fs;
  run.DataFilePath = ResolveDataFile(fs, run.TypedFileName);
  run.ListingPath = ListingPathFor(run.TypedFileName, run.ListingFileName);
  CheckListingIsNotDataFile(fs, run);

  run.Listing.Create(fs, run.ListingPath, run.DataFilePath);
  run.Listing.WriteLine(TitleLine);
  run.Listing.WriteLine();
  AllocateWorkspace(run);
  ReadResponses(run);
  EstimateProx(run);
  ComputeFit(run);
  WriteResults(run);
  FreeWorkspace(run);
  run.Listing.Close();

  if (run.NoEstimate != 0) run.console.WriteLine(run.RunMessages[run.NoEstimate]);
  run.console.WriteLine("Listing => " + run.ListingFileName);
  return run.NoEstimate != 0 ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
