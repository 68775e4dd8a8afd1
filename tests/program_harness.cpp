/*
 * Runs the program under test in a scratch directory and hands back its output and exit code.
 * RunProgram goes through a shell, which allows limits to be set first, and blocks until the end;
 * RunningProgram forks directly, so a test can wait for some output, send a signal and then
 * collect the result. Both report a death by signal as 128 plus its number, so SIGKILL (9) gives
 * 137.
 */
#include "program_harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace prox::testing {
namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "prox-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so path_ can only be set afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A directory left without write or search permission could not be emptied. The error_code
  // overloads keep a failed cleanup from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ScratchDir::Exists(const std::string& name) const {
  return std::filesystem::exists(*this / name);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ProgramResult RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input, const std::string& shell_prefix) {
  dir.Write(".stdin", input);
  std::string command = "cd ";
  command += Quote(dir.path());
  command += " && ";
  if (!shell_prefix.empty()) command += shell_prefix + "; ";
  // With exec the program takes the shell's place, so it inherits the prefix's limits and pclose
  // sees its own status, a signal included.
  command += "exec ";
  command += Quote(PROX_BINARY);
  for (const std::string& arg : args) {
    command += ' ';
    command += Quote(arg);
  }
  command += " <.stdin 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  ProgramResult result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  std::remove((dir / ".stdin").c_str());
  if (WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_code = 128 + WTERMSIG(status);
  return result;
}

RunningProgram::RunningProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                               const std::string& input_file) {
  int in[2] = {-1, -1}, out[2];
  if (input_file.empty() && ::pipe(in) != 0) throw std::runtime_error("pipe failed");
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv_text = {PROX_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_text, which must not change from here until execv.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The change of directory comes before the open, so input_file is relative to dir.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::dup2(input_file.empty() ? in[0] : ::open(input_file.c_str(), O_RDONLY), 0);
    ::dup2(out[1], 1);
    ::execv(PROX_BINARY, argv.data());
    ::_exit(127);
  }
  // The parent drops its copies of the child's ends; while it held out[1], reading the output
  // would never reach the end.
  if (input_file.empty()) {
    ::close(in[0]);
    input_ = in[1];
  }
  ::close(out[1]);
  output_ = out[0];
}

RunningProgram::~RunningProgram() {
  if (!finished_) {
    ::kill(pid_, SIGKILL);
    Finish();
  }
}

void RunningProgram::WaitFor(const std::string& text) {
  char buffer[256];
  ssize_t n;
  // The search covers all output so far, so text split over two reads is found and text already
  // seen returns at once.
  while (seen_.find(text) == std::string::npos &&
         (n = ::read(output_, buffer, sizeof buffer)) > 0) {
    seen_.append(buffer, static_cast<std::size_t>(n));
  }
}

void RunningProgram::Signal(int sig) { ::kill(pid_, sig); }

ProgramResult RunningProgram::Finish() {
  WaitFor(std::string(1, '\0'));  // to the end of the output
  // The output is drained before this wait, since a program blocked on a full pipe would never
  // exit.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  ::close(output_);
  if (input_ >= 0) ::close(input_);
  finished_ = true;
  ProgramResult result;
  result.out = seen_;
  if (WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_code = 128 + WTERMSIG(status);
  return result;
}

std::string Answers(const std::string& subjects, const std::string& items,
                    const std::string& file) {
  return subjects + "\n" + items + "\n" + file + "\n";
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace prox::testing
