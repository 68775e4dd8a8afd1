#include "console/plain_console.h"

#include <unistd.h>

#include <cerrno>

#include "base/cp437.h"
#include "console/input_line.h"
#include "system/write_all.h"

namespace prox {

void PlainConsole::Write(std::string_view cp437) {
  // A console that cannot be written (a closed pipe) loses the text; the run
  // itself goes on, as the listing is what matters.
  WriteAll(out_fd_, Cp437ToUtf8(cp437));
}

void PlainConsole::WriteCharacters(std::string_view cp437) {
  WriteAll(out_fd_, Cp437SymbolsToUtf8(cp437));
}

std::optional<std::string> PlainConsole::ReadLine() {
  // Byte by byte, so that nothing after the line is taken from a shared
  // input (a script may go on reading it after the run).
  InputLine line;
  bool any = false;
  char c;
  while (!at_end_) {
    const ssize_t n = ::read(in_fd_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      at_end_ = true;
      break;
    }
    any = true;
    if (c == '\n') break;
    line.Add(c);
  }
  if (!any) {
    WriteAll(out_fd_, "\n");  // the end of the input answers like an empty line
    return std::nullopt;
  }
  std::string answer = line.Finish();
  WriteAll(out_fd_, ControlBytesAsSymbols(answer) + "\n");
  return answer;
}

}  // namespace prox
