// The DIF table (--dif-table): the groups' tests of every item as CSV, one
// row per item and group, in item order and then group order.
//
// Columns: item,name,group,subjects,answered,score,measure,se,status,
// contrast,contrast_se,z,p,holm_p,mh_chi2,mh_p,mh_delta,ets_class,chi2,df,
// p_equal,holm_p_equal. subjects: the group's subjects; answered and score:
// the group's answers to the item and the sum of their scores (the right
// answers, for right and wrong); measure and se: the item's difficulty in
// the group; status: what the item is in the group (DifStatusName).
// contrast .. ets_class: the group against the reference group, the first
// (empty on the reference group's rows; the Mantel-Haenszel columns empty
// for ordered categories); chi2 .. holm_p_equal: the item's test of equal
// difficulty in every group, on each of its rows. A value that is not
// given is an empty field.
#ifndef PROX_REPORT_DIF_TABLE_H_
#define PROX_REPORT_DIF_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "estimate/dif_groups.h"
#include "patterns/response_table.h"

namespace prox {

class WholeFile;

struct DifTableInput {
  const ResponseTable& Table;  // its item names and group names
  const DifAnalysis& Dif;
};

// "estimated", "not-analysed", "no-answers", "all-right", "all-wrong",
// "no-category", "left-out", "not-estimated".
std::string_view DifStatusName(DifItemStatus status);

// "A", "B", "C", or "" for none.
std::string_view EtsClassName(EtsClass ets);

// The header line, with its line end.
std::string_view DifTableHeader();

// The row of entry `index` of in.Dif.Items and group `group`, with its line
// end.
std::string DifRowCsv(const DifTableInput& in, std::size_t index, std::uint32_t group);

// The header and every row, written to `file` (not committed).
void WriteDifTableCsv(const DifTableInput& in, WholeFile& file);

}  // namespace prox

#endif  // PROX_REPORT_DIF_TABLE_H_
