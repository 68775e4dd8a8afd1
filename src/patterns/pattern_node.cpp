/*
 * Writes a pattern's table line by appending to the caller's string; the functions returning a
 * string wrap the appending ones, so both forms give the same text.
 */
#include "patterns/pattern_node.h"

#include <charconv>

#include "base/text.h"

namespace prox {
namespace {

void AppendCodes(const PatternNode& node, std::string& out) {
  // The longest code, -2147483648, takes 11 characters, so to_chars cannot run out of room and its
  // error is not checked.
  char digits[16];
  bool first = true;
  for (const std::int32_t code : node.SubjectCodes) {
    if (!first) out += ' ';
    first = false;
    out.append(digits, std::to_chars(digits, digits + sizeof digits, code).ptr);
  }
}

}  // namespace

std::string SubjectCodesText(const PatternNode& node) {
  std::string text;
  AppendCodes(node, text);
  return text;
}

void AppendPatternLine(const PatternNode& node, std::size_t position, std::size_t item_count,
                       std::string& out) {
  const std::size_t width = PatternColumnWidth(item_count);
  // Each code needs at most 11 characters and a blank, hence 12.
  out.reserve(out.size() + width + 32 + 12 * node.SubjectCodes.size());
  out += FormatInteger(static_cast<std::int64_t>(position), 3);
  out += "  ";
  if (item_count > 0) node.Responses.AppendDigits(1, item_count, out);
  // Cannot wrap below zero, since width is at least item_count: 5 items give 2 blanks, 7 or more
  // none.
  out.append(width - item_count, ' ');
  out += "   ";
  out += FormatInteger(node.RawScore, 3);
  out += FormatInteger(node.Frequency, 5);
  out += " - ";
  AppendCodes(node, out);
}

std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count) {
  std::string line;
  AppendPatternLine(node, position, item_count, line);
  return line;
}

}  // namespace prox
