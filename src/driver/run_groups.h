// The groups' analysis of a run with --group: the tests of differential
// item functioning (estimate/dif_groups.h, estimate/polytomous_dif.h) over
// the table's groups, the console's line on the subjects without a group,
// and the DIF table.
#ifndef PROX_DRIVER_RUN_GROUPS_H_
#define PROX_DRIVER_RUN_GROUPS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "estimate/dif_groups.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"
#include "report/html_report.h"
#include "texts/language.h"

namespace prox {

struct RunEnvironment;
struct SummaryInput;
struct RunFiles;
class ResultsTargets;
class Console;
class FileSystem;
struct OutputTarget;

// The table's subjects by group (table.SubjectGroup, table.GroupNames).
SubjectGroups GroupsOfTable(const ResponseTable& table);

// The analysis of `table` between its groups by `model`: right and wrong
// by AnalyseDif over the table's own screening, ordered categories by
// AnalysePolytomousDif over theirs.
// REQUIRES: table.GroupNames.size() >= 2; for kRasch every answer is 0, 1
// or missing.
// A value no subject gave between values given raises RaiseCategoryGap's
// data error (driver/run_polytomous.h), before any file is created.
DifAnalysis AnalyseGroups(const RunEnvironment& env, const ResponseTable& table, RaschModel model,
                          Language language);

// The groups' part of a summary (SummaryInput::Dif ... GroupsNoEstimate);
// nothing without `dif`.
void AddGroupsToSummary(const DifAnalysis* dif, const ResponseTable& table, SummaryInput& summary);

// The report with its section on the groups (AddDifToReport) when there
// is `dif`; as it is otherwise.
ReportInput WithGroups(ReportInput report, const DifAnalysis* dif, const ResponseTable& table);

// Writes the DIF table (report/dif_table.h) whole to `target`; a failure
// raises at ErrorSite::kDifTableWrite.
void WriteDifTable(FileSystem& fs, OutputTarget target, const ResponseTable& table,
                   const DifAnalysis& dif);

// The groups' analysis of a run (AnalyseGroups), the ungrouped subjects'
// line on the console (code page 437), and the DIF table when asked for
// (its target found among the results').
DifAnalysis RunGroups(const RunEnvironment& env, const ResponseTable& table, RaschModel model,
                      const RunFiles& files, ResultsTargets& targets, Console& console,
                      Language language);

// "12 subjects without a group in sex are left out of the groups' tests."
// in the language (UTF-8); empty when `ungrouped` is 0.
std::string UngroupedNotice(std::uint64_t ungrouped, std::string_view column, Language language);

}  // namespace prox

#endif  // PROX_DRIVER_RUN_GROUPS_H_
