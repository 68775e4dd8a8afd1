// The console: where the dialogue is written and the answers are read.
//
// Output is code page 437 text; "\n" in it is a line end. Input comes one
// line at a time, as the user typed it, in the host's bytes (UTF-8 as a rule),
// at most kMaxLineChars characters, without its line end, and echoed with
// its line end. Two kinds exist: the plain console on standard input and
// output (pipes, files, scripts) and the terminal console, which draws a
// screen model on a real terminal.
#ifndef PROX_CONSOLE_CONSOLE_H_
#define PROX_CONSOLE_CONSOLE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace prox {

class Screen;

class Console {
 public:
  // Characters one input line holds; the rest of a longer line is dropped.
  static constexpr std::size_t kMaxLineChars = 126;

  virtual ~Console() = default;

  // Writes code page 437 text at the cursor, shown at once.
  virtual void Write(std::string_view cp437) = 0;

  // The same, with every byte shown as its character: a control byte
  // (below 20h, 7Fh) as its symbol (Cp437Symbol), never as a line end or a
  // control sequence. For names, values and tokens from outside, so that
  // none can start a console line of its own.
  virtual void WriteCharacters(std::string_view cp437) = 0;

  // Reads, echoes and returns one line; nullopt at the end of the input,
  // which is echoed as an empty line.
  virtual std::optional<std::string> ReadLine() = 0;

  // Blanks the screen in the current attribute and homes the cursor.
  virtual void ClearScreen() = 0;

  // Called once the last answer has been read: from then on a Ctrl-C at
  // the keyboard ends the run even though no line is being read.
  virtual void DialogueOver() {}

  // The screen model when the output is a drawn screen (a terminal); nullptr
  // for plain text output.
  virtual Screen* screen() { return nullptr; }

  void WriteLine(std::string_view cp437) {
    Write(cp437);
    Write("\n");
  }

  // WriteCharacters, then a line end: a line that holds a name or a value.
  void WriteLineOfCharacters(std::string_view cp437) {
    WriteCharacters(cp437);
    Write("\n");
  }
};

}  // namespace prox

#endif  // PROX_CONSOLE_CONSOLE_H_
