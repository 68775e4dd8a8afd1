// The classic format read with options: the lines of a data file written
// one record per line, and the records of answers alone (--no-id).
//
// Values are the classic reader's tokens: runs of bytes above 20h, the data
// ending at a byte 1Ah or at the end of the file.
#ifndef PROX_PATTERNS_CLASSIC_LINES_H_
#define PROX_PATTERNS_CLASSIC_LINES_H_

#include <cstdint>
#include <string_view>

#include "patterns/response_table.h"
#include "patterns/table_options.h"
#include "texts/language.h"

namespace prox {

// The first lines with values that CheckClassicLines looks at.
inline constexpr std::uint64_t kLinesLooked = 1000;

// Raises kDataError (ErrorSite::kClassicLines), with a notice in `language`
// that says what the lines hold, when the file holds one record per line
// of the wrong length: the first lines with values (up to kLinesLooked of
// them) all hold the same number of values V, and a record (item_count
// answers, after a code when `codes`) is neither a whole number of such
// lines nor a whole number of records a line. Files whose records run over
// lines of other lengths, and a file of one line that holds more than a
// record, are left to the reader.
void CheckClassicLines(std::string_view bytes, std::uint32_t item_count, bool codes,
                       Language language);

// The records of item_count answers alone, one per line with values, each
// answer a whole number 0..options.MaxAnswer (0 and 1 unless the run fits
// ordered categories): a complete table whose identifiers are the records'
// line numbers, so that those are their codes. Raises kDataError, its
// notice in options.Language: a line that does not hold item_count values
// (kClassicLines), a value that is not an answer (kTableValue; with
// options.RightAndWrong the notice names the models of ordered categories),
// no record at all (kTableRead).
ResponseTable ClassicAnswers(std::string_view bytes, std::uint32_t item_count,
                             const TableOptions& options);

// The records of a code and item_count answers, as they run over the lines,
// each answer a whole number 0..options.MaxAnswer: a complete table whose
// identifiers are the codes as written. Raises kDataError as ClassicAnswers
// does, and for data that end inside a record (kClassicLines).
ResponseTable ClassicCategories(std::string_view bytes, std::uint32_t item_count,
                                const TableOptions& options);

}  // namespace prox

#endif  // PROX_PATTERNS_CLASSIC_LINES_H_
