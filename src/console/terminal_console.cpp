#include "console/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/cp437.h"
#include "console/input_line.h"
#include "system/signals.h"
#include "system/write_all.h"

namespace prox {
namespace {

constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kReturn = 0x0D;
constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kDelete = 0x7F;

// How long an Esc waits for the rest of a key's escape sequence; a lone Esc
// press has nothing following it.
constexpr int kEscapeWaitMs = 50;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Plain lines on a terminal whose output is not processed: CR LF line ends.
std::string PlainLines(std::string_view cp437) {
  std::string out;
  for (const char c : Cp437ToUtf8(cp437)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

TerminalConsole::TerminalConsole(int in_fd, int out_fd, TerminalSize size, bool colour,
                                 bool keyboard)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      keyboard_(keyboard),
      screen_(std::min(size.Columns, Screen::kMaxColumns), size.Rows, colour) {}

void TerminalConsole::Write(std::string_view cp437) {
  if (!drawn_) {
    WriteAll(out_fd_, PlainLines(cp437));
    return;
  }
  screen_.Write(cp437);
  screen_.Present();
}

void TerminalConsole::WriteCharacters(std::string_view cp437) {
  if (!drawn_) {
    WriteAll(out_fd_, Cp437SymbolsToUtf8(cp437));
    return;
  }
  screen_.WriteCharacters(cp437);
  screen_.Present();
}

void TerminalConsole::ClearScreen() {
  if (!drawn_) {
    drawn_ = true;
    screen_.SetSink([this](std::string_view frame) {
      const CursorShape shape = screen_.GetCursorShape();
      if (shape == CursorShape::kInsert || shape == CursorShape::kBlock) {
        TerminalSession::NoteCursorShapeChanged();
      }
      WriteAll(out_fd_, frame);
      TerminalSession::KeepFrame(screen_.FullFrame());  // for the end of a stop
    });
  }
  screen_.ClearScreen();
  screen_.Present();
}

std::optional<std::string> TerminalConsole::ReadLine() {
  return keyboard_ ? EditLine() : ReadPlainLine();
}

void TerminalConsole::Fill(int wait_ms) {
  if (wait_ms >= 0) {
    struct pollfd ready = {in_fd_, POLLIN, 0};
    int n;
    while ((n = ::poll(&ready, 1, wait_ms)) < 0 && errno == EINTR) {
    }
    if (n == 0) return;
  }
  // One byte at a time, so that nothing past the line is taken from an input
  // that something else goes on reading after the run.
  char byte;
  ssize_t n;
  while ((n = ::read(in_fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (n <= 0) {
    at_end_ = true;
  } else {
    pending_ += byte;
  }
}

bool TerminalConsole::InputWaiting() const {
  struct pollfd ready = {in_fd_, POLLIN, 0};
  return !pending_.empty() || ::poll(&ready, 1, 0) > 0;
}

std::optional<unsigned char> TerminalConsole::NextByte(int wait_ms) {
  if (pending_.empty() && !at_end_) Fill(wait_ms);
  if (pending_.empty()) return std::nullopt;
  const auto byte = static_cast<unsigned char>(pending_.front());
  pending_.erase(0, 1);
  return byte;
}

std::optional<std::string> TerminalConsole::ReadPlainLine() {
  InputLine line;
  bool any = false;
  while (const std::optional<unsigned char> byte = NextByte()) {
    any = true;
    if (*byte == '\n') break;
    line.Add(static_cast<char>(*byte));
  }
  if (!any) {
    Write("\n");  // the end of the input answers like an empty line
    return std::nullopt;
  }
  std::string answer = line.Finish();
  screen_.WriteCharacters(Utf8ToCp437(answer));
  Write("\n");
  return answer;
}

std::optional<std::string> TerminalConsole::EditLine() {
  TypedLine line;
  std::string partial;  // the bytes so far of a UTF-8 character
  while (const std::optional<unsigned char> byte = NextByte()) {
    if (*byte >= 0x80) {
      AddUtf8(line, partial, *byte);
    } else {
      AddBytesOneByOne(line, partial);  // a UTF-8 character cut short
      switch (*byte) {
        case kCtrlC: BreakOut();
        case kReturn:
        case kLineFeed: Write("\n"); return line.bytes;
        case kBackspace:
        case kDelete: EraseCharacter(line); break;
        case kEscape:
          if (!SkipEscapeSequence()) {
            while (!line.lengths.empty()) EraseCharacter(line);
          }
          break;
        default:
          if (*byte >= 0x20) AddCharacter(line, std::string(1, static_cast<char>(*byte)));
      }
    }
    if (!InputWaiting()) screen_.Present();  // one frame for a burst of keys
  }
  // The terminal has gone: what was typed so far is the line.
  AddBytesOneByOne(line, partial);
  Write("\n");
  if (line.bytes.empty()) return std::nullopt;
  return line.bytes;
}

// After Esc: the rest of a cursor or function key's sequence (CSI: "[",
// parameters, a final byte from 40h to 7Eh; SS3: "O" and one byte) is read
// and dropped. Returns false for a lone Esc; a key typed right after it is
// kept for the editor.
bool TerminalConsole::SkipEscapeSequence() {
  const std::optional<unsigned char> next = NextByte(kEscapeWaitMs);
  if (!next) return false;
  if (*next == '[') {
    while (const std::optional<unsigned char> c = NextByte(kEscapeWaitMs)) {
      if (*c >= 0x40 && *c <= 0x7E) break;
    }
    return true;
  }
  if (*next == 'O') {
    NextByte(kEscapeWaitMs);
    return true;
  }
  pending_.insert(pending_.begin(), static_cast<char>(*next));
  return false;
}

// A byte of 80h or above: part of a UTF-8 character, or, when it cannot be,
// a code page 437 character of its own (as Utf8ToCp437 takes it).
void TerminalConsole::AddUtf8(TypedLine& line, std::string& partial, unsigned char byte) {
  if (partial.empty()) {
    if (Utf8Length(byte) == 0) {
      AddCharacter(line, std::string(1, static_cast<char>(byte)));
    } else {
      partial = static_cast<char>(byte);
    }
    return;
  }
  if (!IsContinuation(byte)) {
    AddBytesOneByOne(line, partial);
    AddUtf8(line, partial, byte);
    return;
  }
  partial += static_cast<char>(byte);
  if (partial.size() < Utf8Length(static_cast<unsigned char>(partial[0]))) return;
  if (Utf8ToCp437(partial).size() == 1) {
    AddCharacter(line, partial);
    partial.clear();
  } else {
    AddBytesOneByOne(line, partial);  // not a valid character (overlong, surrogate)
  }
}

void TerminalConsole::AddBytesOneByOne(TypedLine& line, std::string& bytes) {
  for (const char c : bytes) AddCharacter(line, std::string(1, c));
  bytes.clear();
}

void TerminalConsole::AddCharacter(TypedLine& line, const std::string& bytes) {
  if (line.lengths.size() >= kMaxLineChars) return;
  line.bytes += bytes;
  line.lengths.push_back(bytes.size());
  screen_.WriteCharacters(Utf8ToCp437(bytes));
}

// Backspace: the last character goes from the line and from the screen,
// stepping back over a wrap to the end of the row above.
void TerminalConsole::EraseCharacter(TypedLine& line) {
  if (line.lengths.empty()) return;
  line.bytes.resize(line.bytes.size() - line.lengths.back());
  line.lengths.pop_back();
  int row = screen_.cursor_row();
  int column = screen_.cursor_column() - 1;
  if (column < 1) {
    if (row == 1) return;
    --row;
    column = screen_.columns();
  }
  screen_.Put(row, column, Cell{' ', screen_.attribute()});
  screen_.MoveCursor(row, column);
}

void TerminalConsole::DialogueOver() { TerminalSession::AllowInterrupts(); }

}  // namespace prox
