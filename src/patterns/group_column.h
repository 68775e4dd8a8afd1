// The subjects' groups from the values of a table's group column (--group):
// the distinct values, in order, and each subject's group.
#ifndef PROX_PATTERNS_GROUP_COLUMN_H_
#define PROX_PATTERNS_GROUP_COLUMN_H_

#include <string>
#include <string_view>
#include <vector>

#include "patterns/response_table.h"
#include "patterns/table_options.h"

namespace prox {

// Fills table.GroupNames, table.GroupColumn (`column`) and table.SubjectGroup (see
// response_table.h) from `values`, the group column's field of each subject in file order, as
// written. A value is missing when, blanks around it taken off, it is empty,
// "NA", "." or one of options.MissingCodes. Raises kDataError
// (ErrorSite::kTableColumns) with a notice in options.Language naming
// `column` when fewer than two groups are left.
// REQUIRES: values.size() == table.SubjectCount.
void TakeGroups(const std::vector<std::string>& values, std::string_view column,
                const TableOptions& options, ResponseTable& table);

}  // namespace prox

#endif  // PROX_PATTERNS_GROUP_COLUMN_H_
