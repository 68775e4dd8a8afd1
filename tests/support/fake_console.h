// A console for tests: answers come from a script of lines, and everything
// written (echoes included) is kept as code page 437 text. What is written
// as characters is kept apart too, in order.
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
  void WriteCharacters(std::string_view cp437) override {
    written_ += cp437;
    characters_.emplace_back(cp437);
  }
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
  // Each WriteCharacters since the start.
  const std::vector<std::string>& characters() const { return characters_; }

 private:
  std::deque<std::string> lines_;
  std::string written_;
  std::vector<std::string> characters_;
};

}  // namespace prox

#endif  // PROX_SUPPORT_FAKE_CONSOLE_H_
