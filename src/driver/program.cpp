#include "driver/program.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <optional>
#include <unistd.h>

#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run.h"
#include "driver/run_analysis.h"
#include "popup/popup_messaggi.h"
#include "console/plain_console.h"
#include "base/runtime_error.h"
#include "system/signals.h"
#include "system/standard_streams.h"
#include "console/terminal.h"
#include "console/terminal_console.h"
#include "base/text.h"

namespace prox {
namespace {

// The screen taken when a terminal does not tell its size.
constexpr TerminalSize kDefaultSize = {80, 25};

int Report(Run& run, const RuntimeError& error) {
  run.Listing.Abandon();
  if (!error.notice().empty()) run.console.WriteLine(error.notice());
  run.console.WriteLine(FormatRuntimeError(error.number(), error.site()));
  return error.number();
}

// The console decided once: a drawn screen when standard output is a
// terminal, plain lines otherwise. The session, when there is one, holds the
// terminal for the run.
std::unique_ptr<Console> OpenConsole(std::optional<TerminalSession>& session) {
  if (!::isatty(STDOUT_FILENO)) return std::make_unique<PlainConsole>(STDIN_FILENO, STDOUT_FILENO);
  const bool keyboard = ::isatty(STDIN_FILENO);
  session.emplace(STDIN_FILENO, keyboard, STDOUT_FILENO);
  const TerminalSize size = TerminalSizeOf(STDOUT_FILENO).value_or(kDefaultSize);
  const bool colour = TerminalHasColours(std::getenv("NO_COLOR"), std::getenv("TERM"));
  return std::make_unique<TerminalConsole>(STDIN_FILENO, STDOUT_FILENO, size, colour,
                                           session->raw());
}

}  // namespace

int ProgramMain(int argc, const char* const* argv) {
  OpenClosedStandardStreams();
  InstallSignalHandlers();
  std::optional<TerminalSession> session;
  const std::unique_ptr<Console> console = OpenConsole(session);
  PopUpMessaggi popup(*console);
  if (popup.status() != kToolkitOk) {
    console->WriteLine("Errore: PopUpMessaggi: " + NumToStr(popup.status()));
    return kExitPopUpFailed;
  }
  Run run(*console, &popup);
  try {
    console->ClearScreen();
    SetLanguage(run, LanguageFor(argc, argv));
    return RunAnalysis(run);
  } catch (const RuntimeError& error) {
    return Report(run, error);
  } catch (const std::bad_alloc&) {
    return Report(run, RuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory));
  } catch (const std::length_error&) {  // a block larger than memory can be
    return Report(run, RuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory));
  }
}

}  // namespace prox
