#include "driver/run_steps.h"

#include <optional>
#include <variant>

#include "console/console.h"
#include "driver/exit_status.h"
#include "estimate/compute_fit.h"
#include "estimate/estimate_prox.h"
#include "patterns/read_responses.h"
#include "patterns/screening_report.h"
#include "report/write_results.h"
#include "system/host_files.h"
#include "system/listing_file.h"

namespace prox {
namespace {

// Estimation, fit and result tables; the reason when there is no estimate.
std::optional<NoEstimate> Analyse(const PatternSet& patterns, const Messages& messages,
                                  ListingFile& listing) {
  const std::variant<ProxEstimates, NoEstimate> estimates = EstimateProx(patterns);
  if (const NoEstimate* reason = std::get_if<NoEstimate>(&estimates)) return *reason;
  const ProxEstimates& prox = std::get<ProxEstimates>(estimates);
  const std::variant<FitStatistics, NoEstimate> fit = ComputeFit(patterns, prox);
  if (const NoEstimate* reason = std::get_if<NoEstimate>(&fit)) return *reason;
  WriteResults(patterns, prox, std::get<FitStatistics>(fit), ResultTextsOf(messages), listing);
  return std::nullopt;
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

}  // namespace

int RunSteps(const RunParameters& parameters, const RunFiles& files, const Messages& messages,
             Console& console, ListingFile& listing, FileSystem& fs) {
  CheckListingIsNotDataFile(parameters, files, messages, fs);
  listing.Create(fs, files.ListingPath, files.DataFilePath);
  listing.WriteLine(TitleLine);
  listing.WriteLine();
  const PatternSet patterns =
      ReadResponses(fs, files.DataFilePath, parameters.SubjectCount, parameters.ItemCount);
  console.WriteLine("");
  WriteScreeningReport(patterns, ScreeningTextsOf(messages), listing);
  const std::optional<NoEstimate> reason = Analyse(patterns, messages, listing);
  const std::string_view notice = reason ? messages.RunMessages[MessageFor(*reason)] : "";
  if (reason) listing.WriteLine(notice);
  CheckListingIsNotDataFile(parameters, files, messages, fs);
  listing.Close();

  if (reason) console.WriteLine(notice);
  console.WriteLine("Listing => " + parameters.ListingFileName);
  return reason ? kExitNoEstimate : kExitSuccess;
}

}  // namespace prox
