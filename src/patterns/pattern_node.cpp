#include "patterns/pattern_node.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace prox {

PatternNode::PatternNode(const ResponseBits& bits, std::string_view codes,
                         std::uint32_t frequency)
    : Responses(bits), SubjectCodes(codes), Frequency(frequency), RawScore(bits.Count()) {}

void AddSubject(PatternNode& node, std::string_view code, std::uint32_t n) {
  node.SubjectCodes += ' ';
  node.SubjectCodes += code;
  node.Frequency += n;
}

namespace {

// The eight characters "0"/"1" of a byte, most significant bit first, as
// they stand in memory.
struct ByteDigits {
  char table[256][8];
  ByteDigits() {
    for (int b = 0; b < 256; ++b) {
      for (int k = 0; k < 8; ++k) table[b][k] = (b >> (7 - k)) & 1 ? '1' : '0';
    }
  }
};

// Appends "1" or "0" for items 1..item_count to out.
void AppendResponses(const ResponseBits& bits, std::size_t item_count, std::string& out) {
  static const ByteDigits digits;
  // Bits 0..63 of the set are word 0 from its most significant bit down, so
  // the digits of all bits come out byte by byte; bit 0 is not an item.
  const std::size_t start = out.size();
  const std::span<const std::uint64_t> words = bits.words();
  out.resize(start + words.size() * 64);
  char* at = out.data() + start;
  for (std::uint64_t w : words) {
    for (int shift = 56; shift >= 0; shift -= 8, at += 8) {
      std::memcpy(at, digits.table[(w >> shift) & 0xFF], 8);
    }
  }
  out.erase(start, 1);
  out.resize(start + item_count);
}

}  // namespace

std::string ResponseString(const ResponseBits& bits, std::size_t item_count) {
  std::string out;
  AppendResponses(bits, item_count, out);
  return out;
}

std::string MakePatternKey(const ResponseBits& bits, std::size_t item_count) {
  const std::size_t width = std::max<std::size_t>(3, NumToStr(item_count).size());
  return FormatInteger(bits.Count(), width) + ResponseString(bits, item_count);
}

std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count) {
  const std::size_t width = std::max<std::size_t>(7, item_count);
  std::string line;
  line.reserve(width + 32 + node.SubjectCodes.size());
  line += FormatInteger(static_cast<std::int64_t>(position), 3);
  line += "  ";
  AppendResponses(node.Responses, item_count, line);
  line.append(width - item_count, ' ');
  line += "   ";
  line += FormatInteger(node.RawScore, 3);
  line += FormatInteger(node.Frequency, 5);
  line += " - ";
  line += node.SubjectCodes;
  return line;
}

}  // namespace prox
