// One distinct response pattern as the pattern list gives it: the response
// vector, the codes of the subjects who gave it and how many they were; and
// its line in the pattern table of the listing.
//
// Bit j of Responses, j = 1..ItemCount, is set when item j was answered
// right; bit 0 is never set, so BitsCount is the raw score. A node is a view
// into its list (patterns/pattern_list.h): it is valid as long as the list
// lives, and copying it copies no bits. Subject codes are kept as the
// values read, in reading order, and written in decimal, separated by one
// blank, never cut.
#ifndef PROX_PATTERNS_PATTERN_NODE_H_
#define PROX_PATTERNS_PATTERN_NODE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/bit_set.h"

namespace prox {

using ResponseBits = BitSet;  // constructed with ItemCount as highest bit

struct PatternNode {
  PatternNode() = default;
  // A node of `frequency` subjects over bits and codes that belong to the
  // caller.
  PatternNode(BitView bits, std::span<const std::int32_t> codes, std::uint32_t frequency)
      : PatternNode(bits, codes, frequency, bits.BitsCount()) {}
  // The same with the raw score known. REQUIRES: raw_score = bits.BitsCount().
  PatternNode(BitView bits, std::span<const std::int32_t> codes, std::uint32_t frequency,
              std::uint32_t raw_score)
      : Responses(bits), SubjectCodes(codes), Frequency(frequency), RawScore(raw_score) {}

  BitView Responses;
  std::span<const std::int32_t> SubjectCodes;
  std::uint32_t Frequency = 0;
  std::uint32_t RawScore = 0;  // Responses.BitsCount()
};

// The width of the response column of the pattern table, under its heading
// "Pattern": max(7, item_count).
inline std::size_t PatternColumnWidth(std::size_t item_count) {
  return std::max<std::size_t>(7, item_count);
}

// The subject codes in decimal, each but the first after one blank.
std::string SubjectCodesText(const PatternNode& node);

// The node's line of the pattern table, without its line end: position in 3
// columns, two blanks, the response string padded to PatternColumnWidth,
// three blanks, raw score in 3, frequency in 5, " - ", the subject codes.
// A number too wide for its columns takes the room it needs.
std::string FormatPatternLine(const PatternNode& node, std::size_t position,
                              std::size_t item_count);
// The same line appended to `out`.
void AppendPatternLine(const PatternNode& node, std::size_t position, std::size_t item_count,
                       std::string& out);

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_NODE_H_
