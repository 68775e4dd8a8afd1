// Run-time support for the ways a run can be cut short from outside.
//
// Ctrl-C (SIGINT, or byte 3 read by the terminal's line editor) writes "^C"
// and a line end and ends the program with exit code 255. Every other signal
// whose default action ends a process ends it by the same signal, so its
// exit status names the signal (128 + its number in a shell): SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGSTKFLT, SIGPWR, SIGIO and the real-time signals from SIGRTMIN to
// SIGRTMAX, and the faults SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP
// and SIGSYS. Every one of these ways runs the restore hook first, so a
// terminal is never left in raw mode, and then the listing hook. A signal
// that the program was started with ignored (nohup, a background job) stays
// ignored; the faults are always handled, on a stack of their own so that a
// stack overflow is handled too.
//
// SIGTSTP runs the stop hook and then stops the process by SIGTSTP, as a
// shell expects of a job; SIGCONT, when the process goes on, runs the resume
// hook, which takes the terminal again and draws the screen anew, as
// full-screen programs do. Started ignored, either stays ignored.
//
// SIGXFSZ is ignored: a file-size limit shows up as a failed write (error
// 101). SIGPIPE is ignored too: when the reader of the console's output goes
// away, the run still reads its data and writes its listing. A data file
// that shrinks while a window of it is mapped for reading (SIGBUS in that
// window, on any thread, on several at once) ends the run with run-time
// error 100, like a failed read.
#ifndef PROX_SYSTEM_SIGNALS_H_
#define PROX_SYSTEM_SIGNALS_H_

#include <cstddef>

namespace prox {

// A function run on the way out, possibly from a signal handler: it must be
// async-signal-safe.
using ExitHook = void (*)();

// Installs the handlers once, at start-up.
void InstallSignalHandlers();

// Sets the hook that puts the terminal back, run on every way out: the
// signals above, Ctrl-C, the read error of the mapped window, and exit().
// nullptr for none.
void SetRestoreHook(ExitHook hook);

// Sets the hook that puts the listing in place, run after the restore hook
// on the ways out that end the program at once: the signals above, Ctrl-C
// and the read error of the mapped window (not exit(): an orderly end puts
// the listing in place itself). nullptr for none.
void SetListingHook(ExitHook hook);

// Sets the hook that removes the hidden names of the new files being
// written, run after the listing hook on the same ways out. nullptr for none.
void SetNewFilesHook(ExitHook hook);

// The descriptor the console writes to, where the ways out that end the
// program at once write their last line ("^C", the read error's report):
// standard output unless a results file goes there. Standard output until
// set.
void SetConsoleDescriptor(int fd);

// Sets the hooks run around a stop: `stop` before the process stops
// (SIGTSTP), `resume` once it goes on (SIGCONT). Both run in a signal
// handler: they must be async-signal-safe. nullptr for none.
void SetStopHooks(ExitHook stop, ExitHook resume);

// The window of the data file mapped for reading now; size 0 for none.
void SetMappedWindow(const void* begin, std::size_t size);

// What Ctrl-C does: the restore and listing hooks, "^C" and a line end on
// standard output, exit code 255. Async-signal-safe.
[[noreturn]] void BreakOut();

}  // namespace prox

#endif  // PROX_SYSTEM_SIGNALS_H_
