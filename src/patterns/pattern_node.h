// One distinct response pattern: the response vector, the codes of the
// subjects who gave it and how many they were; and its line in the pattern
// table of the listing.
//
// Bit j of Responses, j = 1..ItemCount, is set when item j was answered
// right; bit 0 is never set, so BitsCount is the raw score. The node owns
// its own copy of the bits. Subject codes are kept as read, in decimal,
// separated by one blank, in reading order, never cut.
#ifndef PROX_PATTERNS_PATTERN_NODE_H_
#define PROX_PATTERNS_PATTERN_NODE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bit_set.h"

namespace prox {

using ResponseBits = BitSet;  // constructed with ItemCount as highest bit

struct PatternNode {
  // A node for `frequency` subjects, the first of them with the code text.
  PatternNode(const ResponseBits& bits, std::string_view codes, std::uint32_t frequency);

  ResponseBits Responses;
  std::string SubjectCodes;
  std::uint32_t Frequency;
  std::uint32_t RawScore;  // Responses.BitsCount(), kept since it never changes
};

// Records n more subjects with the given code on the node.
void AddSubject(PatternNode& node, std::string_view code, std::uint32_t n);

// The width of the response column of the pattern table, under its heading
// "Pattern": max(7, item_count).
inline std::size_t PatternColumnWidth(std::size_t item_count) {
  return std::max<std::size_t>(7, item_count);
}

// The node's line of the pattern table, without its line end: position in 3
// columns, two blanks, the response string padded to PatternColumnWidth,
// three blanks, raw score in 3, frequency in 5, " - ", the subject codes.
std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count);

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_NODE_H_
