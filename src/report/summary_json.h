// The summary of a run for scripts, as one JSON object (UTF-8). Its keys
// are listed in docs/results.md. The same keys for complete answers (the
// pattern set) and for a table with missing answers (its screening and
// measures); the items' names follow report/result_names.h. The subjects'
// identifiers are in the person table alone: the summary holds nothing per
// subject.
#ifndef PROX_REPORT_SUMMARY_JSON_H_
#define PROX_REPORT_SUMMARY_JSON_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "estimate/cml_method.h"
#include "estimate/dif_groups.h"
#include "estimate/run_measures.h"
#include "estimate/table_cml.h"
#include "estimate/table_measures.h"
#include "estimate/table_screening.h"
#include "patterns/pattern_set.h"
#include "patterns/response_table.h"
#include "report/polytomous_tables.h"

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
  std::string Listing;   // as written; empty when none was (null in the summary)
  // Complete answers: the pattern set, the items left and the measures
  // (null: no estimate).
  const PatternSet* Set = nullptr;
  std::uint32_t ItemsLeft = 0;
  const RunMeasures* Measures = nullptr;  // null: no estimate
  std::vector<Warning> Warnings;
  std::optional<std::string> NoEstimateKind;  // "too-few-items", ...
  std::optional<std::string> NoEstimateText;  // UTF-8
  // With the CML method: its log-likelihood, iterations and LR test.
  const CmlMethod* Cml = nullptr;
  std::optional<std::string> LikelihoodRatioNoEstimate;  // the kind, when the LR test has none
  // The table the data were read from, for the items' names; null for a
  // classic data file.
  const ResponseTable* Table = nullptr;
  // A table with missing answers: Table, its screening and the method's
  // measures (null: no estimate), with the CML method its estimation, in
  // place of Set, ItemsLeft, Measures and Cml. Alpha (KR-20) is then null,
  // with the kind "missing-answers".
  const TableScreening* Screening = nullptr;
  const TableMeasures* IncompleteMeasures = nullptr;
  const TableCml* IncompleteCml = nullptr;
  // The model: "rasch", "rsm" or "pcm", in every summary. With "rsm" or
  // "pcm", Polytomous holds the table, its screening (without a Gap) and
  // the estimates, in place of Set, Measures, Cml, Screening,
  // IncompleteMeasures and IncompleteCml; the summary then lists each
  // item's estimates and categories, the score table and, for "rsm", the
  // shared thresholds. Alpha is null with the kind "polytomous";
  // no_estimate names the item the estimation's reason names (null for
  // none).
  std::string Model = "rasch";
  const PolytomousResultsInput* Polytomous = nullptr;
  // With --group: the groups' analysis, the column's name and the groups'
  // names (the reference group first), and the kind of the reason the LR
  // test by the groups has none ("too-few-items", ...). The summary then
  // has "groups": the column, each group with its subjects, the subjects
  // without a group, the items kept and left out, the LR test, and the
  // items flagged (the test of equal difficulty with a Holm p below 0.05),
  // each with its contrasts and their ETS classes.
  const DifAnalysis* Dif = nullptr;
  std::string GroupColumn = {};
  const std::vector<std::string>* GroupNames = nullptr;
  std::optional<std::string> GroupsNoEstimate = {};
};

// The JSON text, with a line end. Text that is not UTF-8 is written with
// U+FFFD in place of each bad byte; a number that is not finite is null.
std::string SummaryJson(const SummaryInput& in);

}  // namespace prox

#endif  // PROX_REPORT_SUMMARY_JSON_H_
