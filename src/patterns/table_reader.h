// The reader of CSV and TSV tables: a file of rows, one subject each, in
// columns (patterns/csv_scanner.h has the rules of the fields), read into a
// ResponseTable.
//
// A UTF-8 byte-order mark at the start is skipped. The first row is a
// header (the columns' names) with --header, a row of answers with
// --no-header; otherwise it is a header when more than half of its item
// fields are neither answers nor missing, or when the columns are chosen by
// a name. A first row whose item fields are answers but would not be if
// answers were 0 and 1 alone ("1,2,3", numbers as names) is a header when
// every answer after it is 0 or 1, as it is with options.MaxAnswer 1. The columns are chosen by
// ChooseColumns (patterns/table_options.h) among the header's names, or among "1", "2", ... without
// a header.
//
// An item field is an answer (a whole number 0 to options.MaxAnswer in
// digits, "2" or "12", or with a point and zeros after them as a package
// writes it, "2.0"; blanks around it allowed) or missing: empty, "NA", ".", or one of
// options.MissingCodes. The item names are the header's fields ("I" and the item number for an
// empty one, and for all without a header); the identifiers are the
// identifier column's fields as written.
//
// Every fault of the data raises kDataError with a notice (code page 437,
// in options.Language) that names the line and says what to change, before
// the table is made: a value that is neither an answer nor missing (its
// line, its column's name, the value), a row whose number of fields is not
// the first row's, a quoted field left open, a first row that looks like a
// header with --no-header or like answers with --header, a table with no
// rows of answers. Of several faults, the first in the file is told.
#ifndef PROX_PATTERNS_TABLE_READER_H_
#define PROX_PATTERNS_TABLE_READER_H_

#include <string>
#include <string_view>

#include "patterns/response_table.h"
#include "patterns/table_options.h"
#include "system/file_system.h"

namespace prox {

class Workers;

// Reads the table of the file at the host path in fs, in options.Format
// (kCsv: commas, kTsv: tabs). Raises 2, 3, 4 or 5 when the file cannot be
// opened, 100 when it cannot be read, kDataError as above. A regular file is
// mapped and read in parts on `workers`; the table is the same whatever
// their number.
ResponseTable ReadTable(FileSystem& fs, Workers& workers, const std::string& path,
                        const TableOptions& options);

// The same from the whole file's bytes.
ResponseTable TableOfBytes(Workers& workers, std::string_view bytes, const TableOptions& options);

}  // namespace prox

#endif  // PROX_PATTERNS_TABLE_READER_H_
