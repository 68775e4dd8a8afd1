#include "driver/program.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "base/text.h"
#include "console/plain_console.h"
#include "console/progress_line.h"
#include "console/terminal.h"
#include "console/terminal_console.h"
#include "driver/command_line.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run_analysis.h"
#include "driver/run_environment.h"
#include "popup/popup_messaggi.h"
#include "system/clock.h"
#include "system/listing_file.h"
#include "system/machine_memory.h"
#include "system/output_target.h"
#include "system/posix_file_system.h"
#include "system/signals.h"
#include "system/standard_streams.h"
#include "system/write_all.h"
#include "texts/catalogue.h"

namespace prox {
namespace {

// The screen taken when a terminal does not tell its size.
constexpr TerminalSize kDefaultSize = {80, 25};

int Report(Console& console, ListingFile& listing, const RuntimeError& error) {
  // A write of the listing refused on its writer thread came before the error.
  try {
    listing.Settle();
  } catch (const RuntimeError& first) {
    return Report(console, listing, first);
  }
  listing.Abandon();
  // A notice is one line; the names and tokens in it are shown as characters.
  if (!error.notice().empty()) console.WriteLineOfCharacters(error.notice());
  console.WriteLine(FormatRuntimeError(error.number(), error.site()));
  return error.number();
}

// The console decided once, on `out`: a drawn screen when it is a
// terminal, plain lines otherwise. The session, when there is one, holds the
// terminal for the run.
std::unique_ptr<Console> OpenConsole(std::optional<TerminalSession>& session, int out) {
  if (!::isatty(out)) return std::make_unique<PlainConsole>(STDIN_FILENO, out);
  const bool keyboard = ::isatty(STDIN_FILENO);
  session.emplace(STDIN_FILENO, keyboard, out);
  const TerminalSize size = TerminalSizeOf(out).value_or(kDefaultSize);
  const bool colour = TerminalHasColours(std::getenv("NO_COLOR"), std::getenv("TERM"));
  return std::make_unique<TerminalConsole>(STDIN_FILENO, out, size, colour, session->raw());
}

// Where the console's transcript goes: standard error when the listing or
// a results file is written to standard output, so that the data can be
// piped on; standard output otherwise.
int ConsoleOutput(const CommandLine& options) {
  for (const std::optional<std::string>* name :
       {&options.Listing, &options.ItemTable, &options.PersonTable, &options.Summary,
        &options.Report}) {
    if (*name && NamedDescriptor(**name) == STDOUT_FILENO) return STDERR_FILENO;
  }
  return STDOUT_FILENO;
}

// With options that change the run, a run whose standard error is a
// terminal shows the progress of its long stages there; nothing otherwise.
std::unique_ptr<ProgressMeter> MeterFor(const CommandLine& options, Clock& clock) {
  if (!ChangesTheRun(options) || !::isatty(STDERR_FILENO)) return std::make_unique<NoProgress>();
  return std::make_unique<ProgressLine>(
      CatalogueOf(options.Language).Progress,
      [](const std::string& bytes) { WriteAll(STDERR_FILENO, bytes); }, clock);
}

}  // namespace

int ProgramMain(int argc, const char* const* argv) {
  OpenClosedStandardStreams();
  // The command line is settled before anything is shown, read or created.
  const CommandLine options = ParseCommandLine(argc, argv);
  if (options.Error) {
    WriteAll(STDERR_FILENO, UsageErrorText(*options.Error, options.Language));
    return kExitUsage;
  }
  if (options.Help) {
    WriteAll(STDOUT_FILENO, HelpText(options.Language));
    return kExitSuccess;
  }
  if (options.Version) {
    WriteAll(STDOUT_FILENO, std::string(TitleLine) + "\n");
    return kExitSuccess;
  }
  // Under a limit on the address space the run's layout of memory depends
  // on its work alone, so that a larger limit never fails where a smaller
  // one succeeded.
  const bool limited = AddressSpaceLimited();
  if (limited) AllocateFromOneHeap();
  Workers workers(options.Threads ? std::stoul(*options.Threads) : DefaultThreadLimit(),
                  limited ? MissingThread::kOutOfMemory : MissingThread::kRunWithout);
  InstallSignalHandlers();
  MemoryBudget memory(MachineMemory());
  SystemClock clock;
  std::optional<TerminalSession> session;
  SetConsoleDescriptor(ConsoleOutput(options));
  const std::unique_ptr<Console> terminal = OpenConsole(session, ConsoleOutput(options));
  const std::unique_ptr<ProgressMeter> meter = MeterFor(options, clock);
  ErasingConsole shown(*terminal, *meter);
  Console* const console = &shown;
  PopUpMessaggi popup(*console, clock);
  if (popup.status() != kToolkitOk) {
    console->WriteLine("Errore: PopUpMessaggi: " + NumToStr(popup.status()));
    return kExitPopUpFailed;
  }
  Messages messages;
  PosixFileSystem fs;  // before the listing, which is put in place through it
  const RunEnvironment env{fs, workers, memory, clock, *meter};
  ListingFile listing;
  try {
    console->ClearScreen();
    SetLanguage(messages, options.Language);
    return RunAnalysis(*console, popup, messages, listing, env, options);
  } catch (const RuntimeError& error) {
    return Report(*console, listing, error);
  } catch (const std::bad_alloc&) {
    return Report(*console, listing, RuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory));
  } catch (const std::length_error&) {  // a block larger than memory can be
    return Report(*console, listing, RuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory));
  }
}

}  // namespace prox
