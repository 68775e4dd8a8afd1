// Runs the real program as a user would from a script: in a scratch
// directory, answers piped to standard input, standard output captured.
#ifndef PROX_PROGRAM_HARNESS_H_
#define PROX_PROGRAM_HARNESS_H_

#include <string>
#include <vector>

namespace prox::testing {

struct ProgramResult {
  int exit_code = -1;  // 128 + signal number when a signal ended it
  std::string out;     // standard output and standard error, in order
};

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // "" when missing
  bool Exists(const std::string& name) const;
  // The names in the directory, hidden ones too, in byte order.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Runs build/prox with args in dir, feeding `input` to standard input.
// shell_prefix, when given, runs first in the same shell (for `ulimit -f 1`).
ProgramResult RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input, const std::string& shell_prefix = "");

// The program running in the background in dir, for tests that act on it
// while it runs (signals). Standard input is the file input_file of dir, or,
// when input_file is empty, a pipe that stays open and never delivers.
class RunningProgram {
 public:
  RunningProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& input_file = "");
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Reads the output until it holds text, or until it ends.
  void WaitFor(const std::string& text);
  void Signal(int sig);
  // Reads the rest of the output and waits for the end.
  ProgramResult Finish();

 private:
  int pid_ = -1;
  int input_ = -1;  // the write end of the open pipe, or -1
  int output_ = -1;
  std::string seen_;
  bool finished_ = false;
};

// The answers to the three questions as a user types them.
std::string Answers(const std::string& subjects, const std::string& items, const std::string& file);

// Lines joined with CR LF, each line ended: the listing's form.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace prox::testing

#endif  // PROX_PROGRAM_HARNESS_H_
