#include "driver/program.h"

#include <new>
#include <unistd.h>

#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run.h"
#include "driver/run_analysis.h"
#include "popup/popup_messaggi.h"
#include "toolkit/plain_console.h"
#include "toolkit/runtime_error.h"
#include "toolkit/signals.h"

namespace prox {
namespace {

int Report(Run& run, const RuntimeError& error) {
  run.Listing.Abandon();
  if (!error.notice().empty()) run.console.WriteLine(error.notice());
  run.console.WriteLine(FormatRuntimeError(error.number(), error.site()));
  return error.number();
}

}  // namespace

int ProgramMain(int argc, const char* const* argv) {
  InstallSignalHandlers();
  PlainConsole console(STDIN_FILENO, STDOUT_FILENO);
  PopUpMessaggi popup(console);
  Run run(console, &popup);
  try {
    console.ClearScreen();
    SetLanguage(run, LanguageFor(argc, argv));
    return RunAnalysis(run);
  } catch (const RuntimeError& error) {
    return Report(run, error);
  } catch (const std::bad_alloc&) {
    return Report(run, RuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory));
  }
}

}  // namespace prox
