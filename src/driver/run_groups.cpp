/*
 * Compares the groups of a table and passes the outcome on to the console, the DIF table, the
 * summary and the report. RunGroups does the analysis first and writes afterwards, so an error in
 * the data is raised before the DIF table's target is taken. The DifAnalysis it returns is then
 * lent by pointer to AddGroupsToSummary and WithGroups, where null means a run without groups.
 */
#include "driver/run_groups.h"

#include "base/cp437.h"
#include "console/console.h"
#include "driver/extension_texts.h"
#include "driver/report_input.h"
#include "driver/results_targets.h"
#include "driver/run_environment.h"
#include "driver/run_polytomous.h"
#include "driver/run_steps.h"
#include "estimate/polytomous_dif.h"
#include "estimate/table_screening.h"
#include "report/dif_table.h"
#include "report/summary_json.h"
#include "system/whole_file.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {

SubjectGroups GroupsOfTable(const ResponseTable& table) {
  // The count comes from the names, not from the subjects, so a group that no subject belongs to
  // still counts.
  return {table.SubjectGroup, static_cast<std::uint32_t>(table.GroupNames.size())};
}

DifAnalysis AnalyseGroups(const RunEnvironment& env, const ResponseTable& table, RaschModel model,
                          Language language) {
  const SubjectGroups groups = GroupsOfTable(table);
  if (model == RaschModel::kRasch) {
    return AnalyseDif(env.Threads, env.Memory, env.Meter, table, ScreenTable(env.Threads, table),
                      groups);
  }
  const PolytomousScreening screening = ScreenPolytomous(env.Threads, table, model);
  // Must precede the analysis, which takes a screening without a gap; the call raises and does not
  // come back.
  if (screening.Gap) RaiseCategoryGap(*screening.Gap, table, language);
  return AnalysePolytomousDif(env.Threads, env.Memory, env.Meter, table, screening, groups);
}

void AddGroupsToSummary(const DifAnalysis* dif, const ResponseTable& table, SummaryInput& summary) {
  if (dif == nullptr) return;
  // The summary keeps pointers to the analysis and to the table's names, so both must outlive it.
  summary.Dif = dif;
  summary.GroupColumn = table.GroupColumn;
  summary.GroupNames = &table.GroupNames;
  if (dif->NoEstimate != CmlNoEstimate::kNone) {
    summary.GroupsNoEstimate = CmlNoEstimateKind(dif->NoEstimate);
  }
}

ReportInput WithGroups(ReportInput report, const DifAnalysis* dif, const ResponseTable& table) {
  if (dif != nullptr) AddDifToReport(*dif, table.GroupNames, table.GroupColumn, report);
  return report;
}

void WriteDifTable(FileSystem& fs, OutputTarget target, const ResponseTable& table,
                   const DifAnalysis& dif) {
  // Commit comes last: when writing the rows raises, the function is left before the new content
  // takes the target's place.
  WholeFile file(fs, std::move(target), ErrorSite::kDifTableWrite);
  WriteDifTableCsv({table, dif}, file);
  file.Commit();
}

DifAnalysis RunGroups(const RunEnvironment& env, const ResponseTable& table, RaschModel model,
                      const RunFiles& files, ResultsTargets& targets, Console& console,
                      Language language) {
  DifAnalysis dif = AnalyseGroups(env, table, model, language);
  if (dif.Ungrouped > 0) {
    console.WriteLine(Utf8ToCp437(UngroupedNotice(dif.Ungrouped, table.GroupColumn, language)));
  }
  // The target is taken only when the table was asked for.
  if (files.DifTablePath) {
    WriteDifTable(env.Files, targets.Take(RunFile::kDifTable), table, dif);
  }
  return dif;
}

std::string UngroupedNotice(std::uint64_t ungrouped, std::string_view column, Language language) {
  if (ungrouped == 0) return {};
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  // Only a count of exactly 1 takes the singular text; 12 takes the plural one. The count is the
  // first value filled in, the column the second.
  return FillIn(ungrouped == 1 ? texts.UngroupedOne : texts.Ungrouped,
                {std::to_string(ungrouped), column});
}

}  // namespace prox
