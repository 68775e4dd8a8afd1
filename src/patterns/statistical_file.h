// A statistical package's data file read into a response table: SPSS
// (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat), parsed by
// libreadstat.
//
// The file is read whole through the FileSystem and handed to the parser
// from memory. Its variables are the table's columns: ChooseColumns picks
// the identifier and the items among the variables' names. An item's name is
// its variable's label, or the variable's name when it has none. Every kind
// of missing value the file declares is a missing answer: the system-missing
// value, SPSS's user-missing values and ranges, Stata's and SAS's tagged
// missing values (.a to .z), and a number whose shortest decimal form is one
// of the options' missing codes. Value labels are not read: an answer is the
// number itself.
#ifndef PROX_PATTERNS_STATISTICAL_FILE_H_
#define PROX_PATTERNS_STATISTICAL_FILE_H_

#include <string>

#include "patterns/response_table.h"
#include "patterns/table_options.h"
#include "system/file_system.h"

namespace prox {

// Reads the file `path` names as options.Format says (kSpss, kStata or
// kSas; a portable SPSS file is told from a system file by its bytes, not
// by its name). The file is held in memory whole while it is parsed.
//
// An identifier variable may be numeric (a whole number is written without
// decimals, "17"; another number in its shortest form, "2.5") or text; a
// missing identifier is empty. An answer is a whole number 0..MaxAnswer.
//
// Raises, with a notice in the options' language (code page 437):
// - kDataError at kStatisticalFile when the parser cannot read the file,
//   with the parser's words and what to do;
// - kDataError at kTableValue for a number that is not an answer, or an item
//   variable that holds text, naming the row (from 1), the variable and the
//   value;
// - kDataError at kTableColumns as ChooseColumns does;
// - the file system's errors as the classic reader does: the open error at
//   kDataFileOpen, 100 at kDataFileRead, 100 at kDataFileClose.
// REQUIRES: options.Format is kSpss, kStata or kSas.
ResponseTable ReadStatisticalTable(FileSystem& fs, const std::string& path,
                                   const TableOptions& options);

}  // namespace prox

#endif  // PROX_PATTERNS_STATISTICAL_FILE_H_
