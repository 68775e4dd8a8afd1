/*
 * Keeps a grid of cells and works out the bytes that bring a terminal in line with it. Writing,
 * scrolling and clearing change only the model. Render compares the model with its record of what
 * the terminal shows and updates that record as it goes, so its output must reach the terminal, or
 * the next difference starts from a wrong picture. Present passes the frame to the sink, while
 * FullFrame renders a fresh copy and leaves this screen's record alone.
 */
#include "console/screen.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"

namespace prox {
namespace {

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// grey) as ANSI colour numbers (black, red, green, yellow, blue, ...).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR parameters of the shapes a shown cursor has: the terminal's
// default shape for the normal cursor, a steady bar for the insert cursor, a
// steady block.
int ShapeParameter(CursorShape shape) {
  switch (shape) {
    case CursorShape::kInsert: return 6;
    case CursorShape::kBlock: return 2;
    default: return 0;
  }
}

std::string CursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string AttributeSequence(unsigned char attr, bool colour) {
  if (attr == kNormalAttribute) return "\x1b[0m";
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  // The leading 0 resets the terminal's attributes, so nothing of the previous one carries over.
  std::string out = "\x1b[0";
  if (colour) {
    out += ';';
    // Foregrounds 8-15 take the bright range from 90. Attribute 1Eh has foreground 14 and
    // background 1, giving 90 + 3 = 93 and 40 + 4 = 44.
    out += std::to_string((fg >= 8 ? 90 : 30) + kAnsiColour[fg & 7]);
    out += ';';
    out += std::to_string(40 + kAnsiColour[bg]);
  } else {
    // The monochrome adapter's reading of an attribute.
    if (fg & 0x08) out += ";1";
    // The mask 77h leaves out the intensity and blink bits, so 09h comes out both bold and
    // underlined.
    if ((attr & 0x77) == 0x01) out += ";4";
    if ((attr & 0x77) == 0x70) out += ";7";
    if ((attr & 0x77) == 0x00) out += ";8";
  }
  if (attr & 0x80) out += ";5";
  return out + "m";
}

// shown_ takes its size from cells_, so cells_ must stay declared before it in the class.
Screen::Screen(int columns, int rows, bool colour)
    : columns_(columns),
      rows_(rows),
      colour_(colour),
      cells_(static_cast<std::size_t>(columns * rows)),
      shown_(cells_.size()) {}

void Screen::Put(int row, int column, Cell cell) {
  if (Contains(row, column)) cells_[Index(row, column)] = cell;
}

void Screen::SetCursorShape(CursorShape shape) {
  const bool standard = shape == CursorShape::kNormal || shape == CursorShape::kInsert ||
                        shape == CursorShape::kBlock;
  cursor_shape_ = standard ? shape : CursorShape::kHidden;
}

void Screen::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, rows_);
  cursor_column_ = std::clamp(column, 1, columns_);
}

void Screen::Write(std::string_view cp437) {
  for (const char c : cp437) {
    switch (c) {
      case '\n':
        cursor_column_ = 1;
        LineFeed();
        break;
      case '\r': cursor_column_ = 1; break;
      case '\b':
        if (cursor_column_ > 1) --cursor_column_;
        break;
      case '\a': break;
      default: PutCharacter(static_cast<unsigned char>(c));
    }
  }
}

void Screen::WriteCharacters(std::string_view cp437) {
  for (const char c : cp437) PutCharacter(static_cast<unsigned char>(c));
}

void Screen::PutCharacter(unsigned char ch) {
  Put(cursor_row_, cursor_column_, Cell{ch, attribute_});
  // The wrap happens at once, not at the next character, so filling the last column of the last
  // row already scrolls the screen.
  if (++cursor_column_ > columns_) {
    cursor_column_ = 1;
    LineFeed();
  }
}

void Screen::LineFeed() {
  if (cursor_row_ < rows_) {
    ++cursor_row_;
  } else {
    ScrollUp();
  }
}

void Screen::ScrollUp() {
  // The ranges overlap, which std::move allows here because the destination begins before the
  // source. With a single row nothing moves and the fill blanks it.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', attribute_});
}

void Screen::ClearScreen() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attribute_});
  cursor_row_ = 1;
  cursor_column_ = 1;
}

std::string Screen::Render() {
  std::string out;
  if (!terminal_known_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    // The erased terminal holds blanks in the normal attribute, just as Cell{} does, so only cells
    // that differ from that are painted below.
    std::fill(shown_.begin(), shown_.end(), Cell{});
    pen_row_ = pen_column_ = 1;
    sent_attribute_ = kNormalAttribute;
    terminal_known_ = true;
  }
  bool painted = false;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      if (cells_[Index(row, column)] == shown_[Index(row, column)]) continue;
      if (!painted && shown_visible_) out += "\x1b[?25l";  // no flicker while painting
      painted = true;
      RenderCell(out, row, column);
    }
  }
  RenderCursor(out, painted);
  return out;
}

void Screen::RenderCell(std::string& out, int row, int column) {
  const Cell& cell = cells_[Index(row, column)];
  // Neighbouring changed cells need no positioning, as drawing one leaves the terminal's cursor on
  // the next.
  if (pen_row_ != row || pen_column_ != column) out += CursorPosition(row, column);
  if (sent_attribute_ != cell.Attr) out += AttributeSequence(cell.Attr, colour_);
  AppendUtf8(out, Cp437Symbol(cell.Ch));
  shown_[Index(row, column)] = cell;
  sent_attribute_ = cell.Attr;
  // After the last column this matches no cell: whether the terminal wrapped
  // does not matter, the next cell is positioned.
  pen_row_ = row;
  pen_column_ = column + 1;
}

void Screen::RenderCursor(std::string& out, bool painted) {
  const bool moved = cursor_row_ != shown_cursor_row_ || cursor_column_ != shown_cursor_column_;
  // Painting moves the terminal's cursor even when the model's stands still, so either can call
  // for a new position.
  if ((painted || moved) && (pen_row_ != cursor_row_ || pen_column_ != cursor_column_)) {
    out += CursorPosition(cursor_row_, cursor_column_);
  }
  pen_row_ = shown_cursor_row_ = cursor_row_;
  pen_column_ = shown_cursor_column_ = cursor_column_;
  const bool visible = cursor_shape_ != CursorShape::kHidden;
  if (visible && cursor_shape_ != shown_shape_) {
    out += "\x1b[" + std::to_string(ShapeParameter(cursor_shape_)) + " q";
    shown_shape_ = cursor_shape_;
  }
  const bool hidden_now = painted && shown_visible_;  // hidden for the painting
  if (visible && (hidden_now || !shown_visible_)) out += "\x1b[?25h";
  // When painting has already hidden the cursor, a second hide would be redundant.
  if (!visible && shown_visible_ && !hidden_now) out += "\x1b[?25l";
  shown_visible_ = visible;
}

// attribute_ is not copied because rendering uses only the attributes stored in the cells.
std::string Screen::FullFrame() const {
  Screen fresh(columns_, rows_, colour_);
  fresh.cells_ = cells_;
  fresh.cursor_row_ = cursor_row_;
  fresh.cursor_column_ = cursor_column_;
  fresh.cursor_shape_ = cursor_shape_;
  return fresh.Render();
}

void Screen::Present() {
  // Returning before Render keeps the changes pending, so a sink set later still receives them.
  if (!sink_) return;
  const std::string frame = Render();
  if (!frame.empty()) sink_(frame);
}

}  // namespace prox
