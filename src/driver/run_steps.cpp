#include "driver/run_steps.h"

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/cp437.h"
#include "base/parallel.h"
#include "console/console.h"
#include "driver/exit_status.h"
#include "driver/extension_texts.h"
#include "driver/report_input.h"
#include "driver/run_environment.h"
#include "estimate/cml_method.h"
#include "estimate/compute_fit.h"
#include "estimate/estimate_prox.h"
#include "estimate/run_measures.h"
#include "patterns/bad_token.h"
#include "patterns/read_responses.h"
#include "patterns/screening_report.h"
#include "report/html_report.h"
#include "report/results_tables.h"
#include "report/summary_json.h"
#include "report/write_results.h"
#include "system/clock.h"
#include "system/host_files.h"
#include "system/listing_file.h"
#include "system/whole_file.h"

namespace prox {
namespace {

// The run's estimates: PROX's and the fit, or the reason there are none.
struct Analysis {
  std::optional<ProxEstimates> Prox;
  std::optional<FitStatistics> Fit;
  std::optional<NoEstimate> Reason;
};

Analysis Analyse(const RunEnvironment& env, const PatternSet& patterns) {
  Analysis analysis;
  std::variant<ProxEstimates, NoEstimate> estimates = EstimateProx(env.Threads, patterns);
  if (const NoEstimate* reason = std::get_if<NoEstimate>(&estimates)) {
    analysis.Reason = *reason;
    return analysis;
  }
  std::variant<FitStatistics, NoEstimate> fit =
      ComputeFit(env.Threads, env.Memory, patterns, std::get<ProxEstimates>(estimates));
  if (const NoEstimate* reason = std::get_if<NoEstimate>(&fit)) {
    analysis.Reason = *reason;
    return analysis;
  }
  analysis.Prox = std::move(std::get<ProxEstimates>(estimates));
  analysis.Fit = std::move(std::get<FitStatistics>(fit));
  return analysis;
}

// The run's files by kind, those not asked for left out.
std::vector<std::pair<RunFile, std::string>> NamedFiles(const RunFiles& files) {
  std::vector<std::pair<RunFile, std::string>> named = {{RunFile::kDataFile, files.DataFilePath},
                                                        {RunFile::kListing, files.ListingPath}};
  if (files.ItemTablePath) named.emplace_back(RunFile::kItemTable, *files.ItemTablePath);
  if (files.PersonTablePath) named.emplace_back(RunFile::kPersonTable, *files.PersonTablePath);
  if (files.SummaryPath) named.emplace_back(RunFile::kSummary, *files.SummaryPath);
  if (files.ReportPath) named.emplace_back(RunFile::kReport, *files.ReportPath);
  return named;
}

// A file's two identities: its resolved name, and the device and inode of
// the file it names when that exists. Each file is looked up once.
struct FileIdentity {
  std::string resolved;
  std::optional<FileStatus> status;
};

FileIdentity IdentityOf(const std::string& path, FileSystem& fs) {
  FileIdentity identity{ResolvedPath(fs, path), std::nullopt};
  FileStatus status;
  if (fs.Stat(path, &status) == 0) identity.status = status;
  return identity;
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.resolved == b.resolved ||
         (a.status && b.status && a.status->Device == b.status->Device &&
          a.status->Inode == b.status->Inode);
}

void CheckResultsFilesApart(const RunFiles& files, unsigned language, FileSystem& fs) {
  const auto named = NamedFiles(files);
  std::vector<FileIdentity> identities;
  for (const auto& [kind, path] : named) identities.push_back(IdentityOf(path, fs));
  for (std::size_t b = 2; b < named.size(); ++b) {
    for (std::size_t a = 0; a < b; ++a) {
      if (SameIdentity(identities[a], identities[b])) {
        RaiseRuntimeError(
            kAccessDenied, ErrorSite::kOutputsClash,
            ClashNotice(named[a].first, named[b].first, Utf8ToCp437(named[b].second), language));
      }
    }
  }
}

bool ResultsAsked(const RunFiles& files) {
  return files.ItemTablePath || files.PersonTablePath || files.SummaryPath || files.ReportPath;
}

// The CML estimates of the run, when they are asked for.
std::optional<CmlMethod> CmlOf(const RunEnvironment& env, const PatternSet& patterns,
                               const Analysis& analysis, const RunOptions& options) {
  if (!options.Cml) return std::nullopt;
  return EstimateCmlMethod(
      env.Threads, env.Memory, patterns,
      analysis.Prox ? analysis.Prox->Screening : ScreenItems(env.Threads, patterns));
}

bool CmlFailed(const std::optional<CmlMethod>& cml) { return cml && !cml->Estimates; }

void WriteResultsFiles(const RunEnvironment& env, const RunParameters& parameters,
                       const RunFiles& files, const PatternSet& patterns, const Analysis& analysis,
                       const std::optional<CmlMethod>& cml, const std::vector<Warning>& warnings,
                       unsigned language, const Messages& messages) {
  const ItemScreening screening =
      analysis.Prox ? analysis.Prox->Screening : ScreenItems(env.Threads, patterns);
  std::optional<MethodEstimates> estimates;
  std::optional<RunMeasures> measures;
  if (cml) {
    estimates = cml->Estimates;
  } else if (analysis.Prox) {
    estimates = ProxMethodEstimates(env.Threads, *analysis.Prox);
  }
  if (estimates) {
    const MeasuresAsked asked{.ItemFit = files.ItemTablePath || files.ReportPath,
                              .PointMeasure = files.ItemTablePath.has_value(),
                              .PatternFit = files.PersonTablePath.has_value()};
    measures = ComputeRunMeasures(env.Threads, env.Memory, patterns, screening, *estimates, asked);
  }
  const ResultsInput input{patterns, screening, estimates ? &*estimates : nullptr,
                           measures ? &*measures : nullptr,
                           analysis.Fit ? &*analysis.Fit : nullptr};
  if (files.ItemTablePath) {
    WholeFile file(env.Files, *files.ItemTablePath, ErrorSite::kItemTableWrite);
    WriteItemTableCsv(input, file);
    file.Commit();
  }
  if (files.PersonTablePath) {
    WholeFile file(env.Files, *files.PersonTablePath, ErrorSite::kPersonTableWrite);
    WritePersonTableCsv(env.Threads, env.Memory, input, file);
    file.Commit();
  }
  if (files.SummaryPath) {
    SummaryInput summary{.Language = language == 1 ? "en" : "it",
                         .Method = cml ? "cml" : "prox",
                         .DataFile = parameters.TypedFileName,
                         .Listing = files.ListingPath,
                         .Set = &patterns,
                         .ItemsLeft = screening.ActiveItemCount,
                         .Measures = measures ? &*measures : nullptr,
                         .Warnings = warnings,
                         .NoEstimateKind = std::nullopt,
                         .NoEstimateText = std::nullopt,
                         .Cml = cml ? &*cml : nullptr,
                         .LikelihoodRatioNoEstimate = std::nullopt};
    if (CmlFailed(cml)) {
      summary.NoEstimateKind = CmlNoEstimateKind(cml->Whole.no_estimate);
      summary.NoEstimateText =
          CmlNoEstimateText(cml->Whole.no_estimate, cml->NoEstimateItem, language);
    } else if (!cml && analysis.Reason) {
      summary.NoEstimateKind = NoEstimateKind(*analysis.Reason);
      summary.NoEstimateText = Cp437ToUtf8(messages.RunMessages[MessageFor(*analysis.Reason)]);
    }
    if (cml && cml->LikelihoodRatio && cml->LikelihoodRatio->NoEstimate != CmlNoEstimate::kNone) {
      summary.LikelihoodRatioNoEstimate = CmlNoEstimateKind(cml->LikelihoodRatio->NoEstimate);
    }
    WriteWholeFile(env.Files, *files.SummaryPath, SummaryJson(summary), ErrorSite::kSummaryWrite);
  }
  if (files.ReportPath) {
    ReportHeader header{.Language = language,
                        .DataFile = parameters.TypedFileName,
                        .DateTime = IsoLocalTime(env.Time.Now()),
                        .Method = cml ? "CML" : "PROX",
                        .NoEstimateReason = std::nullopt};
    if (CmlFailed(cml)) {
      header.NoEstimateReason =
          CmlNoEstimateText(cml->Whole.no_estimate, cml->NoEstimateItem, language);
    } else if (!cml && analysis.Reason) {
      header.NoEstimateReason = Cp437ToUtf8(messages.RunMessages[MessageFor(*analysis.Reason)]);
    }
    WriteWholeFile(env.Files, *files.ReportPath,
                   HtmlReport(MakeReportInput(input, std::move(header))), ErrorSite::kReportWrite);
  }
}

// The listing must never be the data file: checked before it is created and
// again, on its final name, before it is put in place.
void CheckListingIsNotDataFile(const RunParameters& parameters, const RunFiles& files,
                               const Messages& messages, FileSystem& fs) {
  if (SameFile(fs, files.ListingPath, files.DataFilePath)) {
    RaiseRuntimeError(
        kAccessDenied, ErrorSite::kListingIsDataFile,
        std::string(messages.RunMessages[kListingIsDataFile]) + parameters.ListingFileName);
  }
}

// ReadResponses; with options given, a token that is not a number is
// reported with a line before the report that says where it stands.
PatternSet ReadData(const RunParameters& parameters, const RunFiles& files,
                    const RunEnvironment& env, const RunOptions& options) {
  FileSystem& fs = env.Files;
  try {
    // The lines are looked at only when the run can say something of them.
    return ReadResponses(
        fs, env.Threads, files.DataFilePath, parameters.SubjectCount, parameters.ItemCount,
        {.subjects = files.PersonTablePath.has_value(), .record_lines = options.Extended});
  } catch (const RuntimeError& error) {
    if (!options.Extended || error.number() != kInvalidNumericFormat) throw;
    const std::optional<BadToken> token =
        FindBadToken(fs, files.DataFilePath, parameters.ItemCount);
    if (!token) throw;
    RaiseRuntimeError(error.number(), error.site(), BadTokenNotice(*token, options.Language));
  }
}

}  // namespace

int RunSteps(const RunParameters& parameters, const RunFiles& files, const Messages& messages,
             Console& console, ListingFile& listing, const RunEnvironment& env,
             const RunOptions& options) {
  FileSystem& fs = env.Files;
  CheckListingIsNotDataFile(parameters, files, messages, fs);
  if (ResultsAsked(files)) CheckResultsFilesApart(files, options.Language, fs);
  listing.Create(fs, files.ListingPath, files.DataFilePath, env.Threads.Limit());
  listing.WriteLine(TitleLine);
  listing.WriteLine();
  const PatternSet patterns = ReadData(parameters, files, env, options);
  console.WriteLine("");
  // The estimates are made while the screening report is written, whose
  // errors come first as they would one after the other.
  Analysis analysis;
  env.Threads.Alongside(
      patterns.PatternList.size() * std::size_t{patterns.ItemCount},
      [&] { WriteScreeningReport(env.Threads, patterns, ScreeningTextsOf(messages), listing); },
      [&] { analysis = Analyse(env, patterns); });
  const std::string_view notice =
      analysis.Reason ? messages.RunMessages[MessageFor(*analysis.Reason)] : "";
  if (analysis.Reason) {
    listing.WriteLine(notice);
  } else {
    WriteResults(env.Threads, env.Memory, patterns, *analysis.Prox, *analysis.Fit,
                 ResultTextsOf(messages), listing);
  }
  listing.Settle();  // the listing's writes are over before the file system is asked
  CheckListingIsNotDataFile(parameters, files, messages, fs);
  listing.Close();

  const std::vector<Warning> warnings =
      ReadingWarnings(patterns.Notes, patterns.Notes.Lines, options.Language);
  const std::optional<CmlMethod> cml = CmlOf(env, patterns, analysis, options);
  if (ResultsAsked(files)) {
    WriteResultsFiles(env, parameters, files, patterns, analysis, cml, warnings, options.Language,
                      messages);
  }
  if (analysis.Reason) console.WriteLine(notice);
  if (CmlFailed(cml)) {
    console.WriteLine(Utf8ToCp437(
        CmlNoEstimateText(cml->Whole.no_estimate, cml->NoEstimateItem, options.Language)));
  }
  if (options.Extended) {
    for (const Warning& warning : warnings) console.WriteLine(Utf8ToCp437(warning.Text));
  }
  console.WriteLine("Listing => " + parameters.ListingFileName);
  return analysis.Reason || CmlFailed(cml) ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
