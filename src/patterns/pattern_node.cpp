#include "patterns/pattern_node.h"

#include <charconv>

#include "base/text.h"

namespace prox {
namespace {

void AppendCodes(const PatternNode& node, std::string& out) {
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

std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count) {
  const std::size_t width = PatternColumnWidth(item_count);
  std::string line;
  line.reserve(width + 32 + 12 * node.SubjectCodes.size());
  line += FormatInteger(static_cast<std::int64_t>(position), 3);
  line += "  ";
  if (item_count > 0) node.Responses.AppendDigits(1, item_count, line);
  line.append(width - item_count, ' ');
  line += "   ";
  line += FormatInteger(node.RawScore, 3);
  line += FormatInteger(node.Frequency, 5);
  line += " - ";
  AppendCodes(node, line);
  return line;
}

}  // namespace prox
