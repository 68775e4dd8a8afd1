// The summary of a run for scripts, as one JSON object (UTF-8). Its keys
// are listed in doc/results.md.
#ifndef PROX_REPORT_SUMMARY_JSON_H_
#define PROX_REPORT_SUMMARY_JSON_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "estimate/cml_method.h"
#include "estimate/run_measures.h"
#include "patterns/pattern_set.h"

namespace prox {

// A remark on the data, with a stable kind for scripts and its text in the
// run's language.
struct Warning {
  std::string
      Kind;  // "missing-records", "values-after-last-record", "other-answers", "record-lines"
  std::string Text;  // UTF-8
};

struct SummaryInput {
  std::string Language;  // "it" or "en"
  std::string Method;    // "prox" or "cml"
  std::string DataFile;  // as given (host bytes; UTF-8 as a rule)
  std::string Listing;   // as written
  const PatternSet* Set = nullptr;
  std::uint32_t ItemsLeft = 0;
  const RunMeasures* Measures = nullptr;  // null: no estimate
  std::vector<Warning> Warnings;
  std::optional<std::string> NoEstimateKind;  // "too-few-items", ...
  std::optional<std::string> NoEstimateText;  // UTF-8
  // With the CML method: its log-likelihood, iterations and LR test.
  const CmlMethod* Cml = nullptr;
  std::optional<std::string> LikelihoodRatioNoEstimate;  // the kind, when the LR test has none
};

// The JSON text, with a line end. Text that is not UTF-8 is written with
// U+FFFD in place of each bad byte; a number that is not finite is null.
std::string SummaryJson(const SummaryInput& in);

}  // namespace prox

#endif  // PROX_REPORT_SUMMARY_JSON_H_
