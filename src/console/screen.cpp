#include "console/screen.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"

namespace prox {
namespace {

// PC glyphs of the control bytes 00h-1Fh (00h is drawn as a blank).
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char32_t kDeleteGlyph = 0x2302;

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// grey) as ANSI colour numbers (black, red, green, yellow, blue, ...).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR parameters: the terminal's default shape for the normal cursor,
// a steady bar for the insert cursor, a steady block, a steady underline.
int ShapeParameter(CursorShape shape) {
  switch (shape) {
    case CursorShape::kNormal: return 0;
    case CursorShape::kInsert: return 6;
    case CursorShape::kBlock: return 2;
    case CursorShape::kOther: return 4;
  }
  return 0;
}

std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string CursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string AttributeSequence(unsigned char attr, bool colour) {
  if (attr == kNormalAttribute) return "\x1b[0m";
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string out = "\x1b[0";
  if (colour) {
    out += ';';
    out += std::to_string((fg >= 8 ? 90 : 30) + kAnsiColour[fg & 7]);
    out += ';';
    out += std::to_string(40 + kAnsiColour[bg]);
  } else {
    // The monochrome adapter's reading of an attribute.
    if (fg & 0x08) out += ";1";
    if ((attr & 0x77) == 0x01) out += ";4";
    if ((attr & 0x77) == 0x70) out += ";7";
    if ((attr & 0x77) == 0x00) out += ";8";
  }
  if (attr & 0x80) out += ";5";
  return out + "m";
}

std::string GlyphUtf8(unsigned char ch) {
  if (ch < 0x20) return Utf8(kControlGlyphs[ch]);
  if (ch == 0x7F) return Utf8(kDeleteGlyph);
  return Utf8(Cp437ToUnicode(ch));
}

Screen::Screen(int columns, int rows, bool colour)
    : columns_(columns),
      rows_(rows),
      colour_(colour),
      cells_(static_cast<std::size_t>(columns * rows)),
      shown_(cells_.size()) {}

void Screen::Put(int row, int column, Cell cell) {
  if (Contains(row, column)) cells_[Index(row, column)] = cell;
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
      case '\r':
        cursor_column_ = 1;
        break;
      case '\b':
        if (cursor_column_ > 1) --cursor_column_;
        break;
      case '\a':
        break;
      default:
        PutCharacter(static_cast<unsigned char>(c));
    }
  }
}

void Screen::WriteCharacters(std::string_view cp437) {
  for (const char c : cp437) PutCharacter(static_cast<unsigned char>(c));
}

void Screen::PutCharacter(unsigned char ch) {
  Put(cursor_row_, cursor_column_, Cell{ch, attribute_});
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
  if (pen_row_ != row || pen_column_ != column) out += CursorPosition(row, column);
  if (sent_attribute_ != cell.attr) out += AttributeSequence(cell.attr, colour_);
  out += GlyphUtf8(cell.ch);
  shown_[Index(row, column)] = cell;
  sent_attribute_ = cell.attr;
  // After the last column this matches no cell: whether the terminal wrapped
  // does not matter, the next cell is positioned.
  pen_row_ = row;
  pen_column_ = column + 1;
}

void Screen::RenderCursor(std::string& out, bool painted) {
  const bool moved = cursor_row_ != shown_cursor_row_ || cursor_column_ != shown_cursor_column_;
  if ((painted || moved) && (pen_row_ != cursor_row_ || pen_column_ != cursor_column_)) {
    out += CursorPosition(cursor_row_, cursor_column_);
  }
  pen_row_ = shown_cursor_row_ = cursor_row_;
  pen_column_ = shown_cursor_column_ = cursor_column_;
  if (cursor_shape_ != shown_shape_) {
    out += "\x1b[" + std::to_string(ShapeParameter(cursor_shape_)) + " q";
    shown_shape_ = cursor_shape_;
  }
  const bool hidden_now = painted && shown_visible_;  // hidden for the painting
  if (cursor_visible_ && (hidden_now || !shown_visible_)) out += "\x1b[?25h";
  if (!cursor_visible_ && shown_visible_ && !hidden_now) out += "\x1b[?25l";
  shown_visible_ = cursor_visible_;
}

void Screen::Present() {
  if (!sink_) return;
  const std::string frame = Render();
  if (!frame.empty()) sink_(frame);
}

}  // namespace prox
