// The console on plain standard input and output: no screen, no escape
// sequences. Each line read is echoed, so a transcript of a piped run reads
// like the screen would. Output is translated from code page 437 to UTF-8.
#ifndef PROX_TOOLKIT_PLAIN_CONSOLE_H_
#define PROX_TOOLKIT_PLAIN_CONSOLE_H_

#include "toolkit/console.h"

namespace prox {

class PlainConsole : public Console {
 public:
  // in_fd and out_fd are borrowed, not closed.
  PlainConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  void Write(std::string_view cp437) override;
  std::optional<std::string> ReadLine() override;
  void ClearScreen() override {}

 private:
  int in_fd_;
  int out_fd_;
  bool at_end_ = false;
};

// Writes all of data to fd, going on after short writes and EINTR.
// Returns false when the descriptor refuses it.
bool WriteAll(int fd, std::string_view data);

}  // namespace prox

#endif  // PROX_TOOLKIT_PLAIN_CONSOLE_H_
