// A data table as a table reader gives it (a CSV or TSV file, a statistical
// package's file): the items' names, the subjects' identifiers and every
// answer, with the missing answers marked.
//
// Items are numbered 1..ItemCount in the order of their columns; subjects
// (rows) are numbered from 0 in file order. An answer is a category 0..254
// (0 and 1, wrong and right, for the dichotomous model) or kMissingAnswer.
#ifndef PROX_PATTERNS_RESPONSE_TABLE_H_
#define PROX_PATTERNS_RESPONSE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prox {

inline constexpr std::uint8_t kMissingAnswer = 0xFF;
// The greatest category an answer may be.
inline constexpr std::uint8_t kMaxCategory = 254;
// The group of a subject that has none.
inline constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();

struct ResponseTable {
  std::uint32_t SubjectCount = 0;  // rows of answers
  std::uint32_t ItemCount = 0;     // item columns
  // By item number j = 1..ItemCount (entry 0 unused): the item's name,
  // UTF-8, from the header row or the variable's label; the table reader
  // makes one ("I1", "I2", ...) when the file has none.
  std::vector<std::string> ItemNames;
  // By subject, in file order: the identifier as written (UTF-8); empty
  // when the table has no identifier column.
  std::vector<std::string> SubjectIds;
  // With --group: the group column's distinct values (UTF-8, blanks around
  // them taken off), whole numbers first in numeric order, then the others
  // in the order of their bytes; the first is the reference group. Empty
  // without --group.
  std::vector<std::string> GroupNames;
  std::string GroupColumn;  // with --group: the column's name (UTF-8)
  // By subject, with --group: its group, an index into GroupNames, or
  // kNoGroup when its value is missing (empty, NA, . or a --missing code).
  std::vector<std::uint32_t> SubjectGroup;
  // Subject s's answer to item j at [s * ItemCount + (j - 1)].
  std::vector<std::uint8_t> Answers;
  std::uint64_t MissingCount = 0;  // answers that are kMissingAnswer
  std::uint8_t MaxAnswer = 0;      // the greatest answer given (not counting missing ones)

  std::uint8_t Answer(std::size_t subject, std::uint32_t item) const {
    return Answers[subject * ItemCount + (item - 1)];
  }
  bool Complete() const { return MissingCount == 0; }
};

// The whole number 0..2147483647 an identifier writes in decimal digits
// alone (leading zeros allowed), if it is one.
std::optional<std::int32_t> IdentifierAsCode(std::string_view id);

// The code the listing shows for subject `subject` (0-based) of the table:
// its identifier where that is a whole number 0..2147483647, otherwise its
// row number, subject + 1.
std::int32_t ListingCode(const ResponseTable& table, std::size_t subject);

}  // namespace prox

#endif  // PROX_PATTERNS_RESPONSE_TABLE_H_
