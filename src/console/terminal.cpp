#include "console/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "system/signals.h"

namespace prox {
namespace {

// The session's state, read by the hooks from a signal handler: plain data,
// sig_atomic_t flags and lock-free atomics only.
struct termios saved_mode;
// The raw mode a stop's end returns to: two, so that a handler never reads
// one half written; raw_in_force names the one in force.
struct termios raw_modes[2];
std::atomic<int> raw_in_force{0};
int keyboard_fd = -1;
int output_fd = -1;
volatile std::sig_atomic_t mode_saved = 0;
volatile std::sig_atomic_t shape_changed = 0;
volatile std::sig_atomic_t given_back = 0;  // for good: no stop's end takes it again

// The last two whole frames kept: the one published is whole, the other
// may be in the making. The resume hook marks the one it sends as read, and
// KeepFrame leaves that one alone.
std::string kept_frames[2];
std::atomic<int> kept_published{-1};
std::atomic<int> kept_reading{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void WriteRaw(const char* text, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(output_fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nothing more can be done on the way out
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WriteRaw(const char* text) { WriteRaw(text, std::strlen(text)); }

// Whether the terminal on fd may be set: the process is in its foreground,
// or it is not the process's controlling terminal.
bool MaySetMode(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group == -1 || group == ::getpgrp();
}

// Async-signal-safe: tcgetpgrp, tcsetattr and write only.
void GiveBack() {
  if (mode_saved && MaySetMode(keyboard_fd)) ::tcsetattr(keyboard_fd, TCSADRAIN, &saved_mode);
  if (output_fd >= 0) {
    WriteRaw("\x1b[0m");
    if (shape_changed) WriteRaw("\x1b[0 q");
    WriteRaw("\x1b[?25h");
  }
}

// The restore hook: the terminal given back for good.
void GiveBackForGood() {
  given_back = 1;
  GiveBack();
}

// The stop hook.
void GiveBackForAStop() {
  if (!given_back) GiveBack();
}

// Sends the frame last published, marked as read while it goes out.
void SendKeptFrame() {
  int published = kept_published.load();
  for (;;) {
    if (published < 0) return;
    kept_reading.store(published);
    const int now = kept_published.load();
    if (now == published) break;
    published = now;
  }
  const std::string& frame = kept_frames[published];
  WriteRaw(frame.data(), frame.size());
  kept_reading.store(-1);
}

// The resume hook: raw mode again, and the screen drawn anew, when the
// process goes on in the foreground. Async-signal-safe.
void TakeBack() {
  if (given_back || output_fd < 0 || !MaySetMode(output_fd)) return;
  if (mode_saved && MaySetMode(keyboard_fd)) {
    ::tcsetattr(keyboard_fd, TCSADRAIN, &raw_modes[raw_in_force.load()]);
  }
  SendKeptFrame();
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
  given_back = 0;
  kept_published = -1;
  // Before the mode changes, so no signal finds it raw.
  SetRestoreHook(GiveBackForGood);
  SetStopHooks(GiveBackForAStop, TakeBack);
  struct termios mode;
  if (keyboard && ::tcgetattr(in_fd, &mode) == 0) {
    saved_mode = mode;
    mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_cflag |= CS8;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    raw_modes[0] = mode;
    raw_in_force = 0;
    mode_saved = 1;
    ::tcsetattr(in_fd, TCSADRAIN, &mode);
  }
}

TerminalSession::~TerminalSession() {
  SetStopHooks(nullptr, nullptr);
  SetRestoreHook(nullptr);
  GiveBackForGood();
  mode_saved = 0;
  output_fd = -1;
  kept_published = -1;
}

bool TerminalSession::raw() const { return mode_saved != 0; }

void TerminalSession::AllowInterrupts() {
  struct termios mode;
  if (mode_saved == 0 || ::tcgetattr(keyboard_fd, &mode) != 0) return;
  mode.c_lflag |= ISIG;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  const int next = 1 - raw_in_force.load();
  raw_modes[next] = mode;
  raw_in_force = next;
  ::tcsetattr(keyboard_fd, TCSADRAIN, &mode);
}

void TerminalSession::NoteCursorShapeChanged() { shape_changed = 1; }

void TerminalSession::KeepFrame(std::string frame) {
  const int target = kept_published.load() == 0 ? 1 : 0;
  if (kept_reading.load() == target) return;
  kept_frames[target] = std::move(frame);
  kept_published.store(target);
}

}  // namespace prox
