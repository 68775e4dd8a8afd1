// The HTML report's input (report/html_report.h) from a run's results: the
// same values the results tables are made of, for whichever method made the
// estimates.
//
// The score groups are the scores on the items left that some subject holds,
// each at the method's measure of that score. The subjects set aside for
// getting every item wrong (or right) have none (or all) of the items left
// right too, so they are counted in the groups of the scores 0 and k, as the
// person table has them; the groups add up to every subject read but the
// records missing from the file, which have no measure. The persons' and
// the items' moments are the summary's (RunMeasures' Persons and Items).
#ifndef PROX_DRIVER_REPORT_INPUT_H_
#define PROX_DRIVER_REPORT_INPUT_H_

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "estimate/dif_groups.h"
#include "report/html_report.h"
#include "report/polytomous_tables.h"
#include "report/results_tables.h"

namespace prox {

// What the report's header says besides the counts, all UTF-8.
struct ReportHeader {
  prox::Language Language = prox::Language::kItalian;
  std::string DataFile;                         // as given
  std::string DateTime;                         // when the run was made
  std::string Method;                           // "PROX", "CML"
  std::optional<std::string> NoEstimateReason;  // set when there are no estimates
};

// Without estimates (results.Estimates null) the items carry their counts
// only and there are no score groups. The chi-square is not used. The
// items' names follow report/result_names.h.
ReportInput MakeReportInput(const ResultsInput& results, ReportHeader header);

// The same for a table with missing answers: the items' counts over the
// valid subjects who answered them, each measured subject's own measure in
// PersonMeasures, and the subjects right (or wrong) on every answer they
// gave in one extreme group each, at the mean of their WLEs. Without
// measures (results.Measures null) the items carry their counts only.
ReportInput MakeTableReportInput(const TableResultsInput& results, ReportHeader header);

// The report of an analysis by the rating scale or partial credit model.
ReportInput MakePolytomousReportInput(const PolytomousResultsInput& results, ReportHeader header);

// Adds the analysis of differential item functioning by the grouping column
// `column` to a report already made: group_names has the analysis's groups'
// names in group order (UTF-8), the items' names are those of report.Items
// by number. An item is flagged when its test of equal difficulty in every
// group has a Holm p below 0.05; a value not given (NaN) is none.
// REQUIRES: group_names.size() == analysis.Groups.size().
void AddDifToReport(const DifAnalysis& analysis, const std::vector<std::string>& group_names,
                    std::string column, ReportInput& report);

// The local time at `when`, ISO 8601 to the second with the offset from UTC
// (utc_offset seconds, as Clock::UtcOffset gives it): "2026-12-24T09:30:05+01:00".
std::string IsoLocalTime(std::time_t when, long utc_offset);

}  // namespace prox

#endif  // PROX_DRIVER_REPORT_INPUT_H_
