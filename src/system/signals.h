// Run-time support for the ways a run can be cut short from outside.
//
// Ctrl-C (SIGINT, or byte 3 read by the terminal's line editor) writes "^C"
// and a line end and ends the program with exit code 255. SIGTERM, SIGHUP
// and SIGQUIT end it with the usual signal status. Either way the listing
// hook and the restore hook run first, so the listing is put in place and a
// terminal is never left in raw mode. SIGXFSZ is
// ignored: a file-size limit shows up as a failed write (error 101). SIGPIPE
// is ignored too: when the reader of the console's output goes away, the
// run still reads its data and writes its listing. A data
// file that shrinks while a window of it is mapped for reading (SIGBUS in
// that window) ends the run with run-time error 100, like a failed read.
#ifndef PROX_SYSTEM_SIGNALS_H_
#define PROX_SYSTEM_SIGNALS_H_

#include <cstddef>

namespace prox {

// A function that puts the terminal back; it must be async-signal-safe.
using RestoreHook = void (*)();

// Installs the handlers once, at start-up.
void InstallSignalHandlers();

// Sets the hook run on every way out (signals and exit); nullptr for none.
void SetRestoreHook(RestoreHook hook);
// Sets the hook that puts the listing in place, run first on every way out;
// it must be async-signal-safe too.
void SetListingHook(RestoreHook hook);

// The window of the data file mapped for reading now; size 0 for none.
void SetMappedWindow(const void* begin, std::size_t size);

// What Ctrl-C does: the restore hook, "^C" and a line end on standard output,
// exit code 255. Async-signal-safe.
[[noreturn]] void BreakOut();

}  // namespace prox

#endif  // PROX_SYSTEM_SIGNALS_H_
