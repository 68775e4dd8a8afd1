#include "driver/run_analysis.h"

#include <string>

#include "base/text.h"
#include "console/console.h"
#include "driver/exit_status.h"
#include "driver/read_parameters.h"
#include "driver/run_steps.h"
#include "popup/popup_messaggi.h"
#include "system/host_files.h"

namespace prox {

unsigned LanguageFor(int argc, const char* const* argv) {
  return argc > 1 && UpCase(argv[1]) == "/E" ? 1 : 0;
}

int RunAnalysis(Console& console, PopUpMessaggi& popup, const Messages& messages,
                ListingFile& listing, FileSystem& fs) {
  console.WriteLine(TitleLine);
  console.WriteLine("");
  const RunParameters parameters = ReadParameters(console, messages.RunMessages);
  console.DialogueOver();
  if (ParametersMissing(parameters)) {
    popup.ShowMessage(messages.RunMessages[kMissingData]);
    return kExitSuccess;
  }
  if (!NamesAFile(parameters.TypedFileName)) {
    RaiseRuntimeError(
        kAccessDenied, ErrorSite::kDataFileName,
        std::string(messages.RunMessages[kNameNamesNoFile]) + parameters.DataFileName);
  }
  const RunFiles files{ResolveDataFile(fs, parameters.TypedFileName),
                       ListingPathFor(parameters.TypedFileName, parameters.ListingFileName)};
  return RunSteps(parameters, files, messages, console, listing, fs);
}

}  // namespace prox
