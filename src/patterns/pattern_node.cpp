#include "patterns/pattern_node.h"

#include "base/text.h"

namespace prox {

PatternNode::PatternNode(const ResponseBits& bits, std::string_view codes, std::uint32_t frequency)
    : Responses(bits), SubjectCodes(codes), Frequency(frequency), RawScore(bits.BitsCount()) {}

void AddSubject(PatternNode& node, std::string_view code, std::uint32_t n) {
  node.SubjectCodes += ' ';
  node.SubjectCodes += code;
  node.Frequency += n;
}

std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count) {
  const std::size_t width = PatternColumnWidth(item_count);
  std::string line;
  line.reserve(width + 32 + node.SubjectCodes.size());
  line += FormatInteger(static_cast<std::int64_t>(position), 3);
  line += "  ";
  if (item_count > 0) node.Responses.AppendDigits(1, item_count, line);
  line.append(width - item_count, ' ');
  line += "   ";
  line += FormatInteger(node.RawScore, 3);
  line += FormatInteger(node.Frequency, 5);
  line += " - ";
  line += node.SubjectCodes;
  return line;
}

}  // namespace prox
