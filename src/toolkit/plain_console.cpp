#include "toolkit/plain_console.h"

#include <cerrno>
#include <unistd.h>

#include "toolkit/cp437.h"

namespace prox {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void PlainConsole::Write(std::string_view cp437) {
  // A console that cannot be written (a closed pipe) loses the text; the run
  // itself goes on, as the listing is what matters.
  WriteAll(out_fd_, Cp437ToUtf8(cp437));
}

std::optional<std::string> PlainConsole::ReadLine() {
  std::size_t eol;
  while ((eol = pending_.find('\n')) == std::string::npos && !at_end_) {
    char buffer[4096];
    const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      at_end_ = true;
    } else {
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (eol == std::string::npos && pending_.empty()) {
    WriteAll(out_fd_, "\n");  // the end of the input answers like an empty line
    return std::nullopt;
  }
  std::string line = pending_.substr(0, eol);
  pending_.erase(0, eol == std::string::npos ? pending_.size() : eol + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line.resize(Utf8PrefixBytes(line, kMaxLineChars));
  WriteAll(out_fd_, line + "\n");
  return line;
}

}  // namespace prox
