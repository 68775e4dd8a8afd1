// One answer line as a console reads it, byte by byte up to its line end.
//
// It keeps only what the console uses of the line, its first
// Console::kMaxLineChars characters, and drops the rest as it comes, so a
// line without end (standard input from /dev/zero) takes no more memory
// than a short one. Characters are counted as Utf8PrefixBytes counts them.
#ifndef PROX_CONSOLE_INPUT_LINE_H_
#define PROX_CONSOLE_INPUT_LINE_H_

#include <cstddef>
#include <string>

#include "console/console.h"

namespace prox {

class InputLine {
 public:
  // Bytes kept at most: the characters of up to four bytes each, and a CR
  // that may end the line.
  static constexpr std::size_t kMaxBytes = 4 * Console::kMaxLineChars + 1;

  // A byte of the line, before its line end.
  void Add(char byte);

  // The line's first Console::kMaxLineChars characters, without the CR
  // that ended the line, if one did.
  std::string Finish() const;

 private:
  std::string kept_;
  bool cut_ = false;  // bytes past kMaxBytes were dropped
};

}  // namespace prox

#endif  // PROX_CONSOLE_INPUT_LINE_H_
