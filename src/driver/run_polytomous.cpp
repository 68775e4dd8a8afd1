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

// A table to write: its target, its write's error site, its writer.
void WriteCsv(const RunEnvironment& env, ResultsTargets& targets, RunFile kind, ErrorSite site,
              const std::function<void(WholeFile&)>& write) {
  WholeFile file(env.Files, targets.Take(kind), site);
  write(file);
  file.Commit();
}

}  // namespace

RaschModel ModelOfRun(const ResponseTable& table, const RunOptions& options) {
  if (options.Model) return *options.Model;
  return table.MaxAnswer > 1 ? RaschModel::kPartialCredit : RaschModel::kRasch;
}

const char* ModelName(RaschModel model) {
  switch (model) {
    case RaschModel::kRasch: break;
    case RaschModel::kRatingScale: return "rsm";
    case RaschModel::kPartialCredit: return "pcm";
  }
  return "rasch";
}

void RaiseCategoryGap(const CategoryGap& gap, const ResponseTable& table, Language language) {
  const DataErrorTexts& texts = CatalogueOf(language).DataErrors;
  const std::string name = gap.Item == 0 ? std::string() : table.ItemNames[gap.Item];
  const std::string notice = FillIn(
      gap.Item == 0 ? texts.SharedCategoryGap : texts.CategoryGap,
      {name, std::to_string(gap.Value), std::to_string(gap.Below), std::to_string(gap.Above)});
  RaiseRuntimeError(kDataError, ErrorSite::kCategoryGap, Utf8ToCp437(notice));
}

int RunPolytomous(const ResponseTable& table, RaschModel model, const RunParameters& parameters,
                  const RunFiles& files, Console& console, const RunEnvironment& env,
                  const RunOptions& options, ResultsTargets& targets) {
  const NoticeTexts& texts = CatalogueOf(options.Language).Notices;
  console.WriteLine("");
  if (!options.Model) console.WriteLine(Utf8ToCp437(texts.PartialCreditChosen));
  const PolytomousScreening screening = ScreenPolytomous(env.Threads, table, model);
  if (screening.Gap) RaiseCategoryGap(*screening.Gap, table, options.Language);
  const PolytomousCml cml =
      EstimatePolytomousCml(env.Threads, env.Memory, env.Meter, table, screening);
  std::optional<std::string> no_estimate_kind;
  std::optional<std::string> no_estimate_text;
  std::optional<PolytomousMeasures> measures;
  if (cml.NoEstimate != CmlNoEstimate::kNone) {
    no_estimate_kind = CmlNoEstimateKind(cml.NoEstimate);
    no_estimate_text =
        PolytomousNoEstimateText(cml.NoEstimate, cml.NoEstimateItem, table, options.Language);
  } else {
    measures = ComputePolytomousMeasures(env.Threads, table, screening, cml);
  }

  const std::uint64_t count = (files.ItemTablePath ? 1 : 0) + (files.PersonTablePath ? 1 : 0) +
                              (files.CategoryTablePath ? 1 : 0) + (files.SummaryPath ? 1 : 0) +
                              (files.ReportPath ? 1 : 0);
  std::uint64_t done = 0;
  const auto told = [&] { env.Meter.Report(ProgressStage::kResultsFiles, done++, count); };
  if (count > 0) told();
  const PolytomousResultsInput input{table, screening, &cml, measures ? &*measures : nullptr};
  std::vector<std::string> written;
  if (files.ItemTablePath) {
    WriteCsv(env, targets, RunFile::kItemTable, ErrorSite::kItemTableWrite,
             [&](WholeFile& file) { WriteItemTableCsv(input, file); });
    written.push_back(Utf8ToCp437(*files.ItemTablePath));
    told();
  }
  if (files.PersonTablePath) {
    WriteCsv(env, targets, RunFile::kPersonTable, ErrorSite::kPersonTableWrite,
             [&](WholeFile& file) { WritePersonTableCsv(env.Threads, env.Memory, input, file); });
    written.push_back(Utf8ToCp437(*files.PersonTablePath));
    told();
  }
  if (files.CategoryTablePath) {
    WriteCsv(env, targets, RunFile::kCategoryTable, ErrorSite::kCategoryTableWrite,
             [&](WholeFile& file) { WriteCategoryTableCsv(input, file); });
    written.push_back(Utf8ToCp437(*files.CategoryTablePath));
    told();
  }
  if (files.SummaryPath) {
    SummaryInput summary;
    summary.Language = LanguageCode(options.Language);
    summary.Method = "cml";
    summary.DataFile = parameters.TypedFileName;
    summary.NoEstimateKind = no_estimate_kind;
    summary.NoEstimateText = no_estimate_text;
    summary.Table = &table;
    summary.Model = ModelName(model);
    summary.Polytomous = &input;
    if (cml.LikelihoodRatio && cml.LikelihoodRatio->NoEstimate != CmlNoEstimate::kNone) {
      summary.LikelihoodRatioNoEstimate = CmlNoEstimateKind(cml.LikelihoodRatio->NoEstimate);
    }
    WriteWholeFile(env.Files, targets.Take(RunFile::kSummary), SummaryJson(summary),
                   ErrorSite::kSummaryWrite);
    written.push_back(Utf8ToCp437(*files.SummaryPath));
    told();
  }
  if (files.ReportPath) {
    const std::time_t now = env.Time.Now();
    ReportHeader header{.Language = options.Language,
                        .DataFile = parameters.TypedFileName,
                        .DateTime = IsoLocalTime(now, env.Time.UtcOffset(now)),
                        .Method = "CML",
                        .NoEstimateReason = no_estimate_text};
    WriteWholeFile(env.Files, targets.Take(RunFile::kReport),
                   HtmlReport(MakePolytomousReportInput(input, std::move(header))),
                   ErrorSite::kReportWrite);
    written.push_back(Utf8ToCp437(*files.ReportPath));
  }

  if (no_estimate_text) console.WriteLine(Utf8ToCp437(*no_estimate_text));
  console.WriteLineOfCharacters(
      CategoriesNoListingNotice(ModelName(model), written, options.Language));
  return no_estimate_kind ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
