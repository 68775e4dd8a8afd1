// The console on a terminal: the dialogue is drawn into a screen model and
// the model is shown on the terminal (console/screen.h).
//
// Until the first ClearScreen the screen still belongs to whoever had it and
// its contents cannot be read back: text written then goes out as plain lines
// at the terminal's cursor (this is how a start-up failure is reported). From
// the first ClearScreen on, every write goes into the model and the changed
// cells are sent at once, in one write() per frame.
//
// Input. With a keyboard (standard input a terminal, in raw mode) ReadLine is
// a line editor: typed characters are echoed into the model, Backspace (7Fh
// or 08h) removes the last character, Esc removes the whole line, Enter (CR
// or LF) ends it with a line end on the screen, Ctrl-C ends the program
// (BreakOut: "^C", a line end, exit code 255); Ctrl-Z, the other control
// characters and the escape sequences of the function and cursor keys are
// ignored, as are characters past the 126th. Typed UTF-8 is shown in code
// page 437; ReadLine returns the typed bytes. Without a keyboard (standard
// input a pipe or a file) lines are read as they come and echoed into the
// model.
#ifndef PROX_CONSOLE_TERMINAL_CONSOLE_H_
#define PROX_CONSOLE_TERMINAL_CONSOLE_H_

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace prox {

class TerminalConsole : public Console {
 public:
  // in_fd and out_fd are borrowed, not closed. The model is size.columns (at
  // most 80) by size.rows; colour as for Screen.
  TerminalConsole(int in_fd, int out_fd, TerminalSize size, bool colour, bool keyboard);
  TerminalConsole(const TerminalConsole&) = delete;  // the screen's sink refers to this
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Write(std::string_view cp437) override;
  void WriteCharacters(std::string_view cp437) override;
  std::optional<std::string> ReadLine() override;
  void ClearScreen() override;
  void DialogueOver() override;
  Screen* screen() override { return &screen_; }

 private:
  // The line being typed: its bytes, and how many bytes each character took.
  struct TypedLine {
    std::string bytes;
    std::vector<std::size_t> lengths;
  };

  std::optional<std::string> EditLine();
  std::optional<std::string> ReadPlainLine();
  // The next input byte; nullopt at the end of the input. With wait_ms >= 0
  // also nullopt when no byte comes within that time.
  std::optional<unsigned char> NextByte(int wait_ms = -1);
  void Fill(int wait_ms);
  bool InputWaiting() const;
  bool SkipEscapeSequence();
  void AddUtf8(TypedLine& line, std::string& partial, unsigned char byte);
  void AddBytesOneByOne(TypedLine& line, std::string& bytes);
  void AddCharacter(TypedLine& line, const std::string& bytes);
  void EraseCharacter(TypedLine& line);

  int in_fd_;
  int out_fd_;
  bool keyboard_;
  bool drawn_ = false;  // the first ClearScreen happened
  Screen screen_;
  std::string pending_;  // input read but not used yet (a byte put back after Esc)
  bool at_end_ = false;
};

}  // namespace prox

#endif  // PROX_CONSOLE_TERMINAL_CONSOLE_H_
