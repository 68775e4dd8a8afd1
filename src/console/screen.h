// The screen model: the text screen the program draws on, cell by cell.
//
// A grid of at most 80 columns by the terminal's rows. Each cell holds a code
// page 437 character and a PC text attribute byte (bits 0-3 foreground,
// bits 4-6 background, bit 7 blink). The screen also has a cursor (position
// and kind) and the current text attribute that writing and clearing use.
// Rows and columns are counted from 1. A cell's character is drawn as its
// code page 437 symbol (Cp437Symbol), so nothing in the model reaches the
// terminal as a control character.
//
// Everything the console and the windows draw goes into the model; Render()
// turns the difference between what the terminal was last sent and the model
// into ANSI/VT escape sequences and UTF-8 text. A terminal cannot be read
// back, so the model is also what a window saves and puts back.
//
// Escape sequences Render() sends:
//   ESC[0m ESC[H ESC[2J   first frame: default colours, home, erase screen
//   ESC[row;colH          cursor position
//   ESC[0;...m            attribute (SGR); 07h is ESC[0m, the terminal's own
//                         default colours
//   ESC[?25l, ESC[?25h    hide, show the cursor
//   ESC[n q               cursor shape (DECSCUSR)
#ifndef PROX_CONSOLE_SCREEN_H_
#define PROX_CONSOLE_SCREEN_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace prox {

// The attribute the screen starts with: light grey on black, shown in the
// terminal's default colours.
inline constexpr unsigned char kNormalAttribute = 0x07;

struct Cell {
  unsigned char Ch = ' ';
  unsigned char Attr = kNormalAttribute;
  bool operator==(const Cell&) const = default;
};

// The cursor's kinds, numbered as GetCursorShape gives them: the terminal's
// own default shape, the insert shape (a bar), the block, a hidden cursor,
// and any other shape.
enum class CursorShape { kNormal = 0, kInsert = 1, kBlock = 2, kHidden = 3, kOther = 4 };

class Screen {
 public:
  static constexpr int kMaxColumns = 80;

  // Blank cells in kNormalAttribute, cursor home in the normal shape.
  // colour: false when the terminal is to get monochrome attributes only
  // (attributes are then rendered as bold, underline, reverse and blink).
  // REQUIRES: 1 <= columns <= kMaxColumns, rows >= 1.
  Screen(int columns, int rows, bool colour);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool colour() const { return colour_; }

  // REQUIRES: Contains(row, column).
  const Cell& at(int row, int column) const { return cells_[Index(row, column)]; }
  bool Contains(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
  }
  // A cell outside the screen is not drawn.
  void Put(int row, int column, Cell cell);

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Clamped to the screen.
  void MoveCursor(int row, int column);
  // The cursor's kind; never kOther, as no operation gives the cursor a shape
  // outside the standard three.
  CursorShape GetCursorShape() const { return cursor_shape_; }
  // kNormal, kInsert and kBlock show the cursor in that shape; any other
  // kind hides it.
  void SetCursorShape(CursorShape shape);
  void HideCursor() { cursor_shape_ = CursorShape::kHidden; }

  unsigned char attribute() const { return attribute_; }
  void SetAttribute(unsigned char attribute) { attribute_ = attribute; }

  // Writes code page 437 text at the cursor in the current attribute. "\n" is
  // a line end (column 1 of the next row), "\r" goes to column 1, "\b" one
  // column back, "\a" is ignored (no speaker); every other byte is drawn as
  // its character. Past the last column the text wraps to the next row; below
  // the last row the screen scrolls up one row, the new row blank in the
  // current attribute.
  void Write(std::string_view cp437);
  // The same, with every byte drawn as its character (an echo of input).
  void WriteCharacters(std::string_view cp437);

  // Every cell blank in the current attribute, cursor to row 1, column 1.
  void ClearScreen();

  // The escape sequences and text that bring a terminal from the last frame
  // rendered to the model: the changed cells, then the cursor. The first
  // frame erases the terminal's screen first. Empty when nothing changed.
  std::string Render();

  // The escape sequences and text that draw the whole model on a blank
  // terminal, whatever was sent before: the first frame Render() would give
  // for it. Changes nothing.
  std::string FullFrame() const;

  // Where Present() sends frames; none (the default) means the model is not
  // shown anywhere.
  void SetSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
  // Renders and sends the frame to the sink, in one piece.
  void Present();

 private:
  int Index(int row, int column) const { return (row - 1) * columns_ + (column - 1); }
  void PutCharacter(unsigned char ch);
  void LineFeed();
  void ScrollUp();
  void RenderCell(std::string& out, int row, int column);
  void RenderCursor(std::string& out, bool painted);

  int columns_;
  int rows_;
  bool colour_;
  std::vector<Cell> cells_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  CursorShape cursor_shape_ = CursorShape::kNormal;
  unsigned char attribute_ = kNormalAttribute;

  // What the terminal shows, as far as the frames sent so far tell.
  bool terminal_known_ = false;
  std::vector<Cell> shown_;
  int pen_row_ = 0;  // where the terminal's cursor is; 0 when not known
  int pen_column_ = 0;
  int sent_attribute_ = -1;
  int shown_cursor_row_ = 0;
  int shown_cursor_column_ = 0;
  CursorShape shown_shape_ = CursorShape::kNormal;  // the last shape sent
  bool shown_visible_ = true;

  std::function<void(std::string_view)> sink_;
};

// The SGR sequence that selects attr on a colour or a monochrome terminal.
std::string AttributeSequence(unsigned char attr, bool colour);

}  // namespace prox

#endif  // PROX_CONSOLE_SCREEN_H_
