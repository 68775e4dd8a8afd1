// A console for tests: answers come from a script of lines, and everything
// written (echoes included) is kept as code page 437 text.
#ifndef PROX_SUPPORT_FAKE_CONSOLE_H_
#define PROX_SUPPORT_FAKE_CONSOLE_H_

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace prox {

class FakeConsole : public Console {
 public:
  explicit FakeConsole(std::vector<std::string> lines = {}) : lines_(lines.begin(), lines.end()) {}

  void Write(std::string_view cp437) override { written_ += cp437; }
  std::optional<std::string> ReadLine() override {
    if (lines_.empty()) {
      written_ += '\n';
      return std::nullopt;
    }
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    written_ += line + '\n';
    return line;
  }
  void ClearScreen() override { written_.clear(); }

  const std::string& written() const { return written_; }

 private:
  std::deque<std::string> lines_;
  std::string written_;
};

}  // namespace prox

#endif  // PROX_SUPPORT_FAKE_CONSOLE_H_
