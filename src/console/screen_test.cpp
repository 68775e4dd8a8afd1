/*
 * Checks the Screen model from two sides: its cells, cursor and attributes after writes, and the
 * bytes that Render and FullFrame produce. The table tests compare exact strings, so a change in
 * the order or spelling of the sequences breaks them even when the picture would be the same. The
 * random tests instead replay frames into a small terminal emulator and compare its grid, cursor
 * and shape with the model. Render is incremental, so its frames must be applied in order to the
 * same emulator, while a full frame may go to one in a different state.
 */
#include "console/screen.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "support/screen_testing.h"

namespace prox {
namespace {

// The model's row as text, trailing blanks dropped.
std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) text += screen.at(row, column).Ch;
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A small VT terminal, used only here: it applies the sequences the model
// sends (CUP, ED 2, SGR, DECTCEM, DECSCUSR, UTF-8 text) to a grid, and
// refuses everything else, including text past the last column.
class FakeTerminal {
 public:
  // The sequence is compared byte for byte, not by its effect: two spellings of the same colours
  // count as different glyphs.
  struct Glyph {
    std::string text = " ";
    std::string sgr = "\x1b[0m";
    bool operator==(const Glyph&) const = default;
  };

  FakeTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), grid_(static_cast<std::size_t>(columns * rows)) {}

  // Returns false, with the reason in error(), on anything it does not know.
  bool Apply(const std::string& frame) {
    // The loop has no step of its own: Sequence moves i past the final byte, and text moves it by
    // the length of the character.
    for (std::size_t i = 0; i < frame.size();) {
      if (frame[i] == '\x1b') {
        if (!Sequence(frame, i)) return false;
        continue;
      }
      std::size_t len = 1;
      const auto b = static_cast<unsigned char>(frame[i]);
      if (b < 0x20 || b == 0x7F) return Fail("control byte in text");
      // The lead byte gives the length, so that one character fills one cell: C9h starts two
      // bytes, E2h three, F0h four.
      if (b >= 0xC0) len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      // The column may stand at columns_ + 1 after a full row; only a further character is an
      // error. A frame can thus fill column 80 if it then moves the cursor before sending more
      // text.
      if (column_ > columns_) return Fail("text past the last column");
      grid_[Index(row_, column_)] = Glyph{frame.substr(i, len), sgr_};
      ++column_;
      i += len;
    }
    return true;
  }

  const Glyph& at(int row, int column) const { return grid_[Index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool visible() const { return visible_; }
  int shape() const { return shape_; }
  const std::string& error() const { return error_; }

 private:
  // Rows and columns count from 1 as in CUP, so on 80 columns row 2, column 1 is index 80. There
  // is no range check here; callers keep within the grid.
  int Index(int row, int column) const { return (row - 1) * columns_ + column - 1; }
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  // On entry i is at the ESC; once a final byte is found it is moved just past it, before the
  // sequence is acted on.
  bool Sequence(const std::string& frame, std::size_t& i) {
    if (i + 1 >= frame.size() || frame[i + 1] != '[') return Fail("not a CSI sequence");
    // The scan starts after the "[", which is 5Bh and would itself pass for a final byte. For
    // ESC[5;10H it stops at H, giving the parameters "5;10".
    std::size_t end = i + 2;
    while (end < frame.size() && !(frame[end] >= 0x40 && frame[end] <= 0x7E)) ++end;
    if (end == frame.size()) return Fail("unterminated sequence");
    const std::string params = frame.substr(i + 2, end - i - 2);
    const char final = frame[end];
    const std::string whole = frame.substr(i, end - i + 1);
    i = end + 1;
    if (final == 'm') {
      // Replacing the last sequence instead of adding to it is enough because AttributeSequence
      // starts with a reset (0), so nothing carries over from the one before.
      sgr_ = whole;
    } else if (final == 'H') {
      const std::size_t semi = params.find(';');
      // ESC[H alone means 1,1. Without a semicolon substr(0, npos) takes the whole parameter as
      // the row, and the column is 1.
      row_ = params.empty() ? 1 : std::stoi(params.substr(0, semi));
      column_ = semi == std::string::npos ? 1 : std::stoi(params.substr(semi + 1));
      if (row_ < 1 || row_ > rows_ || column_ < 1 || column_ > columns_) {
        return Fail("cursor off the screen: " + params);
      }
    } else if (final == 'J' && params == "2") {
      // Erased cells take the attribute in force and the cursor stays where it is, so a frame has
      // to set both itself before or after erasing.
      std::fill(grid_.begin(), grid_.end(), Glyph{" ", sgr_});
    } else if (final == 'l' && params == "?25") {
      visible_ = false;
    } else if (final == 'h' && params == "?25") {
      visible_ = true;
    } else if (final == 'q' && params.size() == 2 && params[1] == ' ') {
      // The space before q is below 40h and so ends up in the parameters: ESC[6 q arrives as "6 "
      // and gives shape 6.
      shape_ = params[0] - '0';
    } else {
      return Fail("unknown sequence " + params + final);
    }
    return true;
  }

  int columns_, rows_;
  std::vector<Glyph> grid_;
  int row_ = 1, column_ = 1;
  std::string sgr_ = "\x1b[0m";
  bool visible_ = true;
  int shape_ = 0;
  std::string error_;
};

// The DECSCUSR parameter a shown cursor of this kind was sent.
int ShapeNumber(CursorShape shape) {
  // The default covers the normal cursor. A hidden one would land there too, but ExpectShows asks
  // only about a visible cursor.
  switch (shape) {
    case CursorShape::kInsert: return 6;
    case CursorShape::kBlock: return 2;
    default: return 0;
  }
}

// A cell may hold a control code, which the fake terminal refuses as text, so the expected glyph
// is the code's symbol.
std::string SymbolUtf8(unsigned char ch) {
  std::string utf8;
  AppendUtf8(utf8, Cp437Symbol(ch));
  return utf8;
}

// Compares what the fake terminal shows with the model.
void ExpectShows(const FakeTerminal& terminal, const Screen& screen, const std::string& step) {
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const Cell& cell = screen.at(row, column);
      const FakeTerminal::Glyph want{SymbolUtf8(cell.Ch), AttributeSequence(cell.Attr, true)};
      // A failed ASSERT leaves only this helper: the first wrong cell is reported, the cursor
      // checks are skipped, and the calling test goes on.
      ASSERT_EQ(terminal.at(row, column), want)
          << step << ": cell " << row << "," << column << " char " << int(cell.Ch) << " attr "
          << int(cell.Attr);
    }
  }
  EXPECT_EQ(terminal.row(), screen.cursor_row()) << step;
  EXPECT_EQ(terminal.column(), screen.cursor_column()) << step;
  const bool visible = screen.GetCursorShape() != CursorShape::kHidden;
  EXPECT_EQ(terminal.visible(), visible) << step;
  // Hiding sends no shape, so while the cursor is hidden the terminal may still hold an older one,
  // and comparing would fail without cause.
  if (visible) {
    EXPECT_EQ(terminal.shape(), ShapeNumber(screen.GetCursorShape())) << step;
  }
}

// The wrap comes with the 80th character, not with the next one: 80 characters leave the cursor at
// 2,1, and on the last row they scroll at once. Backspace moves without erasing and stops at
// column 1, so "ab\bc" gives "ac"; the bell leaves no cell.
TEST(ScreenTest, WritingWrapsAtTheLastColumnAndScrollsAtTheLastRow) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;  // the three rows afterwards
    int cursor_row, cursor_column;
  } cases[] = {
      {"abc", {"abc", "", ""}, 1, 4},
      {"a\nb", {"a", "b", ""}, 2, 2},
      {"ab\rc", {"cb", "", ""}, 1, 2},
      {"ab\bc", {"ac", "", ""}, 1, 3},
      {"\bx\a", {"x", "", ""}, 1, 2},
      {std::string(80, 'x'), {std::string(80, 'x'), "", ""}, 2, 1},
      {std::string(81, 'y'), {std::string(80, 'y'), "y", ""}, 2, 2},
      {"1\n2\n3\n4", {"2", "3", "4"}, 3, 2},
      {"1\n2\n" + std::string(80, 'z'), {"2", std::string(80, 'z'), ""}, 3, 1},
      {"\xC9\xCD\xBB", {"\xC9\xCD\xBB", "", ""}, 1, 4},
  };
  for (const Case& c : cases) {
    Screen screen(80, 3, true);
    screen.Write(c.text);
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(RowText(screen, row), c.rows[row - 1]) << "text: " << c.text << ", row " << row;
    }
    EXPECT_EQ(screen.cursor_row(), c.cursor_row) << "text: " << c.text;
    EXPECT_EQ(screen.cursor_column(), c.cursor_column) << "text: " << c.text;
  }
}

TEST(ScreenTest, ScrollingAndClearingUseTheCurrentAttribute) {
  Screen screen(80, 2, true);
  screen.Write("a\nb");
  screen.SetAttribute(0x1E);
  // The cursor is on the last row, so this line end scrolls: the row moved up keeps its
  // attributes, and the blank row below takes 1Eh.
  screen.Write("\n");
  EXPECT_EQ(RowText(screen, 1), "b");
  EXPECT_EQ(screen.at(1, 1).Attr, kNormalAttribute);
  EXPECT_EQ(screen.at(2, 80), (Cell{' ', 0x1E}));

  screen.SetAttribute(0x4F);
  screen.ClearScreen();
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.at(row, column), (Cell{' ', 0x4F})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(ScreenTest, WriteCharactersDrawsControlBytes) {
  Screen screen(80, 3, true);
  screen.WriteCharacters("a\rb\n");
  EXPECT_EQ(RowText(screen, 1), "a\rb\n");
  EXPECT_EQ(screen.cursor_column(), 5);
}

// In colour the low three bits are the foreground and bits 4 to 6 the background, with red and
// blue swapped against the ANSI order. 1Eh has background 1 (blue, 44) and foreground 6 plus the
// bright bit (yellow, 93); bit 7 adds blink, as in 85h. 07h is just the reset.
TEST(ScreenTest, AttributeSequences) {
  struct Case {
    unsigned char attr;
    bool colour;
    std::string sgr;
  } cases[] = {
      {0x07, true, "\x1b[0m"},       {0x1E, true, "\x1b[0;93;44m"},   {0x13, true, "\x1b[0;36;44m"},
      {0x08, true, "\x1b[0;90;40m"}, {0x4F, true, "\x1b[0;97;41m"},   {0x70, true, "\x1b[0;30;47m"},
      {0x62, true, "\x1b[0;32;43m"}, {0x85, true, "\x1b[0;35;40;5m"}, {0x07, false, "\x1b[0m"},
      {0x0F, false, "\x1b[0;1m"},    {0x70, false, "\x1b[0;7m"},      {0x01, false, "\x1b[0;4m"},
      {0x00, false, "\x1b[0;8m"},    {0x87, false, "\x1b[0;5m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttributeSequence(c.attr, c.colour), c.sgr)
        << "attribute " << std::hex << int(c.attr) << (c.colour ? " colour" : " mono");
  }
}

TEST(ScreenTest, FirstFrameErasesThenOnlyChangesAreSent) {
  Screen screen(80, 25, true);
  const std::string first = screen.Render();
  // With position 0, rfind can match only at the start, so this tests a prefix.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << first;
  EXPECT_EQ(screen.Render(), "") << "nothing changed";

  screen.Put(5, 10, Cell{'X', kNormalAttribute});
  screen.Put(5, 11, Cell{'Y', kNormalAttribute});
  // Y needs no move of its own, since writing X leaves the terminal's cursor there. The cursor is
  // hidden while cells are drawn, then put back at the model's position and shown.
  EXPECT_EQ(screen.Render(), "\x1b[?25l\x1b[5;10HXY\x1b[1;1H\x1b[?25h");

  screen.MoveCursor(3, 4);
  EXPECT_EQ(screen.Render(), "\x1b[3;4H");
}

TEST(ScreenTest, CursorKinds) {
  struct Case {
    CursorShape set;   // SetCursorShape with this kind
    CursorShape kind;  // then GetCursorShape gives this
    std::string frame;
  } cases[] = {
      {CursorShape::kNormal, CursorShape::kNormal, ""},
      {CursorShape::kInsert, CursorShape::kInsert, "\x1b[6 q"},
      {CursorShape::kBlock, CursorShape::kBlock, "\x1b[2 q"},
      {CursorShape::kHidden, CursorShape::kHidden, "\x1b[?25l"},
      {CursorShape::kOther, CursorShape::kHidden, "\x1b[?25l"},
  };
  for (const Case& c : cases) {
    Screen screen(80, 25, true);
    // Takes the first frame out of the way, so that the next one holds only what the cursor change
    // causes.
    screen.Render();
    screen.SetCursorShape(c.set);
    EXPECT_EQ(screen.GetCursorShape(), c.kind) << "kind " << int(c.set);
    EXPECT_EQ(screen.Render(), c.frame) << "kind " << int(c.set);
  }
}

// Hidden and shown again: the shape is sent only when it differs from the
// one the terminal last had.
TEST(ScreenTest, HiddenCursorShownAgain) {
  Screen screen(80, 25, true);
  screen.Render();
  screen.SetCursorShape(CursorShape::kBlock);
  EXPECT_EQ(screen.Render(), "\x1b[2 q");
  screen.HideCursor();
  EXPECT_EQ(screen.GetCursorShape(), CursorShape::kHidden);
  EXPECT_EQ(screen.Render(), "\x1b[?25l");
  screen.SetCursorShape(CursorShape::kBlock);
  EXPECT_EQ(screen.Render(), "\x1b[?25h");
  screen.HideCursor();
  // The hide must go out in a frame of its own, so that the next one has both a new shape and a
  // show to send.
  screen.Render();
  screen.SetCursorShape(CursorShape::kNormal);
  EXPECT_EQ(screen.Render(), "\x1b[0 q\x1b[?25h");
}

// Random drawing, rendered now and then into the fake terminal, which must
// then show exactly the model. The seed is fixed, so a failure repeats.
TEST(ScreenTest, RenderedFramesReproduceTheModel) {
  std::mt19937 random(20240601);
  // Gives 0 to n - 1; n must not be 0. A plain remainder is used because the standard leaves the
  // algorithm of uniform_int_distribution open.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (const int rows : {15, 25}) {
    Screen screen(80, rows, true);
    // Must have the model's size, as ExpectShows walks the model's rows and columns through this
    // grid.
    FakeTerminal terminal(80, rows);
    for (int step = 0; step < 400; ++step) {
      switch (pick(8)) {
        case 0: {
          std::string text;
          for (int n = pick(120); n > 0; --n) text += static_cast<char>(pick(256));
          screen.Write(text);
          break;
        }
        case 1:
          screen.Put(
              1 + pick(rows), 1 + pick(80),
              Cell{static_cast<unsigned char>(pick(256)), static_cast<unsigned char>(pick(256))});
          break;
        case 2: screen.MoveCursor(1 + pick(rows), 1 + pick(80)); break;
        case 3: screen.SetAttribute(static_cast<unsigned char>(pick(256))); break;
        case 4:
          // Clears in about one step of 80, so the screen has time to fill and scroll in between.
          if (pick(10) == 0) screen.ClearScreen();
          break;
        case 5: screen.HideCursor(); break;
        case 6: screen.SetCursorShape(static_cast<CursorShape>(pick(5))); break;
        case 7: screen.Write("\n"); break;
      }
      // Rendering about one step in three lets several changes pile up in a single frame.
      if (pick(3) == 0) {
        ASSERT_TRUE(terminal.Apply(screen.Render())) << "step " << step << ": " << terminal.error();
        ExpectShows(terminal, screen,
                    "rows " + std::to_string(rows) + " step " + std::to_string(step));
      }
    }
  }
}

// A full frame draws the model on a terminal that shows anything else (the
// end of a stop, after another program drew there), and leaves the model's
// own frames as they were.
TEST(ScreenTest, AFullFrameDrawsTheModelWhateverTheTerminalShows) {
  std::mt19937 random(20261226);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Screen screen(80, 25, true);
  FakeTerminal terminal(80, 25);
  for (int step = 0; step < 60; ++step) {
    std::string text;
    for (int n = pick(200); n > 0; --n) text += static_cast<char>(pick(256));
    screen.SetAttribute(static_cast<unsigned char>(pick(256)));
    screen.Write(text);
    screen.MoveCursor(1 + pick(25), 1 + pick(80));
    screen.SetCursorShape(static_cast<CursorShape>(pick(5)));
    Screen other(80, 25, true);
    other.SetAttribute(static_cast<unsigned char>(pick(256)));
    // At most 1999 characters, which end in row 25, column 79, so this text does not scroll.
    other.Write(std::string(static_cast<std::size_t>(pick(2000)), 'x'));
    other.HideCursor();
    FakeTerminal elsewhere(80, 25);
    ASSERT_TRUE(elsewhere.Apply(other.Render())) << elsewhere.error();
    // The full frame comes before Render on purpose: if it marked the changes as sent, Render
    // would leave them out and the second terminal would fall behind the model.
    ASSERT_TRUE(elsewhere.Apply(screen.FullFrame()))
        << "step " << step << ": " << elsewhere.error();
    ExpectShows(elsewhere, screen, "full frame, step " + std::to_string(step));
    ASSERT_TRUE(terminal.Apply(screen.Render())) << "step " << step << ": " << terminal.error();
    ExpectShows(terminal, screen, "frames, step " + std::to_string(step));
  }
}

}  // namespace
}  // namespace prox
