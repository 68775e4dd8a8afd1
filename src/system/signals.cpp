#include "system/signals.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unistd.h>

#include "base/runtime_error.h"

namespace prox {
namespace {

volatile std::sig_atomic_t hook_set = 0;
RestoreHook restore_hook = nullptr;
volatile std::sig_atomic_t listing_hook_set = 0;
RestoreHook listing_hook = nullptr;

void RunRestoreHook() {
  if (listing_hook_set && listing_hook != nullptr) listing_hook();
  if (hook_set && restore_hook != nullptr) restore_hook();
}

void OnInterrupt(int) { BreakOut(); }

void OnTermination(int sig) {
  RunRestoreHook();
  std::signal(sig, SIG_DFL);
  ::raise(sig);
}

// The mapped window of the data file, and the report of a read error,
// prepared beforehand since a handler cannot format it.
std::atomic<const char*> window_begin{nullptr};
std::atomic<const char*> window_end{nullptr};
char read_error_report[64];

void OnBusError(int sig, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  if (at >= window_begin.load() && at < window_end.load()) {
    RunRestoreHook();
    [[maybe_unused]] const ssize_t n =
        ::write(STDOUT_FILENO, read_error_report, std::strlen(read_error_report));
    ::_exit(kDiskReadError);
  }
  std::signal(sig, SIG_DFL);  // any other bus error: the usual end
  ::raise(sig);
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  Handle(SIGINT, OnInterrupt);
  Handle(SIGTERM, OnTermination);
  Handle(SIGHUP, OnTermination);
  Handle(SIGQUIT, OnTermination);
  Handle(SIGXFSZ, SIG_IGN);
  Handle(SIGPIPE, SIG_IGN);  // a closed console loses its text, the run goes on
  std::snprintf(read_error_report, sizeof read_error_report, "%s\n",
                FormatRuntimeError(kDiskReadError, ErrorSite::kDataFileRead).c_str());
  struct sigaction bus {};
  bus.sa_sigaction = OnBusError;
  bus.sa_flags = SA_SIGINFO;
  sigemptyset(&bus.sa_mask);
  ::sigaction(SIGBUS, &bus, nullptr);
  std::atexit(RunRestoreHook);
}

void SetRestoreHook(RestoreHook hook) {
  hook_set = 0;
  restore_hook = hook;
  hook_set = hook != nullptr;
}

void SetListingHook(RestoreHook hook) {
  listing_hook_set = 0;
  listing_hook = hook;
  listing_hook_set = hook != nullptr;
}

void SetMappedWindow(const void* begin, std::size_t size) {
  window_begin = nullptr;
  window_end = static_cast<const char*>(begin) + size;
  window_begin = size == 0 ? nullptr : static_cast<const char*>(begin);
}

void BreakOut() {
  RunRestoreHook();
  static const char kCaret[] = "^C\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, kCaret, sizeof kCaret - 1);
  ::_exit(255);
}

}  // namespace prox
