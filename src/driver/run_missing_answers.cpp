/*
 * Runs a table with gaps in its answers from screening to results files. PROX and CML report their
 * estimates in different shapes, so both are first brought into one TableEstimates, and the steps
 * after that hardly depend on the method. Measures are computed only from estimates that exist;
 * without them the files are still written, with the reason in the summary and the report. Files
 * are written one after another, so a failure leaves the earlier ones new and the later ones
 * untouched.
 */
#include "driver/run_missing_answers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "console/console.h"
#include "driver/exit_status.h"
#include "driver/extension_texts.h"
#include "driver/report_input.h"
#include "driver/run_environment.h"
#include "driver/run_groups.h"
#include "estimate/table_cml.h"
#include "estimate/table_measures.h"
#include "estimate/table_prox.h"
#include "estimate/table_screening.h"
#include "report/html_report.h"
#include "report/results_tables.h"
#include "report/summary_json.h"
#include "system/clock.h"
#include "system/whole_file.h"

namespace prox {
namespace {

// Marks an item without an estimate, since 0 is a valid difficulty.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The method's difficulties and standard errors by item number, or why it
// has none (the kind for scripts and the text, UTF-8).
struct TableEstimates {
  // Both vectors are indexed by item number from 1, so element 0 is unused; they stay empty when
  // there is no estimate.
  std::vector<double> Difficulty;
  std::vector<double> DifficultySe;
  std::optional<std::string> NoEstimateKind;
  std::optional<std::string> NoEstimateText;
};

TableEstimates FromProx(const TableProx& prox, const Messages& messages) {
  TableEstimates out;
  if (prox.Reason) {
    out.NoEstimateKind = NoEstimateKind(*prox.Reason);
    // The messages are in code page 437 while the summary and the report take UTF-8; the console
    // line converts the text back.
    out.NoEstimateText = Cp437ToUtf8(messages.RunMessages[MessageFor(*prox.Reason)]);
    return out;
  }
  out.Difficulty = prox.Difficulty;
  out.DifficultySe = prox.DifficultySe;
  return out;
}

// CML's estimates come in the order of the items in the analysis.
TableEstimates FromCml(const TableCml& cml, const TableScreening& screening,
                       std::uint32_t item_count, Language language) {
  TableEstimates out;
  if (cml.Whole.NoEstimate != CmlNoEstimate::kNone) {
    out.NoEstimateKind = CmlNoEstimateKind(cml.Whole.NoEstimate);
    out.NoEstimateText = CmlNoEstimateText(cml.Whole.NoEstimate, cml.NoEstimateItem, language);
    return out;
  }
  // The count is widened before 1 is added, so the largest 32-bit count does not wrap to 0.
  out.Difficulty.assign(std::size_t{item_count} + 1, kNaN);
  out.DifficultySe.assign(std::size_t{item_count} + 1, kNaN);
  std::size_t i = 0;
  for (std::uint32_t j = 1; j <= item_count; ++j) {
    // Only items in the analysis use up an estimate, so i falls behind j after each item left out.
    // With 4 items and item 2 out, estimates 0, 1 and 2 go to items 1, 3 and 4, and item 2 stays
    // NaN.
    if (!screening.ActiveItems.BitsIsSet(j)) continue;
    out.Difficulty[j] = cml.Whole.Difficulty[i];
    // There may be fewer standard errors than difficulties; an item without one keeps its NaN.
    if (i < cml.Whole.Se.size()) out.DifficultySe[j] = cml.Whole.Se[i];
    ++i;
  }
  return out;
}

}  // namespace

int RunTableWithMissingAnswers(const ResponseTable& table, const RunParameters& parameters,
                               const RunFiles& files, const Messages& messages, Console& console,
                               const RunEnvironment& env, const RunOptions& options,
                               ResultsTargets& targets, const DifAnalysis* dif) {
  console.WriteLine("");
  const TableScreening screening = ScreenTable(env.Threads, table);
  // Declared outside the branch because the summary later points into it; it stays empty for PROX.
  std::optional<TableCml> cml;
  TableEstimates estimates;
  if (options.Cml) {
    cml = EstimateTableCml(env.Threads, env.Memory, env.Meter, table, screening);
    estimates = FromCml(*cml, screening, table.ItemCount, options.Language);
  } else {
    estimates = FromProx(EstimateTableProx(env.Threads, table, screening), messages);
  }
  std::optional<TableMeasures> measures;
  // Left empty when there is no estimate, which the writers then see as a null pointer.
  if (!estimates.NoEstimateKind) {
    measures = ComputeTableMeasures(env.Threads, table, screening, estimates.Difficulty,
                                    estimates.DifficultySe);
  }

  const std::uint64_t count = (files.ItemTablePath ? 1 : 0) + (files.PersonTablePath ? 1 : 0) +
                              (files.SummaryPath ? 1 : 0) + (files.ReportPath ? 1 : 0);
  std::uint64_t done = 0;
  // Reports the files finished so far, then counts one more. With the item table and the summary
  // asked for, the meter hears 0, 1 and 2 of 2. The report comes last and is not followed by a
  // call, so a run that writes it ends at one less than the count.
  const auto told = [&] { env.Meter.Report(ProgressStage::kResultsFiles, done++, count); };
  if (count > 0) told();
  const TableResultsInput input{table, screening, measures ? &*measures : nullptr};
  // Collects the names for the closing notice, in the order in which the files were written.
  std::vector<std::string> written;
  // The groups' table was written before the run (run_groups.h).
  if (files.DifTablePath) written.push_back(Utf8ToCp437(*files.DifTablePath));
  if (files.ItemTablePath) {
    // The file is committed before its name is added, so the list holds only files that were
    // completed.
    WholeFile file(env.Files, targets.Take(RunFile::kItemTable), ErrorSite::kItemTableWrite);
    WriteItemTableCsv(input, file);
    file.Commit();
    written.push_back(Utf8ToCp437(*files.ItemTablePath));
    told();
  }
  if (files.PersonTablePath) {
    WholeFile file(env.Files, targets.Take(RunFile::kPersonTable), ErrorSite::kPersonTableWrite);
    WritePersonTableCsv(env.Threads, env.Memory, input, file);
    file.Commit();
    written.push_back(Utf8ToCp437(*files.PersonTablePath));
    told();
  }
  if (files.SummaryPath) {
    SummaryInput summary;
    summary.Language = LanguageCode(options.Language);
    summary.Method = options.Cml ? "cml" : "prox";
    summary.DataFile = parameters.TypedFileName;
    summary.NoEstimateKind = estimates.NoEstimateKind;
    summary.NoEstimateText = estimates.NoEstimateText;
    // The summary borrows the table, the screening and the estimates by address; all of them live
    // until SummaryJson has returned.
    summary.Table = &table;
    summary.Screening = &screening;
    summary.IncompleteMeasures = measures ? &*measures : nullptr;
    summary.IncompleteCml = cml ? &*cml : nullptr;
    AddGroupsToSummary(dif, table, summary);
    // The likelihood ratio test can lack an estimate of its own although the whole table has one,
    // so its reason is given apart.
    if (cml && cml->LikelihoodRatio && cml->LikelihoodRatio->NoEstimate != CmlNoEstimate::kNone) {
      summary.LikelihoodRatioNoEstimate = CmlNoEstimateKind(cml->LikelihoodRatio->NoEstimate);
    }
    WriteWholeFile(env.Files, targets.Take(RunFile::kSummary), SummaryJson(summary),
                   ErrorSite::kSummaryWrite);
    written.push_back(Utf8ToCp437(*files.SummaryPath));
    told();
  }
  if (files.ReportPath) {
    // The clock is read once, so the time and its offset from UTC belong to the same moment, even
    // around a change to summer time.
    const std::time_t now = env.Time.Now();
    ReportHeader header{.Language = options.Language,
                        .DataFile = parameters.TypedFileName,
                        .DateTime = IsoLocalTime(now, env.Time.UtcOffset(now)),
                        .Method = options.Cml ? "CML" : "PROX",
                        .NoEstimateReason = estimates.NoEstimateText};
    WriteWholeFile(
        env.Files, targets.Take(RunFile::kReport),
        HtmlReport(WithGroups(MakeTableReportInput(input, std::move(header)), dif, table)),
        ErrorSite::kReportWrite);
    written.push_back(Utf8ToCp437(*files.ReportPath));
  }

  if (estimates.NoEstimateText) console.WriteLine(Utf8ToCp437(*estimates.NoEstimateText));
  console.WriteLineOfCharacters(NoListingNotice(table.MissingCount, written, options.Language));
  // The status is decided after the files are written: a run without an estimate still leaves its
  // results files behind.
  return estimates.NoEstimateKind ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
