#include "system/signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/runtime_error.h"

namespace prox {
namespace {

// Signals sent from outside that end the run by themselves, besides the
// real-time ones (SIGRTMIN is no constant: the C library keeps the first
// few for itself).
constexpr int kEndingSignals[] = {SIGTERM,   SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGSTKFLT
                                  SIGSTKFLT,
#endif
#ifdef SIGPWR
                                  SIGPWR,
#endif
                                  SIGIO};
// Faults of the program itself (a trap, a bad system call among them);
// SIGBUS is handled apart, for the mapped window.
constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

std::atomic<ExitHook> restore_hook{nullptr};
std::atomic<ExitHook> listing_hook{nullptr};
std::atomic<ExitHook> new_files_hook{nullptr};
std::atomic<ExitHook> stop_hook{nullptr};
std::atomic<ExitHook> resume_hook{nullptr};
static_assert(std::atomic<ExitHook>::is_always_lock_free, "hooks are read in signal handlers");

// Set once the hooks have run on the way out, so that a second signal does
// not run them again.
volatile std::sig_atomic_t leaving = 0;

void RunRestoreHook() {
  if (const ExitHook hook = restore_hook.load()) hook();
}

// The restore hook, then the listing hook and the new files' hook, once.
void RunExitHooks() {
  if (leaving) return;
  leaving = 1;
  RunRestoreHook();
  if (const ExitHook hook = listing_hook.load()) hook();
  if (const ExitHook hook = new_files_hook.load()) hook();
}

// Ends the program by sig, with its default action: the signal stays
// blocked while the handler runs and is delivered as it returns.
void EndBySignal(int sig) {
  RunExitHooks();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  ::raise(sig);
}

void OnInterrupt(int) { BreakOut(); }

// Installs handler for sig with every signal that ends the run blocked
// while it runs.
void Handle(int sig, void (*handler)(int), int flags = 0);

// Gives the terminal back, stops the process by SIGTSTP itself (so the
// shell sees a job stopped from the terminal) and, once it goes on, takes
// the handler again; the resume hook runs by SIGCONT, pending until this
// handler returns. A process group that no shell controls (an orphaned one)
// is not stopped by SIGTSTP: then no SIGCONT comes, and the resume hook
// runs here.
void OnStop(int sig) {
  const int saved_errno = errno;
  if (!leaving) {
    if (const ExitHook hook = stop_hook.load()) hook();
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  // Blocked while its handler runs, the signal stays pending until it is
  // unblocked: then the process stops, and goes on from there.
  ::raise(sig);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // as the handler was entered
  Handle(sig, OnStop, SA_RESTART);
  sigset_t pending;
  const bool continued = ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
  if (!continued && !leaving) {
    if (const ExitHook hook = resume_hook.load()) hook();
  }
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  if (!leaving) {
    if (const ExitHook hook = resume_hook.load()) hook();
  }
  errno = saved_errno;
}

// Where the last line of a way out goes (SetConsoleDescriptor).
std::atomic<int> console_fd{STDOUT_FILENO};

// The mapped window of the data file, and the report of a read error,
// prepared beforehand since a handler cannot format it.
std::atomic<const char*> window_begin{nullptr};
std::atomic<const char*> window_end{nullptr};
char read_error_report[64];

// Set by the first thread that meets a missing page of the window.
std::atomic<bool> read_error_taken{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// A bus error inside the mapped window is the data file's read error; the
// address means nothing when the signal was sent (si_code <= 0). Several
// threads reading the window may meet it at once: the first ends the run,
// the others wait for that end.
void OnBusError(int sig, siginfo_t* info, void*) {
  const char* at = info->si_code > 0 ? static_cast<const char*>(info->si_addr) : nullptr;
  const char* begin = window_begin.load();
  if (at != nullptr && begin != nullptr && at >= begin && at < window_end.load()) {
    if (read_error_taken.exchange(true)) {
      for (;;) ::pause();
    }
    RunExitHooks();
    [[maybe_unused]] const ssize_t n =
        ::write(console_fd.load(), read_error_report, std::strlen(read_error_report));
    ::_exit(kDiskReadError);
  }
  EndBySignal(sig);
}

// While one handler runs, every other signal that ends the run waits.
sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGBUS);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  for (const int sig : kEndingSignals) sigaddset(&set, sig);
  for (const int sig : kFaultSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

bool StartedIgnored(int sig) {
  struct sigaction old {};
  return ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = EndingSet();
  action.sa_flags = flags;
  ::sigaction(sig, &action, nullptr);
}

// A stack for the fault handlers, which must run after a stack overflow too.
alignas(16) char fault_stack[64 * 1024];

void HandleFaults() {
  stack_t stack{};
  stack.ss_sp = fault_stack;
  stack.ss_size = sizeof fault_stack;
  const int on_stack = ::sigaltstack(&stack, nullptr) == 0 ? SA_ONSTACK : 0;
  for (const int sig : kFaultSignals) Handle(sig, EndBySignal, on_stack);
  struct sigaction bus {};
  bus.sa_sigaction = OnBusError;
  bus.sa_flags = SA_SIGINFO | on_stack;
  bus.sa_mask = EndingSet();
  ::sigaction(SIGBUS, &bus, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  std::snprintf(read_error_report, sizeof read_error_report, "%s\n",
                FormatRuntimeError(kDiskReadError, ErrorSite::kDataFileRead).c_str());
  if (!StartedIgnored(SIGINT)) Handle(SIGINT, OnInterrupt);
  for (const int sig : kEndingSignals) {
    if (!StartedIgnored(sig)) Handle(sig, EndBySignal);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    if (!StartedIgnored(sig)) Handle(sig, EndBySignal);
  }
  // A read of the keyboard that a stop interrupts goes on where it was.
  if (!StartedIgnored(SIGTSTP)) Handle(SIGTSTP, OnStop, SA_RESTART);
  if (!StartedIgnored(SIGCONT)) Handle(SIGCONT, OnContinue, SA_RESTART);
  HandleFaults();
  Handle(SIGXFSZ, SIG_IGN);
  Handle(SIGPIPE, SIG_IGN);  // a closed console loses its text, the run goes on
  std::atexit(RunRestoreHook);
}

void SetRestoreHook(ExitHook hook) { restore_hook = hook; }

void SetListingHook(ExitHook hook) { listing_hook = hook; }

void SetNewFilesHook(ExitHook hook) { new_files_hook = hook; }

void SetConsoleDescriptor(int fd) { console_fd = fd; }

void SetStopHooks(ExitHook stop, ExitHook resume) {
  stop_hook = stop;
  resume_hook = resume;
}

void SetMappedWindow(const void* begin, std::size_t size) {
  window_begin = nullptr;
  window_end = static_cast<const char*>(begin) + size;
  window_begin = size == 0 ? nullptr : static_cast<const char*>(begin);
}

void BreakOut() {
  RunExitHooks();
  static const char kCaret[] = "^C\n";
  [[maybe_unused]] const ssize_t n = ::write(console_fd.load(), kCaret, sizeof kCaret - 1);
  ::_exit(255);
}

}  // namespace prox
