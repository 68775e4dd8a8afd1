// Whether a data file written one record per line has lines of the wrong
// length. Line breaks mean nothing to the reader; but a file whose first
// line holds a code and one answer per item is taken to hold one record per
// line, and a line with more or fewer values then shows a record that the
// reader runs into its neighbour.
#ifndef PROX_PATTERNS_RECORD_LINES_H_
#define PROX_PATTERNS_RECORD_LINES_H_

#include <cstdint>

#include "system/file_system.h"

namespace prox {

struct RecordLines {
  std::uint64_t WrongLines = 0;      // lines with values whose count is not item_count + 1
  std::uint64_t FirstWrongLine = 0;  // its number, 1-based
};

// Reads the data file again from its start, with the reader's separators
// and its end of data, over the first subject_count lines that hold values.
// Nothing wrong (WrongLines 0) when the first such line does not hold
// item_count + 1 values, or when the file cannot be read again.
RecordLines CheckRecordLines(FileSystem& fs, const std::string& path, std::uint32_t subject_count,
                             std::uint32_t item_count);

}  // namespace prox

#endif  // PROX_PATTERNS_RECORD_LINES_H_
