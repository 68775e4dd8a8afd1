#include "system/signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The hooks write a letter each into this pipe, so the parent sees which ran
// and in which order.
int hook_pipe = -1;
void RestoreMark() { [[maybe_unused]] ssize_t n = ::write(hook_pipe, "R", 1); }
void ListingMark() { [[maybe_unused]] ssize_t n = ::write(hook_pipe, "L", 1); }

struct Ending {
  std::string hooks;  // the letters the hooks wrote
  int status;         // as waitpid gives it
};

// Runs body in a child process with the handlers and both hooks installed,
// after `before` (which may change a disposition first); the child's end
// when body returns is exit code 0.
template <typename Before, typename Body>
Ending RunChild(Before before, Body body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    hook_pipe = fds[1];
    const struct rlimit no_core = {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);  // where "^C" goes
    before();
    InstallSignalHandlers();
    SetRestoreHook(RestoreMark);
    SetListingHook(ListingMark);
    body();
    ::_exit(0);
  }
  ::close(fds[1]);
  Ending ending{"", 0};
  char c;
  while (::read(fds[0], &c, 1) == 1) ending.hooks += c;
  ::close(fds[0]);
  ::waitpid(pid, &ending.status, 0);
  return ending;
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

TEST(SignalsTest, EachSignalThatEndsTheRunRestoresThenEndsByItself) {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                              SIGPROF, SIGXCPU, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
                              SIGTRAP, SIGSYS,  SIGSTKFLT, SIGPWR,  SIGIO};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  for (const int sig : signals) {
    const Ending ending = RunChild([] {}, [sig] { ::raise(sig); });
    EXPECT_EQ(ending.hooks, "RL") << strsignal(sig);
    EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == sig)
        << strsignal(sig) << ": " << Describe(ending.status);
  }
}

TEST(SignalsTest, ARealFaultIsHandledToo) {
  const Ending ending = RunChild([] {},
                                 [] {
                                   volatile int* nowhere = nullptr;
                                   *nowhere = 1;
                                 });
  EXPECT_EQ(ending.hooks, "RL");
  EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGSEGV)
      << Describe(ending.status);
}

TEST(SignalsTest, InterruptRunsTheHooksAndEndsWith255) {
  const Ending ending = RunChild([] {}, [] { ::raise(SIGINT); });
  EXPECT_EQ(ending.hooks, "RL");
  EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 255)
      << Describe(ending.status);
}

TEST(SignalsTest, AFileSizeLimitAndAClosedPipeDoNotEndTheRun) {
  for (const int sig : {SIGXFSZ, SIGPIPE}) {
    const Ending ending = RunChild([] {}, [sig] { ::raise(sig); });
    EXPECT_EQ(ending.hooks, "") << strsignal(sig);
    EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0)
        << strsignal(sig) << ": " << Describe(ending.status);
  }
}

TEST(SignalsTest, ASignalStartedIgnoredStaysIgnored) {
  for (const int sig : {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGPWR, SIGRTMIN, SIGTSTP}) {
    const Ending ending = RunChild([sig] { std::signal(sig, SIG_IGN); }, [sig] { ::raise(sig); });
    EXPECT_EQ(ending.hooks, "") << strsignal(sig);
    EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0)
        << strsignal(sig) << ": " << Describe(ending.status);
  }
}

// A bus error sent from outside is not a read error of the mapped window,
// whatever its sender's numbers look like as an address.
TEST(SignalsTest, ASentBusErrorIsNotAReadError) {
  static char window[64];
  const Ending ending = RunChild([] {},
                                 [] {
                                   SetMappedWindow(window, sizeof window);
                                   ::kill(::getpid(), SIGBUS);
                                 });
  EXPECT_EQ(ending.hooks, "RL");
  EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGBUS)
      << Describe(ending.status);
}

void StopMark() { [[maybe_unused]] ssize_t n = ::write(hook_pipe, "S", 1); }
void ResumeMark() { [[maybe_unused]] ssize_t n = ::write(hook_pipe, "C", 1); }

// SIGTSTP: the stop hook, then the process stops by SIGTSTP itself; SIGCONT:
// the resume hook, and the run goes on where it was. The exit hooks do not
// run. The child has a process group of its own, whose parent is in another
// group of the session: a group without one (orphaned) is never stopped.
TEST(SignalsTest, AStopGivesBackAndAContinuationTakesAgain) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::close(fds[0]);
    hook_pipe = fds[1];
    InstallSignalHandlers();
    SetRestoreHook(RestoreMark);
    SetListingHook(ListingMark);
    SetStopHooks(StopMark, ResumeMark);
    ::raise(SIGTSTP);
    [[maybe_unused]] ssize_t n = ::write(hook_pipe, "-", 1);  // after the continuation
    ::_exit(7);
  }
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << Describe(status);
  char c = 0;
  EXPECT_EQ(::read(fds[0], &c, 1), 1);
  EXPECT_EQ(c, 'S') << "the stop hook before the stop";
  ::kill(pid, SIGCONT);
  std::string rest;
  while (::read(fds[0], &c, 1) == 1) rest += c;
  ::close(fds[0]);
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(rest, "C-");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << Describe(status);
}

// A process group that no shell controls is not stopped by SIGTSTP: the
// terminal given back is taken again at once.
TEST(SignalsTest, AStopThatDoesNotStopTakesAgainAtOnce) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // a session of its own: its group is orphaned
    ::close(fds[0]);
    hook_pipe = fds[1];
    InstallSignalHandlers();
    SetStopHooks(StopMark, ResumeMark);
    ::raise(SIGTSTP);
    [[maybe_unused]] ssize_t n = ::write(hook_pipe, "-", 1);
    ::_exit(7);
  }
  ::close(fds[1]);
  std::string marks;
  char c;
  while (::read(fds[0], &c, 1) == 1) marks += c;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(marks, "SC-");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << Describe(status);
}

}  // namespace
}  // namespace prox
