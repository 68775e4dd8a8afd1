// The console on plain standard input and output: no screen, no escape
// sequences. Each line read is echoed, so a transcript of a piped run reads
// like the screen would: its bytes as typed, but a control byte (below 20h,
// and 7Fh) as the symbol the screen shows for it, so that an answer cannot
// send a control sequence to whoever shows the transcript. Output is
// translated from code page 437 to UTF-8.
#ifndef PROX_CONSOLE_PLAIN_CONSOLE_H_
#define PROX_CONSOLE_PLAIN_CONSOLE_H_

#include "console/console.h"

namespace prox {

class PlainConsole : public Console {
 public:
  // in_fd and out_fd are borrowed, not closed.
  PlainConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  void Write(std::string_view cp437) override;
  void WriteCharacters(std::string_view cp437) override;
  std::optional<std::string> ReadLine() override;
  void ClearScreen() override {}

 private:
  int in_fd_;
  int out_fd_;
  bool at_end_ = false;
};

}  // namespace prox

#endif  // PROX_CONSOLE_PLAIN_CONSOLE_H_
