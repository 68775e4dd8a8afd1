// The names the results files and the report give the items and the
// subjects, one rule for every output.
//
// A table (patterns/response_table.h) gives each item its name and each
// subject its identifier (empty when the table has no identifier column).
// A classic data file gives neither: its items take the names a table
// reader gives the items of a table without a header row, "I1", "I2", ...,
// and its subjects an empty identifier (their codes have a column of their
// own). So a classic file and the same answers as a table without header
// and identifiers give the same names.
#ifndef PROX_REPORT_RESULT_NAMES_H_
#define PROX_REPORT_RESULT_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "patterns/response_table.h"

namespace prox {

// Item j's name (j from 1), as UTF-8 as the table holds it; table null for
// a classic data file.
std::string ItemName(const ResponseTable* table, std::uint32_t j);

// Subject `subject`'s identifier (from 0, in file order); empty for a
// classic data file and a table without identifiers. The view lives as
// long as the table.
std::string_view SubjectId(const ResponseTable* table, std::size_t subject);

}  // namespace prox

#endif  // PROX_REPORT_RESULT_NAMES_H_
