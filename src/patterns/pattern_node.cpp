#include "patterns/pattern_node.h"

#include <algorithm>
#include <bit>

#include "toolkit/text.h"

namespace prox {

PatternNode::PatternNode(const ResponseBits& bits, std::string_view codes,
                         std::uint32_t frequency)
    : Responses(bits), SubjectCodes(codes), Frequency(frequency), RawScore(bits.Count()) {}

void AddSubject(PatternNode& node, std::string_view code, std::uint32_t n) {
  node.SubjectCodes += ' ';
  node.SubjectCodes += code;
  node.Frequency += n;
}

std::string ResponseString(const ResponseBits& bits, std::size_t item_count) {
  std::string out(item_count, '0');
  // Word by word: bit j of the set is bit 63 - j % 64 of word j / 64.
  const std::vector<std::uint64_t>& words = bits.words();
  for (std::size_t w = 0; w < words.size(); ++w) {
    for (std::uint64_t rest = words[w]; rest != 0; rest &= rest - 1) {
      const std::size_t j = w * 64 + 63 - static_cast<std::size_t>(std::countr_zero(rest));
      if (j >= 1 && j <= item_count) out[j - 1] = '1';
    }
  }
  return out;
}

std::string MakePatternKey(const ResponseBits& bits, std::size_t item_count) {
  const std::size_t width = std::max<std::size_t>(3, NumToStr(item_count).size());
  return FormatInteger(bits.Count(), width) + ResponseString(bits, item_count);
}

std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count) {
  std::string line = FormatInteger(static_cast<std::int64_t>(position), 3);
  line += "  ";
  line += PadRight(ResponseString(node.Responses, item_count), std::max<std::size_t>(7, item_count));
  line += "   ";
  line += FormatInteger(node.RawScore, 3);
  line += FormatInteger(node.Frequency, 5);
  line += " - ";
  line += node.SubjectCodes;
  return line;
}

}  // namespace prox
