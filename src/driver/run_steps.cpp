/*
 * Carries out one run from the checks of its output names to its exit code. Outputs are looked at
 * before the data are read, so a bad name costs no computing. A table read from the data then
 * decides the way: ordered categories and tables with missing answers go to runs of their own and
 * return from there, with no listing. What remains takes the classic way, where the listing is
 * written and closed first, and only then are the CML estimates made and the results files
 * written. Estimates are passed along as optionals, with a reason in their place when there are
 * none, and that reason also settles the exit code.
 */
#include "driver/run_steps.h"

#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/cp437.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "console/console.h"
#include "driver/data_input.h"
#include "driver/exit_status.h"
#include "driver/extension_texts.h"
#include "driver/report_input.h"
#include "driver/results_targets.h"
#include "driver/run_environment.h"
#include "driver/run_groups.h"
#include "driver/run_missing_answers.h"
#include "driver/run_polytomous.h"
#include "estimate/cml_method.h"
#include "estimate/compute_fit.h"
#include "estimate/estimate_prox.h"
#include "estimate/run_measures.h"
#include "patterns/bad_token.h"
#include "patterns/read_responses.h"
#include "report/html_report.h"
#include "report/results_tables.h"
#include "report/screening_report.h"
#include "report/summary_json.h"
#include "report/write_results.h"
#include "system/clock.h"
#include "system/host_files.h"
#include "system/listing_file.h"
#include "system/output_target.h"
#include "system/whole_file.h"
#include "texts/catalogue.h"

namespace prox {
namespace {

// The run's estimates: PROX's and the fit, or the reason there are none.
struct Analysis {
  // Either the first two are both set, or only the reason is. Later steps rely on this and read
  // the estimates and the fit without asking once they have seen that there is no reason.
  std::optional<ProxEstimates> Prox;
  std::optional<FitStatistics> Fit;
  std::optional<NoEstimate> Reason;
};

// Works in two stages, and the first that fails gives the reason. When the fit fails, PROX's
// estimates are dropped as well, although they were made, so no half analysis leaves here.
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
  // Moved only after the fit, which reads the estimates where they stand.
  analysis.Prox = std::move(std::get<ProxEstimates>(estimates));
  analysis.Fit = std::move(std::get<FitStatistics>(fit));
  return analysis;
}

// The run's files by kind, those not asked for left out.
std::vector<std::pair<RunFile, std::string>> NamedFiles(const RunFiles& files) {
  // The data file and the listing are always entries 0 and 1. CheckResultsFilesApart counts on
  // this when it starts its comparisons at 2.
  std::vector<std::pair<RunFile, std::string>> named = {{RunFile::kDataFile, files.DataFilePath},
                                                        {RunFile::kListing, files.ListingPath}};
  if (files.ItemTablePath) named.emplace_back(RunFile::kItemTable, *files.ItemTablePath);
  if (files.PersonTablePath) named.emplace_back(RunFile::kPersonTable, *files.PersonTablePath);
  if (files.SummaryPath) named.emplace_back(RunFile::kSummary, *files.SummaryPath);
  if (files.ReportPath) named.emplace_back(RunFile::kReport, *files.ReportPath);
  if (files.CategoryTablePath) {
    named.emplace_back(RunFile::kCategoryTable, *files.CategoryTablePath);
  }
  if (files.DifTablePath) named.emplace_back(RunFile::kDifTable, *files.DifTablePath);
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
  // A name that does not exist yet, or cannot be looked up, keeps an empty status and is compared
  // by its resolved name alone.
  if (fs.Stat(path, &status) == 0) identity.status = status;
  return identity;
}

// Either match is enough. The resolved name catches two spellings of a file not yet made; the
// device and inode catch two names of one existing file, such as hard links. Two files without a
// status are not taken as the same on that account.
bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.resolved == b.resolved ||
         (a.status && b.status && a.status->Device == b.status->Device &&
          a.status->Inode == b.status->Inode);
}

ErrorSite SiteOf(TargetProblem problem) {
  switch (problem) {
    case TargetProblem::kNamesNoFile: return ErrorSite::kOutputNamesNoFile;
    case TargetProblem::kNoFolder: return ErrorSite::kOutputNoFolder;
    case TargetProblem::kIsDirectory: return ErrorSite::kOutputIsFolder;
    case TargetProblem::kNoRight: return ErrorSite::kOutputNoRight;
    case TargetProblem::kNoReader: return ErrorSite::kOutputNoReader;
    case TargetProblem::kDescriptorNotOpen: return ErrorSite::kOutputNotOpen;
    // Named without a default label, so that a compiler can warn when a new problem is added and
    // has no site here.
    case TargetProblem::kNone:
    case TargetProblem::kOther: break;
  }
  return ErrorSite::kOutputOther;
}

// Each results file asked for, looked at before anything is read.
void FindResultsTargets(const RunFiles& files, Language language, FileSystem& fs,
                        ResultsTargets& targets) {
  // Stops at the first file with a problem, in the order of NamedFiles, so a run with two bad
  // names reports one of them.
  for (const auto& [kind, path] : NamedFiles(files)) {
    // These two are not results files: the data file is only read, and the listing has its own
    // checks and its own way of being created.
    if (kind == RunFile::kDataFile || kind == RunFile::kListing) continue;
    FoundTarget found = FindOutputTarget(fs, path);
    if (found.Problem != TargetProblem::kNone) {
      // The path goes to the file system as given and is turned into CP437 only for the notice.
      RaiseRuntimeError(TargetErrorNumber(found), SiteOf(found.Problem),
                        TargetNotice(kind, found.Problem, Utf8ToCp437(path), language));
    }
    // Kept under its kind until the file's writer takes it, so the target looked at here is the
    // one written later.
    targets.Set(kind, std::move(found.Target));
  }
}

// Whether the listing's name will be replaced by the new listing: a device,
// a descriptor named as such, or a FIFO named by an option is written in
// place. Looked at once, without opening it.
bool ListingReplaced(const RunFiles& files, FileSystem& fs) {
  if (NamedDescriptor(files.ListingPath)) return false;
  FileStatus status;
  // LStat does not follow a symbolic link, so a link is judged as a link and counts as replaced,
  // whatever it points to. A failed lookup, as for a name not there yet, also counts as replaced.
  if (fs.LStat(files.ListingPath, &status) != 0) return true;
  // A FIFO is written in place only when an option named it. One found under a name that no option
  // gave is replaced like an ordinary file.
  return status.Type != FileType::kDevice &&
         !(status.Type == FileType::kFifo && files.ListingNamed);
}

// Compares each results file with every file before it in the list. An output written in place
// takes no part, so two outputs may share one device without a clash.
void CheckResultsFilesApart(const RunFiles& files, const ResultsTargets& targets, Language language,
                            FileSystem& fs) {
  const auto named = NamedFiles(files);
  const bool listing_replaced = ListingReplaced(files, fs);
  // The data file counts whatever it is; an output only when it is replaced.
  const auto counts = [&](RunFile kind) {
    return kind == RunFile::kDataFile ||
           (kind == RunFile::kListing ? listing_replaced : targets.Replaced(kind));
  };
  std::vector<FileIdentity> identities;
  // Looked up before the pairs are compared and kept in the order of the names, so that one index
  // serves both lists.
  for (const auto& [kind, path] : named) identities.push_back(IdentityOf(path, fs));
  // Starts at 2 because data file against listing is the matter of CheckListingIsNotDataFile. With
  // an item table and a summary there are four names: entry 2 is compared with 0 and 1, and entry
  // 3 with 0, 1 and 2.
  for (std::size_t b = 2; b < named.size(); ++b) {
    if (!counts(named[b].first)) continue;
    for (std::size_t a = 0; a < b; ++a) {
      if (counts(named[a].first) && SameIdentity(identities[a], identities[b])) {
        RaiseRuntimeError(
            kAccessDenied, ErrorSite::kOutputsClash,
            ClashNotice(named[a].first, named[b].first, Utf8ToCp437(named[b].second), language));
      }
    }
  }
}

bool ResultsAsked(const RunFiles& files) {
  return files.ItemTablePath || files.PersonTablePath || files.SummaryPath || files.ReportPath ||
         files.CategoryTablePath || files.DifTablePath;
}

// The data error of an option that does not go with the model the answers
// are fitted by.
[[noreturn]] void RaiseModelOfAnswers(std::string_view text) {
  RaiseRuntimeError(kDataError, ErrorSite::kModelOfAnswers, Utf8ToCp437(text));
}

// The CML estimates of the run, when they are asked for.
std::optional<CmlMethod> CmlOf(const RunEnvironment& env, const PatternSet& patterns,
                               const Analysis& analysis, const RunOptions& options) {
  if (!options.Cml) return std::nullopt;
  // PROX's screening is used again when there is one. Without it the items are screened anew,
  // since the analysis keeps only a reason.
  return EstimateCmlMethod(
      env.Threads, env.Memory, env.Meter, patterns,
      analysis.Prox ? analysis.Prox->Screening : ScreenItems(env.Threads, patterns));
}

// CML not asked for is no failure; it must have been run and have given no estimates.
bool CmlFailed(const std::optional<CmlMethod>& cml) { return cml && !cml->Estimates; }

// Why the results files hold no estimates, resolved once for the summary,
// the report and the console: the kind for scripts and the text (UTF-8).
struct NoEstimateNote {
  std::string Kind;
  std::string Text;
};

// When CML was asked for, it alone decides: if it has estimates the results files hold them, and
// there is no note even where PROX failed. PROX's reason counts only without CML.
std::optional<NoEstimateNote> ResultsNoEstimate(const Analysis& analysis,
                                                const std::optional<CmlMethod>& cml,
                                                Language language, const Messages& messages) {
  if (CmlFailed(cml)) {
    return NoEstimateNote{CmlNoEstimateKind(cml->Whole.NoEstimate),
                          CmlNoEstimateText(cml->Whole.NoEstimate, cml->NoEstimateItem, language)};
  }
  if (!cml && analysis.Reason) {
    // The run's messages are in CP437, and the note is kept in UTF-8 for the files, so the text is
    // converted here.
    return NoEstimateNote{NoEstimateKind(*analysis.Reason),
                          Cp437ToUtf8(messages.RunMessages[MessageFor(*analysis.Reason)])};
  }
  return std::nullopt;
}

// What every results file is made of.
struct ResultsRun {
  // Made of references and pointers to what RunSteps holds, so it must not outlive that call.
  const RunEnvironment& Env;
  const RunParameters& Parameters;
  const RunFiles& Files;
  const PatternSet& Patterns;
  const std::optional<CmlMethod>& Cml;
  const std::optional<NoEstimateNote>& NoEstimate;
  const std::vector<Warning>& Warnings;
  // The type is written with its namespace because the member of the same name hides it inside the
  // struct.
  prox::Language Language;
  ResultsTargets& Targets;
  const ResponseTable* Table;  // the table read; null for the classic format
  const DifAnalysis* Dif;      // the groups' analysis; null without --group
};

void WriteTable(FileSystem& fs, OutputTarget target, ErrorSite site, const ResultsInput& input,
                const std::function<void(const ResultsInput&, WholeFile&)>& write) {
  WholeFile file(fs, std::move(target), site);
  write(input, file);
  // Reached only when the writing has returned, so an error thrown halfway leaves the table
  // uncommitted.
  file.Commit();
}

void WriteSummary(const ResultsRun& run, const ResultsInput& input) {
  const std::optional<CmlMethod>& cml = run.Cml;
  SummaryInput summary{.Language = LanguageCode(run.Language),
                       .Method = cml ? "cml" : "prox",
                       .DataFile = run.Parameters.TypedFileName,
                       .Listing = run.Files.ListingPath,
                       .Set = &run.Patterns,
                       .ItemsLeft = input.Screening.ActiveItemCount,
                       .Measures = input.Measures,
                       .Warnings = run.Warnings,
                       .NoEstimateKind = std::nullopt,
                       .NoEstimateText = std::nullopt,
                       .Cml = cml ? &*cml : nullptr,
                       .LikelihoodRatioNoEstimate = std::nullopt};
  if (run.NoEstimate) {
    summary.NoEstimateKind = run.NoEstimate->Kind;
    summary.NoEstimateText = run.NoEstimate->Text;
  }
  // A reason apart from the run's own: the whole estimation may succeed while the likelihood ratio
  // has no result.
  if (cml && cml->LikelihoodRatio && cml->LikelihoodRatio->NoEstimate != CmlNoEstimate::kNone) {
    summary.LikelihoodRatioNoEstimate = CmlNoEstimateKind(cml->LikelihoodRatio->NoEstimate);
  }
  // The classic format has no table, and then the summary gets neither table nor groups.
  if (run.Table != nullptr) {
    summary.Table = run.Table;
    AddGroupsToSummary(run.Dif, *run.Table, summary);
  }
  WriteWholeFile(run.Env.Files, run.Targets.Take(RunFile::kSummary), SummaryJson(summary),
                 ErrorSite::kSummaryWrite);
}

void WriteReport(const ResultsRun& run, const ResultsInput& input) {
  // The clock is read once, and the offset is asked for that same moment, so the time and its
  // offset belong together even when the offset changes during the run.
  const std::time_t now = run.Env.Time.Now();
  ReportHeader header{.Language = run.Language,
                      .DataFile = run.Parameters.TypedFileName,
                      .DateTime = IsoLocalTime(now, run.Env.Time.UtcOffset(now)),
                      .Method = run.Cml ? "CML" : "PROX",
                      .NoEstimateReason = std::nullopt};
  if (run.NoEstimate) header.NoEstimateReason = run.NoEstimate->Text;
  WriteWholeFile(
      run.Env.Files, run.Targets.Take(RunFile::kReport),
      HtmlReport(run.Table != nullptr
                     ? WithGroups(MakeReportInput(input, std::move(header)), run.Dif, *run.Table)
                     : MakeReportInput(input, std::move(header))),
      ErrorSite::kReportWrite);
}

// The results files asked for, told to the meter one by one.
void WriteResultsFiles(const ResultsRun& run, const Analysis& analysis) {
  const RunEnvironment& env = run.Env;
  const RunFiles& files = run.Files;
  // Only the files written below are counted. A run with a category table has left RunSteps before
  // this point, and no table of the groups is written here.
  const std::uint64_t count = (files.ItemTablePath ? 1 : 0) + (files.PersonTablePath ? 1 : 0) +
                              (files.SummaryPath ? 1 : 0) + (files.ReportPath ? 1 : 0);
  std::uint64_t written = 0;
  // Reports the number written so far and then raises it. With an item table and a summary asked
  // for, the meter is told 0, 1 and 2 of 2, the first before any work is done.
  const auto told = [&] { env.Meter.Report(ProgressStage::kResultsFiles, written++, count); };
  told();
  const ItemScreening screening =
      analysis.Prox ? analysis.Prox->Screening : ScreenItems(env.Threads, run.Patterns);
  std::optional<MethodEstimates> estimates;
  // With CML asked for, its estimates are taken even when they are empty. PROX's do not step in
  // for them, so the files cannot show one method's numbers under the other's name.
  if (run.Cml) {
    estimates = run.Cml->Estimates;
  } else if (analysis.Prox) {
    estimates = ProxMethodEstimates(env.Threads, *analysis.Prox);
  }
  std::optional<RunMeasures> measures;
  if (estimates) {
    // Each measure is computed only when a file asked for needs it. With the summary alone, all
    // three are left out.
    const MeasuresAsked asked{.ItemFit = files.ItemTablePath || files.ReportPath,
                              .PointMeasure = files.ItemTablePath.has_value(),
                              .PatternFit = files.PersonTablePath.has_value()};
    measures =
        ComputeRunMeasures(env.Threads, env.Memory, run.Patterns, screening, *estimates, asked);
  }
  // A null pointer tells the writers that there are no estimates, measures or fit. The others
  // point to locals of this function and to the analysis, which last until the files are written.
  const ResultsInput input{run.Patterns,
                           screening,
                           estimates ? &*estimates : nullptr,
                           measures ? &*measures : nullptr,
                           analysis.Fit ? &*analysis.Fit : nullptr,
                           run.Table};
  // Files are finished one after another, so an error in a later one leaves the earlier ones
  // already in place.
  if (files.ItemTablePath) {
    WriteTable(env.Files, run.Targets.Take(RunFile::kItemTable), ErrorSite::kItemTableWrite, input,
               [](const ResultsInput& in, WholeFile& file) { WriteItemTableCsv(in, file); });
    told();
  }
  if (files.PersonTablePath) {
    WriteTable(env.Files, run.Targets.Take(RunFile::kPersonTable), ErrorSite::kPersonTableWrite,
               input, [&](const ResultsInput& in, WholeFile& file) {
                 WritePersonTableCsv(env.Threads, env.Memory, in, file);
               });
    told();
  }
  if (files.SummaryPath) {
    WriteSummary(run, input);
    told();
  }
  if (files.ReportPath) WriteReport(run, input);
}

// The listing must never replace the data file: checked before it is
// created and again, on its final name, before it is put in place. A device
// or FIFO written in place is not replaced.
void CheckListingIsNotDataFile(const RunParameters& parameters, const RunFiles& files,
                               const Messages& messages, FileSystem& fs) {
  if (SameFile(fs, files.ListingPath, files.DataFilePath) && ListingReplaced(files, fs)) {
    RaiseRuntimeError(
        kAccessDenied, ErrorSite::kListingIsDataFile,
        std::string(messages.RunMessages[kListingIsDataFile]) + parameters.ListingFileName);
  }
}

// The listing created; a FIFO named for it that nothing reads is said so.
void CreateListing(const RunFiles& files, Language language, FileSystem& fs, std::size_t threads,
                   ListingFile& listing) {
  try {
    listing.Create(fs, files.ListingPath, files.DataFilePath, threads, !files.ListingNamed);
  } catch (const RuntimeError& error) {
    // Only the case of a FIFO without a reader gets a new notice, with number and site unchanged.
    // Any other error goes on as it was thrown.
    if (error.site() != ErrorSite::kListingNoReader) throw;
    RaiseRuntimeError(error.number(), error.site(),
                      TargetNotice(RunFile::kListing, TargetProblem::kNoReader,
                                   Utf8ToCp437(files.ListingPath), language));
  }
}

// ReadResponses; with options given, a token that is not a number is
// reported with a line before the report that says where it stands.
PatternSet ReadData(const RunParameters& parameters, const RunFiles& files,
                    const RunEnvironment& env, const RunOptions& options) {
  FileSystem& fs = env.Files;
  try {
    // The lines are looked at only when the run can say something of them.
    return ReadResponses(fs, env.Threads, files.DataFilePath, parameters.SubjectCount,
                         parameters.ItemCount,
                         {.Subjects = files.PersonTablePath.has_value(),
                          .RecordLines = options.Extended,
                          .Meter = &env.Meter});
  } catch (const RuntimeError& error) {
    // Without options the error keeps its classic form, and so does an error of any other kind.
    if (!options.Extended || error.number() != kInvalidNumericFormat) throw;
    const std::optional<BadToken> token =
        FindBadToken(fs, files.DataFilePath, parameters.ItemCount);
    // The search reads the data file a second time. If it finds no bad token, the first error goes
    // on unchanged.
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
  // Lives for the whole run: it is filled below, and each writer takes its own target from it, in
  // whichever way the run goes.
  ResultsTargets targets(fs);
  if (ResultsAsked(files)) {
    FindResultsTargets(files, options.Language, fs, targets);
    // Must follow the search for targets, which it asks whether each output is replaced.
    CheckResultsFilesApart(files, targets, options.Language, fs);
  }
  // Empty for the classic format, whose data are read further down, after the listing has been
  // created.
  const std::optional<ResponseTable> table = ReadTableInput(
      fs, env.Threads, parameters, files.DataFilePath, options.Data, options.Extended);
  const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
  std::optional<DifAnalysis> dif;
  if (table) {
    const RaschModel model = ModelOfRun(*table, options);
    // PROX cannot fit ordered categories. The error is for a model that the answers chose; a model
    // given by option does not raise it here.
    if (model != RaschModel::kRasch && !options.Model && options.ProxNamed) {
      RaiseModelOfAnswers(texts.CategoriesByProx);
    }
    // Raised before the groups are analysed, so nothing has been done for a run that is to be
    // refused.
    if (model == RaschModel::kRasch && files.CategoryTablePath) {
      RaiseModelOfAnswers(texts.CategoryTableRightWrong);
    }
    // Done before the ways part, since all of them take the groups' analysis. They get it by
    // pointer, and it stays in this function until they return.
    if (!table->GroupNames.empty()) {
      dif = RunGroups(env, *table, model, files, targets, console, options.Language);
    }
    // Returns from here, so a table that goes further holds only right, wrong and missing answers.
    if (model != RaschModel::kRasch) {
      return RunPolytomous(*table, model, parameters, files, console, env, options, targets,
                           dif ? &*dif : nullptr);
    }
  }
  // Reached with a category table asked for only when no table was read: the check above has
  // already refused one with right and wrong answers.
  if (files.CategoryTablePath) RaiseModelOfAnswers(texts.CategoryTableRightWrong);
  // This way is not handed the listing and returns by itself, so a table that goes on has an
  // answer in every place.
  if (table && !table->Complete()) {
    return RunTableWithMissingAnswers(*table, parameters, files, messages, console, env, options,
                                      targets, dif ? &*dif : nullptr);
  }
  // Created only now, so the refusals above leave no listing behind. Data in the classic format
  // are read after this point, and their errors find it already begun.
  CreateListing(files, options.Language, fs, env.Threads.Limit(), listing);
  listing.WriteLine(TitleLine);
  listing.WriteLine();
  const PatternSet patterns =
      table ? PatternsOfTable(env.Threads, *table,
                              {.Subjects = files.PersonTablePath.has_value(), .Meter = nullptr})
            : ReadData(parameters, files, env, options);
  console.WriteLine("");
  // The estimates are made while the screening report is written, whose
  // errors come first as they would one after the other.
  Analysis analysis;
  // The first argument is the size of the work, patterns times items: 50 patterns of 20 items give
  // 1000. The analysis is written by the second job alone and is read only after both have ended,
  // so it needs no lock.
  env.Threads.Alongside(
      patterns.PatternList.size() * std::size_t{patterns.ItemCount},
      [&] {
        WriteScreeningReport(env.Threads, env.Meter, patterns, ScreeningTextsOf(messages), listing);
      },
      [&] { analysis = Analyse(env, patterns); });
  const std::string_view notice =
      analysis.Reason ? std::string_view(messages.RunMessages[MessageFor(*analysis.Reason)]) : "";
  // The listing ends either with the reason in one line or with the results. Without a reason,
  // both the estimates and the fit are there to be read.
  if (analysis.Reason) {
    listing.WriteLine(notice);
  } else {
    WriteResults(env.Threads, env.Memory, patterns, *analysis.Prox, *analysis.Fit,
                 ResultTextsOf(messages), listing);
  }
  listing.Settle();  // the listing's writes are over before the file system is asked
  CheckListingIsNotDataFile(parameters, files, messages, fs);
  // Comes after the second check, so a listing whose name has meanwhile become the data file's is
  // refused before it is closed.
  listing.Close();

  const std::vector<Warning> warnings =
      ReadingWarnings(patterns.Notes, patterns.Notes.Lines, options.Language);
  // Made after the listing is closed, so an error in CML or in a results file leaves a finished
  // listing.
  const std::optional<CmlMethod> cml = CmlOf(env, patterns, analysis, options);
  const std::optional<NoEstimateNote> no_estimate =
      ResultsNoEstimate(analysis, cml, options.Language, messages);
  if (ResultsAsked(files)) {
    WriteResultsFiles({env, parameters, files, patterns, cml, no_estimate, warnings,
                       options.Language, targets, table ? &*table : nullptr, dif ? &*dif : nullptr},
                      analysis);
  }
  if (analysis.Reason) console.WriteLine(notice);
  // The note is set whenever CML failed, since ResultsNoEstimate looks at that first, so it can be
  // read without asking. When PROX failed too, the console shows both reasons.
  if (CmlFailed(cml)) console.WriteLine(Utf8ToCp437(no_estimate->Text));
  // The warnings also go to the summary, but the console shows them only in a run with options.
  if (options.Extended) {
    for (const Warning& warning : warnings) console.WriteLine(Utf8ToCp437(warning.Text));
  }
  console.Write("Listing => ");
  console.WriteLineOfCharacters(parameters.ListingFileName);
  // One method without an estimate is enough for kExitNoEstimate. A run where PROX failed and CML
  // succeeded ends with it too, although its results files hold estimates.
  return analysis.Reason || CmlFailed(cml) ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
