// Test support: a table of answers from response strings, one a subject, one
// character an item: '1' right, '0' wrong, '.' missing.
#ifndef PROX_SUPPORT_RESPONSE_ROWS_H_
#define PROX_SUPPORT_RESPONSE_ROWS_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "patterns/response_table.h"

namespace prox::testing {

inline constexpr char kMissingChar = '.';

// REQUIRES: at least one row, all of one length.
inline ResponseTable TableOfRows(const std::vector<std::string>& rows) {
  ResponseTable t;
  t.ItemCount = static_cast<std::uint32_t>(rows.at(0).size());
  t.SubjectCount = static_cast<std::uint32_t>(rows.size());
  t.ItemNames.push_back("");
  for (std::uint32_t j = 1; j <= t.ItemCount; ++j) {
    std::string name = "I";
    name += std::to_string(j);
    t.ItemNames.push_back(name);
  }
  for (const std::string& row : rows) {
    if (row.size() != t.ItemCount) throw std::invalid_argument("row of another length: " + row);
    t.SubjectIds.push_back("");
    for (char c : row) {
      const std::uint8_t a =
          c == kMissingChar ? kMissingAnswer : static_cast<std::uint8_t>(c - '0');
      t.Answers.push_back(a);
      t.MissingCount += a == kMissingAnswer;
      if (a != kMissingAnswer && a > t.MaxAnswer) t.MaxAnswer = a;
    }
  }
  return t;
}

// Each answer of `rows` missing with probability `share`, from a fixed seed
// (a plain linear congruential generator, the same everywhere).
inline std::vector<std::string> WithMissing(std::vector<std::string> rows, double share,
                                            std::uint32_t seed) {
  std::uint64_t x = seed;
  for (std::string& row : rows) {
    for (char& c : row) {
      x = x * 6364136223846793005u + 1442695040888963407u;
      if (static_cast<double>(x >> 11) * 0x1.0p-53 < share) c = kMissingChar;
    }
  }
  return rows;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_RESPONSE_ROWS_H_
