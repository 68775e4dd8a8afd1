// The data file reader and the screening of the extreme subjects.
#ifndef PROX_PATTERNS_READ_RESPONSES_H_
#define PROX_PATTERNS_READ_RESPONSES_H_

#include <cstdint>
#include <string>

#include "patterns/pattern_set.h"
#include "system/file_system.h"

namespace prox {

class TokenReader;

// Reads subject_count records of a code and item_count answers each from
// the data file at the host path in fs, and sorts the subjects into a pattern
// set. Raises 2, 3, 4 or 5 when the file cannot be opened, 100 when it
// cannot be read or closed, 106 for a token that is not a number.
// REQUIRES: item_count >= 1.
// With keep_subjects, the set also lists every subject in file order.
PatternSet ReadResponses(FileSystem& fs, const std::string& data_file_path,
                         std::uint32_t subject_count, std::uint32_t item_count,
                         bool keep_subjects = false);

// The same from a stream of tokens already open.
PatternSet ReadRecords(TokenReader& tokens, std::uint32_t subject_count, std::uint32_t item_count,
                       bool keep_subjects = false);

}  // namespace prox

#endif  // PROX_PATTERNS_READ_RESPONSES_H_
