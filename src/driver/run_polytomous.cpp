/*
 * Runs a table of ordered categories: screening, estimation by CML, measures, then the results
 * files and the closing lines on the console. RunPolytomous owns the screening and the estimates
 * as locals, and a ResultsRun lends them by reference to the writers. A gap in the categories
 * raises before estimation starts, while a missing estimate is carried along as text and the files
 * are still written. The choice of model, its name and the error for a gap are open to the rest of
 * the driver, and the groups' analysis uses that same error.
 */
#include "driver/run_polytomous.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
#include "console/console.h"
#include "driver/exit_status.h"
#include "driver/extension_texts.h"
#include "driver/report_input.h"
#include "driver/run_environment.h"
#include "driver/run_groups.h"
#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_measures.h"
#include "report/html_report.h"
#include "report/polytomous_tables.h"
#include "report/summary_json.h"
#include "system/clock.h"
#include "system/whole_file.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// The estimation of the run: CML's estimates, the measures made from them,
// or why there are none (the kind for scripts and the text, UTF-8).
struct Estimation {
  // Kept even when it holds no estimate, since the results input points to it in either case.
  PolytomousCml Cml;
  std::optional<PolytomousMeasures> Measures;
  std::optional<std::string> NoEstimateKind;
  std::optional<std::string> NoEstimateText;
};

Estimation Estimate(const RunEnvironment& env, const ResponseTable& table,
                    const PolytomousScreening& screening, Language language) {
  // The optional fields start empty; afterwards either Measures is set or both NoEstimate texts
  // are, not both kinds at once.
  Estimation out{EstimatePolytomousCml(env.Threads, env.Memory, env.Meter, table, screening),
                 std::nullopt, std::nullopt, std::nullopt};
  if (out.Cml.NoEstimate != CmlNoEstimate::kNone) {
    out.NoEstimateKind = CmlNoEstimateKind(out.Cml.NoEstimate);
    out.NoEstimateText =
        PolytomousNoEstimateText(out.Cml.NoEstimate, out.Cml.NoEstimateItem, table, language);
  } else {
    // The measures are made from the estimates already stored in out, so this must follow the
    // estimation.
    out.Measures = ComputePolytomousMeasures(env.Threads, table, screening, out.Cml);
  }
  return out;
}

// What every results file of the run is made of.
struct ResultsRun {
  // Apart from Model and Dif, the fields are references and own nothing, so a ResultsRun must not
  // outlive the call that builds it.
  const RunEnvironment& Env;
  const RunParameters& Parameters;
  const RunOptions& Options;
  RaschModel Model;
  const Estimation& Estimates;
  const PolytomousResultsInput& Input;
  ResultsTargets& Targets;
  const DifAnalysis* Dif;  // the groups' analysis; null without --group
};

// Holds what the CSV tables share: take the target, write, commit. An exception from `write` skips
// Commit, and `site` tells which file an error belongs to.
void WriteCsv(const ResultsRun& run, RunFile kind, ErrorSite site,
              const std::function<void(WholeFile&)>& write) {
  WholeFile file(run.Env.Files, run.Targets.Take(kind), site);
  write(file);
  file.Commit();
}

void WriteSummary(const ResultsRun& run) {
  const Estimation& estimates = run.Estimates;
  SummaryInput summary;
  summary.Language = LanguageCode(run.Options.Language);
  // Fixed, because CML is the one method of estimation used for these models here.
  summary.Method = "cml";
  summary.DataFile = run.Parameters.TypedFileName;
  summary.NoEstimateKind = estimates.NoEstimateKind;
  summary.NoEstimateText = estimates.NoEstimateText;
  summary.Table = &run.Input.Table;
  summary.Model = ModelName(run.Model);
  summary.Polytomous = &run.Input;
  AddGroupsToSummary(run.Dif, run.Input.Table, summary);
  // The test has its own outcome: it may be absent, or present without an estimate, and only the
  // second case gives a reason.
  const std::optional<AndersenTest>& lr = estimates.Cml.LikelihoodRatio;
  if (lr && lr->NoEstimate != CmlNoEstimate::kNone) {
    summary.LikelihoodRatioNoEstimate = CmlNoEstimateKind(lr->NoEstimate);
  }
  WriteWholeFile(run.Env.Files, run.Targets.Take(RunFile::kSummary), SummaryJson(summary),
                 ErrorSite::kSummaryWrite);
}

void WriteReport(const ResultsRun& run) {
  // One reading serves both the time and its UTC offset, so the two cannot disagree.
  const std::time_t now = run.Env.Time.Now();
  ReportHeader header{.Language = run.Options.Language,
                      .DataFile = run.Parameters.TypedFileName,
                      .DateTime = IsoLocalTime(now, run.Env.Time.UtcOffset(now)),
                      .Method = "CML",
                      .NoEstimateReason = run.Estimates.NoEstimateText};
  WriteWholeFile(run.Env.Files, run.Targets.Take(RunFile::kReport),
                 HtmlReport(WithGroups(MakePolytomousReportInput(run.Input, std::move(header)),
                                       run.Dif, run.Input.Table)),
                 ErrorSite::kReportWrite);
}

// The results files asked for, in their order, told to the meter one by
// one; their names as given (code page 437).
std::vector<std::string> WriteResultsFiles(const ResultsRun& run, const RunFiles& files) {
  const PolytomousResultsInput& input = run.Input;
  const RunEnvironment& env = run.Env;
  // Each entry pairs the address of an optional path with the action that writes the file, and the
  // order of the entries is the order of writing. The actions capture locals by reference and are
  // called only inside this function. A new results file needs an entry here to be both counted
  // and written.
  const std::pair<const std::optional<std::string>*, std::function<void()>> steps[] = {
      {&files.ItemTablePath,
       [&] {
         WriteCsv(run, RunFile::kItemTable, ErrorSite::kItemTableWrite,
                  [&](WholeFile& file) { WriteItemTableCsv(input, file); });
       }},
      {&files.PersonTablePath,
       [&] {
         WriteCsv(run, RunFile::kPersonTable, ErrorSite::kPersonTableWrite, [&](WholeFile& file) {
           WritePersonTableCsv(env.Threads, env.Memory, input, file);
         });
       }},
      {&files.CategoryTablePath,
       [&] {
         WriteCsv(run, RunFile::kCategoryTable, ErrorSite::kCategoryTableWrite,
                  [&](WholeFile& file) { WriteCategoryTableCsv(input, file); });
       }},
      {&files.SummaryPath, [&] { WriteSummary(run); }},
      {&files.ReportPath, [&] { WriteReport(run); }},
  };
  std::uint64_t count = 0;
  // The total is needed before the first file is written, as the meter is told of it each time.
  for (const auto& [path, write] : steps) count += path->has_value() ? 1 : 0;
  std::vector<std::string> written;
  for (const auto& [path, write] : steps) {
    if (!path->has_value()) continue;
    // The names gathered so far double as the number of files finished. With the item table and
    // the report asked for, the meter hears 0 of 2 and then 1 of 2.
    env.Meter.Report(ProgressStage::kResultsFiles, written.size(), count);
    write();
    // Added only after the write has returned, so a file that failed is not listed. The first star
    // follows the pointer, the second opens the optional.
    written.push_back(Utf8ToCp437(**path));
  }
  return written;
}

}  // namespace

RaschModel ModelOfRun(const ResponseTable& table, const RunOptions& options) {
  // A model asked for wins over the data, even when no answer is above 1.
  if (options.Model) return *options.Model;
  // A highest answer of 1 gives the model for right and wrong, a highest answer of 2 partial
  // credit.
  return table.MaxAnswer > 1 ? RaschModel::kPartialCredit : RaschModel::kRasch;
}

const char* ModelName(RaschModel model) {
  switch (model) {
    // Leaves the switch for the return below, which also gives the function a value on every path.
    // Without a default case, compilers can warn when a model is added and not handled.
    case RaschModel::kRasch: break;
    case RaschModel::kRatingScale: return "rsm";
    case RaschModel::kPartialCredit: return "pcm";
  }
  return "rasch";
}

void RaiseCategoryGap(const CategoryGap& gap, const ResponseTable& table, Language language) {
  const DataErrorTexts& texts = CatalogueOf(language).DataErrors;
  // Item 0 stands for a gap in the categories shared by the items, where there is no single name
  // to give; otherwise the item's number indexes the names directly.
  const std::string name = gap.Item == 0 ? std::string() : table.ItemNames[gap.Item];
  // The values follow the order of the text's places: for an item Q3 where nobody gave 2 between 1
  // and 3, they are Q3, 2, 1 and 3.
  const std::string notice = FillIn(
      gap.Item == 0 ? texts.SharedCategoryGap : texts.CategoryGap,
      {name, std::to_string(gap.Value), std::to_string(gap.Below), std::to_string(gap.Above)});
  RaiseRuntimeError(kDataError, ErrorSite::kCategoryGap, Utf8ToCp437(notice));
}

int RunPolytomous(const ResponseTable& table, RaschModel model, const RunParameters& parameters,
                  const RunFiles& files, Console& console, const RunEnvironment& env,
                  const RunOptions& options, ResultsTargets& targets, const DifAnalysis* dif) {
  console.WriteLine("");
  // Said only when the program chose the model itself; a model named in the options needs no
  // notice.
  if (!options.Model) {
    console.WriteLine(Utf8ToCp437(CatalogueOf(options.Language).Notices.PartialCreditChosen));
  }
  const PolytomousScreening screening = ScreenPolytomous(env.Threads, table, model);
  // Stops the run before the costly estimation and before a results file is touched.
  if (screening.Gap) RaiseCategoryGap(*screening.Gap, table, options.Language);
  const Estimation estimates = Estimate(env, table, screening, options.Language);
  // Points into `estimates`, which must stay in place and unchanged until the files are written.
  // Null measures tell the writers that there is no estimate.
  const PolytomousResultsInput input{table, screening, &estimates.Cml,
                                     estimates.Measures ? &*estimates.Measures : nullptr};
  std::vector<std::string> written =
      WriteResultsFiles({env, parameters, options, model, estimates, input, targets, dif}, files);
  // The groups' table was written before the run (run_groups.h).
  if (files.DifTablePath) written.insert(written.begin(), Utf8ToCp437(*files.DifTablePath));
  if (estimates.NoEstimateText) console.WriteLine(Utf8ToCp437(*estimates.NoEstimateText));
  console.WriteLineOfCharacters(
      CategoriesNoListingNotice(ModelName(model), written, options.Language));
  // A missing estimate changes the exit status only after the files and the notices are out.
  return estimates.NoEstimateKind ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
