/*
 * Feeds a TerminalConsole from one pipe and catches its output in another, then compares up to
 * three results: the line ReadLine returns, the cells and cursor of the screen model, and the
 * bytes sent out. Keys are written before ReadLine runs, so they are waiting in the pipe; a test
 * of the end of input closes the write end first. The tests call ClearScreen before they look at
 * the model. ConsoleRig owns the pipes and the console, and a fresh one per case keeps cases
 * apart.
 */
#include "console/terminal_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The console with its input fed from a pipe and its output into another.
class ConsoleRig {
 public:
  explicit ConsoleRig(bool keyboard, int rows = 25) {
    // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does
    // not allow.
    EXPECT_EQ(::pipe(in_), 0);
    EXPECT_EQ(::pipe(out_), 0);
    ::fcntl(out_[0], F_SETFL, O_NONBLOCK);
    console_.emplace(in_[0], out_[1], TerminalSize{80, rows}, true, keyboard);
  }
  ~ConsoleRig() {
    // The console goes first, so that whatever it does on destruction still meets open
    // descriptors.
    console_.reset();
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) ::close(fd);
  }

  TerminalConsole& console() { return *console_; }
  int input() const { return in_[0]; }
  Screen& screen() { return *console_->screen(); }

  void Type(const std::string& keys) {
    // Nothing reads the pipe until ReadLine is called, so the keys must fit in the pipe's buffer
    // or this write would block.
    EXPECT_EQ(::write(in_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void EndInput() {
    ::close(in_[1]);
    // Marks the end as closed, so that the destructor closes -1, which merely fails, and not a
    // number that has since been given to another file.
    in_[1] = -1;
  }
  // What the console has sent to the terminal since the last call.
  std::string Sent() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    // The read end is non-blocking, so an empty pipe gives -1 and ends the loop. A blocking read
    // would wait forever, as the console's write end is still open.
    while ((n = ::read(out_[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

  // The first rows of the model as one text, trailing blanks dropped.
  std::string ScreenText(int rows) {
    // Rows follow each other without a separator: row r, column c is at index (r - 1) * 80 + c -
    // 1, and text that wraps reads on unbroken.
    std::string text;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= 80; ++column)
        text += static_cast<char>(screen().at(row, column).Ch);
    }
    // On a blank screen the search gives npos, and npos + 1 wraps to 0, which makes the text
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

 private:
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  std::optional<TerminalConsole> console_;
};

// Sixteen cells, so 126 echoed characters fill the 64 left on the first row and 62 of the second.
const std::string kPrompt = "Input file    : ";

// The cases cover rubbing out past the start of the line, an escape that drops what was typed, key
// sequences and control bytes that are ignored, characters of several bytes rubbed out whole, and
// the limit of 126 bytes, where a rubbed-out byte makes room for another.
TEST(TerminalConsoleTest, LineEditorKeys) {
  struct Case {
    std::string keys;
    std::string line;  // what ReadLine gives: the typed bytes
    std::string echo;  // what stands after the prompt (code page 437)
  } cases[] = {
      {"dati.txt\r", "dati.txt", "dati.txt"},
      {"dati.txt\n", "dati.txt", "dati.txt"},
      {"  a b  \r", "  a b  ", "  a b  "},
      {"ab\x7f"
       "c\r",
       "ac", "ac"},
      {"ab\b\b\bc\r", "c", "c"},
      {"abc\x1bxy\r", "xy", "xy"},
      {"abc\x1b\r", "", ""},
      {"a\x1b[Ab\x1bOPc\x1b[1;5Dd\x1b[3~\r", "abcd", "abcd"},
      {"a\x1a\x01\t\x04\x1c"
       "b\r",
       "ab", "ab"},
      {"citt\xc3\xa0\r", "citt\xc3\xa0", "citt\x85"},
      {"x\xc3\xa0\x7f\r", "x", "x"},
      {"\xe2\x82\xac\r", "\xe2\x82\xac", "?"},
      {"\xff\xc3(\r", "\xff\xc3(", "\xff\xc3("},
      {std::string(130, 'a') + "\r", std::string(126, 'a'), std::string(126, 'a')},
      {std::string(126, 'a') + "\x7f"
                               "b\r",
       std::string(125, 'a') + "b", std::string(125, 'a') + "b"},
  };
  for (const Case& c : cases) {
    ConsoleRig rig(true);
    rig.console().ClearScreen();
    rig.console().Write(kPrompt);
    rig.Type(c.keys);
    EXPECT_EQ(rig.console().ReadLine(), c.line) << "keys: " << c.keys;
    const std::string shown = kPrompt + c.echo;
    // The expected text loses its trailing blanks too, since on the screen typed blanks cannot be
    // told from empty cells.
    EXPECT_EQ(rig.ScreenText(3), shown.substr(0, shown.find_last_not_of(' ') + 1))
        << "keys: " << c.keys;
    // The rows that prompt and echo take up: 16 + 8 = 24 cells give 1, 16 + 126 = 142 give 2. The
    // cursor then stands at the start of the row after them.
    const int rows = (static_cast<int>(kPrompt.size() + c.echo.size())) / 80 + 1;
    EXPECT_EQ(rig.screen().cursor_row(), rows + 1) << "keys: " << c.keys;
    EXPECT_EQ(rig.screen().cursor_column(), 1) << "keys: " << c.keys;
  }
}

// After 79 dashes, a takes column 80 and b wraps to the next row. Two rub-outs must come back over
// the wrap, so that c lands in column 80 and nothing is left below.
TEST(TerminalConsoleTest, BackspaceStepsBackOverAWrap) {
  ConsoleRig rig(true);
  rig.console().ClearScreen();
  rig.console().Write(std::string(79, '-'));
  rig.Type("ab\x7f\x7f");
  rig.Type("c\r");
  EXPECT_EQ(rig.console().ReadLine(), "c");
  EXPECT_EQ(rig.ScreenText(3), std::string(79, '-') + "c");
}

TEST(TerminalConsoleTest, KeyboardGoneEndsTheLine) {
  struct Case {
    std::string keys;
    // nullopt only when the input ends with nothing typed; an unfinished line is still returned.
    std::optional<std::string> line;
  } cases[] = {{"", std::nullopt}, {"ab", "ab"}, {"ab\r", "ab"}};
  for (const Case& c : cases) {
    ConsoleRig rig(true);
    rig.console().ClearScreen();
    rig.Type(c.keys);
    rig.EndInput();
    EXPECT_EQ(rig.console().ReadLine(), c.line) << "keys: " << c.keys;
    EXPECT_EQ(rig.screen().cursor_row(), 2) << "keys: " << c.keys;
  }
}

TEST(TerminalConsoleTest, ControlCBreaksOut) {
  // This style starts the test program anew for the child instead of only forking, so the child
  // does not depend on the state of other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ConsoleRig rig(true);
        rig.console().ClearScreen();
        rig.Type("12\x03");
        rig.console().ReadLine();
      },
      ::testing::ExitedWithCode(255), "");
}

TEST(TerminalConsoleTest, LinesFromAPipeAreEchoedIntoTheModel) {
  ConsoleRig rig(false);
  rig.console().ClearScreen();
  rig.Type("7\r\n" + std::string(130, 'x') + "\na\tb\nlast");
  rig.EndInput();
  rig.console().Write("N: ");
  EXPECT_EQ(rig.console().ReadLine(), "7");
  EXPECT_EQ(rig.console().ReadLine(), std::string(126, 'x'));
  EXPECT_EQ(rig.console().ReadLine(), "a\tb");
  EXPECT_EQ(rig.console().ReadLine(), "last");
  EXPECT_EQ(rig.console().ReadLine(), std::nullopt);
  // Each line starts a new row: 4 + 76 cells, then 126 + 34 for two rows, then 3 + 77. The line of
  // 130 is cut to 126 and its last four bytes are dropped, not left for the next ReadLine. The tab
  // takes a single cell.
  std::string want = "N: 7" + std::string(76, ' ') + std::string(126, 'x') + std::string(34, ' ') +
                     "a\tb" + std::string(77, ' ') + "last";
  EXPECT_EQ(rig.ScreenText(6), want);
  // "last" stands on row 5. Its end moves the cursor to row 6, and the ReadLine that finds no more
  // input moves it to row 7.
  EXPECT_EQ(rig.screen().cursor_row(), 7) << "the end of the input gives a line end";
}

TEST(TerminalConsoleTest, NothingPastTheLineIsTakenFromTheInput) {
  for (const bool keyboard : {true, false}) {
    ConsoleRig rig(keyboard);
    rig.console().ClearScreen();
    rig.Type("7\nrest");
    EXPECT_EQ(rig.console().ReadLine(), "7") << "keyboard " << keyboard;
    // Zeroed and longer than the four bytes expected, so that what is read ends in a null for the
    // string comparison.
    char left[8] = {};
    EXPECT_EQ(::read(rig.input(), left, sizeof left), 4) << "keyboard " << keyboard;
    EXPECT_STREQ(left, "rest") << "keyboard " << keyboard;
  }
}

TEST(TerminalConsoleTest, PlainLinesUntilTheScreenIsCleared) {
  ConsoleRig rig(true);
  rig.console().Write("Errore: PopUpMessaggi: 8100\n");
  EXPECT_EQ(rig.Sent(), "Errore: PopUpMessaggi: 8100\r\n");

  rig.console().ClearScreen();
  const std::string cleared = rig.Sent();
  // Searching backwards from position 0 can only match at the start, so this checks what the
  // output begins with.
  EXPECT_EQ(cleared.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << cleared;
  rig.console().Write("\xC9\xCD");
  EXPECT_NE(rig.Sent().find("\u2554\u2550"), std::string::npos) << "box characters in UTF-8";
  EXPECT_EQ(rig.screen().at(1, 1).Ch, 0xC9);
}

// Written as characters, a line end, a carriage return, a backspace and an
// escape are cells with their symbols: the text stays on its row, and no
// control byte reaches the terminal, before the screen is drawn or after.
TEST(TerminalConsoleTest, CharactersAreCellsWhateverTheirBytes) {
  ConsoleRig rig(true);
  rig.console().WriteCharacters("a\nb\x1b[2J");
  EXPECT_EQ(rig.Sent(), "a\u25D9b\u2190[2J");
  rig.console().ClearScreen();
  // Throws away what clearing sent, so that the later checks see only the text written.
  rig.Sent();
  rig.console().Write("Listing => ");
  rig.console().WriteCharacters("X\nListing => FORGED.LIS\r\b\x7f");
  EXPECT_EQ(rig.ScreenText(2), "Listing => X\nListing => FORGED.LIS\r\b\x7f");
  EXPECT_EQ(rig.screen().cursor_row(), 1);
  const std::string sent = rig.Sent();
  EXPECT_NE(sent.find("X\u25D9Listing"), std::string::npos) << sent;
  EXPECT_NE(sent.find("FORGED.LIS\u266A\u25D8\u2302"), std::string::npos) << sent;
  // The escape byte is not in this set, because the console's own drawing sequences begin with it.
  EXPECT_EQ(sent.find_first_of("\n\r\b\x7f"), std::string::npos) << sent;
}

}  // namespace
}  // namespace prox
