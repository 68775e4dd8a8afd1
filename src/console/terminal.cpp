#include "console/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "system/signals.h"

namespace prox {
namespace {

// The session's state, read by the restore hook from a signal handler:
// plain data and sig_atomic_t flags only.
struct termios saved_mode;
int keyboard_fd = -1;
int output_fd = -1;
volatile std::sig_atomic_t mode_saved = 0;
volatile std::sig_atomic_t shape_changed = 0;

void WriteRaw(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(output_fd, text, left);
    if (n <= 0) return;  // nothing more can be done on the way out
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: tcsetattr and write only.
void GiveBack() {
  if (mode_saved) ::tcsetattr(keyboard_fd, TCSADRAIN, &saved_mode);
  if (output_fd >= 0) {
    WriteRaw("\x1b[0m");
    if (shape_changed) WriteRaw("\x1b[0 q");
    WriteRaw("\x1b[?25h");
  }
}

}  // namespace

std::optional<TerminalSize> TerminalSizeOf(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool TerminalHasColours(const char* no_color, const char* term) {
  if (no_color != nullptr && *no_color != '\0') return false;
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

TerminalSession::TerminalSession(int in_fd, bool keyboard, int out_fd) {
  keyboard_fd = in_fd;
  output_fd = out_fd;
  shape_changed = 0;
  SetRestoreHook(GiveBack);  // before the mode changes, so no signal finds it raw
  struct termios mode;
  if (keyboard && ::tcgetattr(in_fd, &mode) == 0) {
    saved_mode = mode;
    mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_cflag |= CS8;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    mode_saved = 1;
    ::tcsetattr(in_fd, TCSADRAIN, &mode);
  }
}

TerminalSession::~TerminalSession() {
  SetRestoreHook(nullptr);
  GiveBack();
  mode_saved = 0;
  output_fd = -1;
}

bool TerminalSession::raw() const { return mode_saved != 0; }

void TerminalSession::AllowInterrupts() {
  struct termios mode;
  if (mode_saved == 0 || ::tcgetattr(keyboard_fd, &mode) != 0) return;
  mode.c_lflag |= ISIG;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  ::tcsetattr(keyboard_fd, TCSADRAIN, &mode);
}

void TerminalSession::NoteCursorShapeChanged() { shape_changed = 1; }

}  // namespace prox
