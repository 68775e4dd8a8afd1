#include "report/polytomous_tables.h"

#include "system/whole_file.h"

namespace prox {

void WriteItemTableCsv(const PolytomousResultsInput&, WholeFile&) {}
void WritePersonTableCsv(Workers&, MemoryBudget&, const PolytomousResultsInput&, WholeFile&) {}
void WriteCategoryTableCsv(const PolytomousResultsInput&, WholeFile&) {}

}  // namespace prox
