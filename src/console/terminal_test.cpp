/*
 * Tests the terminal helpers against the system itself: a pseudo-terminal supplies a size and
 * modes that can be set and read back, and a pipe catches the sequences a session sends when it
 * ends. The colour decision needs neither, being a function of two strings. The session test reads
 * the terminal's modes before, during and after, and relies on the end of a block to end the
 * session.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(TerminalTest, ColoursFromTheEnvironment) {
  // An empty NO_COLOR counts as unset, while a value such as "0" still turns colours off. TERM
  // must be set, not empty and not "dumb".
  struct Case {
    const char* no_color;
    const char* term;
    bool colours;
  } cases[] = {
      {nullptr, "xterm-256color", true},
      {"", "xterm", true},
      {"1", "xterm", false},
      {"0", "screen", false},
      {nullptr, nullptr, false},
      {nullptr, "", false},
      {nullptr, "dumb", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalHasColours(c.no_color, c.term), c.colours)
        << "NO_COLOR=" << (c.no_color ? c.no_color : "(unset)")
        << " TERM=" << (c.term ? c.term : "(unset)");
  }
}

// A pseudo-terminal pair, closed when the test ends.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side can be opened only after both grantpt and unlockpt. On failure slave_ stays
    // -1, which the tests check before going on.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(TerminalTest, SizeOfATerminal) {
  PseudoTerminal pty;
  ASSERT_GE(pty.slave(), 0) << "no pseudo-terminal";
  struct Case {
    unsigned short columns, rows;
    // A zero in either dimension means that the size is not known.
    bool known;
  } cases[] = {{80, 25, true}, {80, 14, true}, {132, 60, true}, {0, 25, false}, {80, 0, false}};
  for (const Case& c : cases) {
    struct winsize size {};
    size.ws_col = c.columns;
    size.ws_row = c.rows;
    // The slave is enough for setting and reading: both sides of the pair share one window size.
    ASSERT_EQ(::ioctl(pty.slave(), TIOCSWINSZ, &size), 0);
    const std::optional<TerminalSize> got = TerminalSizeOf(pty.slave());
    ASSERT_EQ(got.has_value(), c.known) << c.columns << "x" << c.rows;
    if (got) {
      EXPECT_EQ(got->Columns, c.columns);
      EXPECT_EQ(got->Rows, c.rows);
    }
  }
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_FALSE(TerminalSizeOf(pipe_fds[0]).has_value()) << "a pipe has no size";
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// Returns what is waiting in fd and leaves fd non-blocking. The write end is still open when this
// is called, so a blocking read would never see an end.
std::string Drain(int fd) {
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

TEST(TerminalTest, RawModeForTheSessionAndTheModeBackAfter) {
  PseudoTerminal pty;
  ASSERT_GE(pty.slave(), 0) << "no pseudo-terminal";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  struct termios before;
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
  {
    // The inner block matters: its end destroys the session, which puts the old modes back and
    // writes the closing sequences.
    TerminalSession session(pty.slave(), true, out[1]);
    EXPECT_TRUE(session.raw());
    struct termios raw;
    ASSERT_EQ(::tcgetattr(pty.slave(), &raw), 0);
    // Each of these bits must be off: no echo, no line editing, no signals from keys. Control-C
    // then arrives as an ordinary byte.
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (BRKINT | ICRNL | INPCK | ISTRIP | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cflag & CS8, static_cast<tcflag_t>(CS8));
    // A read waits for one byte and has no time limit.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    // Makes the session's end send the cursor shape reset, the middle one of the three sequences
    // expected below.
    TerminalSession::NoteCursorShapeChanged();
  }
  struct termios after;
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(Drain(out[0]), "\x1b[0m\x1b[0 q\x1b[?25h");

  {
    TerminalSession session(pty.slave(), false, out[1]);
    EXPECT_FALSE(session.raw()) << "no keyboard, no raw mode";
  }
  // The note of a changed shape must not carry over from the first session, although it is made
  // through a static function.
  EXPECT_EQ(Drain(out[0]), "\x1b[0m\x1b[?25h") << "the shape was not changed this time";
  ::close(out[0]);
  ::close(out[1]);
}

}  // namespace
}  // namespace prox
