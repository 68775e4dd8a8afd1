// The real terminal behind the console: its size, whether it takes colours,
// and the keyboard's raw mode for the run.
//
// A TerminalSession takes the terminal over for the run and gives it back on
// every way out: its destructor, exit() (atexit, for error paths where locals
// are not destroyed), and every signal that ends the run (the restore hook
// of system/signals.h). Giving back means the keyboard's saved mode
// restored with TCSADRAIN, so keys typed ahead are kept, and on the output
// ESC[0m (default colours), ESC[0 q when the cursor shape was changed, and
// ESC[?25h (cursor shown). The mode is set only while the process is in the
// terminal's foreground (or the terminal is not its controlling one), so
// that a background job is never stopped for touching it.
//
// A stop (SIGTSTP) gives the terminal back the same way before the process
// stops; when it goes on (SIGCONT) in the foreground, the keyboard returns to
// raw mode and the screen is drawn anew from the last whole frame kept
// (KeepFrame).
#ifndef PROX_CONSOLE_TERMINAL_H_
#define PROX_CONSOLE_TERMINAL_H_

#include <optional>
#include <string>

namespace prox {

struct TerminalSize {
  int Columns;
  int Rows;
};

// The size of the terminal on fd (TIOCGWINSZ); nullopt when fd is not a
// terminal or reports a width or height of 0.
std::optional<TerminalSize> TerminalSizeOf(int fd);

// Whether the terminal is to get colours, from the environment's NO_COLOR
// and TERM (either may be null): not when NO_COLOR is set to a non-empty
// value, nor when TERM is unset, empty or "dumb".
bool TerminalHasColours(const char* no_color, const char* term);

class TerminalSession {
 public:
  // Takes the terminal: when keyboard is true, in_fd (a terminal) goes into
  // raw mode: no echo, no line editing, no CR-to-NL, no flow control, no
  // output processing, 8-bit, one byte per read. Ctrl-C, Ctrl-Z and Ctrl-
  // backslash arrive as bytes 3, 26 and 28. out_fd is where the reset sequences go.
  // One session at a time.
  TerminalSession(int in_fd, bool keyboard, int out_fd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether the keyboard is in raw mode.
  bool raw() const;

  // Once the dialogue is over, Ctrl-C at the keyboard (and Ctrl-backslash)
  // raise their signals again, so that a long run can be interrupted while
  // nothing reads the keyboard; Ctrl-Z stays off, so the run is never
  // suspended with the keyboard raw. Does nothing without a raw keyboard.
  static void AllowInterrupts();

  // Tells the session that a cursor shape other than the terminal's default
  // was sent, so giving back resets it.
  static void NoteCursorShapeChanged();

  // Keeps `frame`, the bytes that draw the whole screen as it now stands on
  // a blank terminal, to be sent when the process goes on after a stop.
  // Called from one thread at a time; a frame kept while the last one is
  // being sent is dropped.
  static void KeepFrame(std::string frame);
};

}  // namespace prox

#endif  // PROX_CONSOLE_TERMINAL_H_
