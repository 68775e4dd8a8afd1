#include "console/input_line.h"

#include "base/cp437.h"

namespace prox {

void InputLine::Add(char byte) {
  if (kept_.size() < kMaxBytes) {
    kept_ += byte;
  } else {
    cut_ = true;
  }
}

// A line that was cut has more characters than are used, CR or not: the
// characters used all lie in the first kMaxBytes - 1 bytes.
std::string InputLine::Finish() const {
  std::string line = kept_;
  if (!cut_ && !line.empty() && line.back() == '\r') line.pop_back();
  line.resize(Utf8PrefixBytes(line, Console::kMaxLineChars));
  return line;
}

}  // namespace prox
