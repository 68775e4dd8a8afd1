// The dialogue, the names and the run-time errors of a run driven through
// pipes, as a script would drive it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

const std::string kTitle = "prox 1.0 - Rasch analysis by PROX";

TEST(DialogueTest, EnglishTranscriptReadsLikeTheScreen) {
  ScratchDir dir;
  dir.Write("dati.txt", "1 1 0\n2 0 1\n");
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", "dati.txt"));
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.rfind(kTitle + "\n\nSubject number: 2\nItem number   : 2\n"
                                 "Input file    : dati.txt\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("\nListing => DATI.LIS\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no escape sequences in a pipe";
  EXPECT_EQ(dir.Read("DATI.LIS").rfind(kTitle + "\r\n\r\n", 0), 0u);
}

TEST(DialogueTest, LanguageFromTheFirstArgumentOnly) {
  struct Case {
    std::vector<std::string> args;
    bool english;
  } cases[] = {
      {{}, false},     {{"/E"}, true}, {{"/e"}, true},       {{"/EN"}, false},
      {{"-E"}, false}, {{"E"}, false}, {{"x", "/E"}, false}, {{"/E", "x"}, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const ProgramResult r = RunProgram(dir, c.args, Answers("0", "0", ""));
    const std::string prompt = c.english ? "Subject number: " : "Numero di soggetti: ";
    EXPECT_NE(r.out.find(prompt), std::string::npos)
        << "args: " << (c.args.empty() ? "(none)" : c.args[0]) << "\n"
        << r.out;
  }
}

TEST(DialogueTest, MissingDataEndsWithoutListing) {
  struct Case {
    std::string input;
  } cases[] = {
      {Answers("0", "5", "dati.txt")},
      {Answers("5", "0", "dati.txt")},
      {Answers("5", "5", "")},
      {""},     // end of input at once
      {"5\n"},  // end of input at the second question
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("DATI.LIS", "keep me");
    const ProgramResult r = RunProgram(dir, {"/E"}, c.input);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("\nMissing data...\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Listing =>"), std::string::npos) << r.out;
    EXPECT_EQ(dir.Read("DATI.LIS"), "keep me");
  }
  ScratchDir dir;
  const ProgramResult r = RunProgram(dir, {}, Answers("0", "0", ""));
  EXPECT_NE(r.out.find("\nDati insufficienti...\n"), std::string::npos) << r.out;
}

TEST(DialogueTest, CountAnswers) {
  // A count that is accepted lets the run go on to the data file, which
  // these cases lack: error 2 after the listing is made.
  const std::string accepted = "Runtime error 002 at 0002:0010.";
  struct Case {
    std::string answer;
    int exit_code;
    std::string report;
  } cases[] = {
      {"abc", 106, "Runtime error 106 at 0001:0010."},
      {"12abc", 106, "Runtime error 106 at 0001:0010."},
      {"-1", 201, "Runtime error 201 at 0001:0010."},
      {"-2147483648", 201, "Runtime error 201 at 0001:0010."},
      {"2147483648", 106, "Runtime error 106 at 0001:0010."},
      {"$FFFFFFFF", 201, "Runtime error 201 at 0001:0010."},
      {"+", 106, "Runtime error 106 at 0001:0010."},
      {"$", 106, "Runtime error 106 at 0001:0010."},
      {"65536", 2, accepted},
      {"70000", 2, accepted},
      {"$7FFFFFFF", 2, accepted},
      {"2147483647", 2, accepted},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const ProgramResult r = RunProgram(dir, {"/E"}, c.answer + "\n5\ndati.txt\n");
    EXPECT_EQ(r.exit_code, c.exit_code) << c.answer << "\n" << r.out;
    EXPECT_NE(r.out.find("\n" + c.report + "\n"), std::string::npos) << c.answer << "\n" << r.out;
    EXPECT_EQ(dir.Exists("DATI.LIS"), c.exit_code == 2) << c.answer;
  }
}

TEST(DialogueTest, ValidCountForms) {
  // +7, $A, blank lines before a number, a second number on the line.
  ScratchDir dir;
  dir.Write("dati.txt", "");
  const ProgramResult r = RunProgram(dir, {"/E"}, "\n  \n+7 99\n\t$a\ndati.txt\n");
  // The empty data file leaves no valid subject, so PROX gives no estimate.
  EXPECT_EQ(r.exit_code, 1) << r.out;
  // The tab is echoed as the symbol the screen shows for it.
  EXPECT_NE(r.out.find("Subject number: \n  \n+7 99\nItem number   : \u25CB$a\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Listing => DATI.LIS"), std::string::npos) << r.out;
}

TEST(DialogueTest, TakesOnlyItsOwnLinesOfAScriptsInput) {
  ScratchDir dir;
  dir.Write("dati.txt", "1 0 1\n2 1 0\n");
  dir.Write("input", "2\n2\ndati.txt\nfor the next command\n");
  const std::string command =
      "cd '" + dir.path() + "' && (" PROX_BINARY " /E >/dev/null; cat) < input";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  ::pclose(pipe);
  EXPECT_EQ(std::string(buffer, n), "for the next command\n");
}

// The reader of the console's output has gone before the run begins: the
// run still writes its listing.
TEST(DialogueTest, ClosedOutputPipeLosesNothingButTheText) {
  ScratchDir dir;
  dir.Write("dati.txt", "1 0 1\n2 1 0\n");
  dir.Write("input", Answers("2", "2", "dati.txt"));
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::dup2(::open("input", O_RDONLY), 0);
    ::dup2(out[1], 1);
    ::execl(PROX_BINARY, PROX_BINARY, "/E", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(dir.Read("DATI.LIS").find("Pattern total: 2"), std::string::npos);
}

TEST(DialogueTest, ItemCountErrorHasItsOwnSite) {
  ScratchDir dir;
  const ProgramResult r = RunProgram(dir, {"/E"}, "5\nxyz\ndati.txt\n");
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_NE(r.out.find("Runtime error 106 at 0001:0020."), std::string::npos) << r.out;
}

// Ctrl-C while the program waits for an answer on a pipe that stays open.
TEST(DialogueTest, InterruptAtAPromptEndsWith255) {
  ScratchDir dir;
  RunningProgram program(dir, {"/E"});
  program.WaitFor("Subject number: ");
  program.Signal(SIGINT);
  const ProgramResult r = program.Finish();
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.out, "prox 1.0 - Rasch analysis by PROX\n\nSubject number: ^C\n");
}

}  // namespace
}  // namespace prox::testing
