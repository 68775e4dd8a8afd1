/*
 * Runs one restore hook before the process ends, whether by normal exit, by BreakOut or by a
 * termination signal.
 */
#include "toolkit/signals.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace prox {
namespace {

volatile std::sig_atomic_t hook_set = 0;
RestoreHook restore_hook = nullptr;

void RunRestoreHook() {
  if (hook_set && restore_hook != nullptr) restore_hook();
}

void OnInterrupt(int) { BreakOut(); }

void OnTermination(int sig) {
  RunRestoreHook();
  // With the default action back, the raised signal itself ends the process, so the parent sees
  // its number.
  std::signal(sig, SIG_DFL);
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
  std::atexit(RunRestoreHook);
}

void SetRestoreHook(RestoreHook hook) {
  // The flag is down while the pointer changes, so an interrupting handler skips the hook.
  hook_set = 0;
  restore_hook = hook;
  hook_set = hook != nullptr;
}

// _exit bypasses the atexit handlers, so the hook is not run again.
void BreakOut() {
  RunRestoreHook();
  static const char kCaret[] = "^C\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, kCaret, sizeof kCaret - 1);
  ::_exit(255);
}

}  // namespace prox
