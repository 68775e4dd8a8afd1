// The texts of what the options add to a run (the results files, the
// warnings on the data), in the run's language: the catalogue's texts
// (texts/catalogue.h) with the run's values put in.
#ifndef PROX_DRIVER_EXTENSION_TEXTS_H_
#define PROX_DRIVER_EXTENSION_TEXTS_H_

#include <string>
#include <vector>

#include "estimate/estimate_cml.h"
#include "estimate/no_estimate.h"
#include "patterns/bad_token.h"
#include "patterns/pattern_set.h"
#include "patterns/record_lines.h"
#include "patterns/response_table.h"
#include "report/summary_json.h"
#include "system/output_target.h"
#include "texts/language.h"

namespace prox {

// One warning for each thing the reading noticed (ReadingNotes), in the
// run's language; UTF-8 text.
// With `lines`, also the lines of the wrong length of a file written one
// record per line.
std::vector<Warning> ReadingWarnings(const ReadingNotes& notes, const RecordLines& lines,
                                     Language language);

// The files of a run, as named in a clash message.
enum class RunFile {
  kDataFile,
  kListing,
  kItemTable,
  kPersonTable,
  kSummary,
  kReport,
  kCategoryTable,
  kDifTable,
};

// "<first> and <second> would be the same file: <name>" in the language;
// `name` is code page 437.
std::string ClashNotice(RunFile first, RunFile second, const std::string& name, Language language);

// "<file> cannot be written to <name>: <why>" in the language, for what
// FindOutputTarget found wrong (not kNone); `name` is code page 437, and so
// is the text.
std::string TargetNotice(RunFile file, TargetProblem problem, const std::string& name,
                         Language language);

// "Not a number: 'x1' (record 3, answer 2, line 3)." in the language, code
// page 437.
std::string BadTokenNotice(const BadToken& token, Language language);

// A stable word for scripts: "too-few-items", "too-few-subjects",
// "spread-too-wide", "not-finite".
const char* NoEstimateKind(NoEstimate reason);

// The same for the CML method: "too-few-items", "item-none-right",
// "item-all-right", "no-finite-maximum", "not-converged", "not-positive-definite".
const char* CmlNoEstimateKind(CmlNoEstimate reason);

// Why CML gives no estimate, one line in the language; UTF-8 text. `item`
// is the run's number of the item meant by kItemNoneRight / kItemAllRight.
std::string CmlNoEstimateText(CmlNoEstimate reason, std::uint32_t item, Language language);

// The same for the models of ordered categories, where kNoFiniteMaximum
// with an item (1..ItemCount) is a category of it that no subject with a
// score between the extremes chose, named by the item's name in `table`.
std::string PolytomousNoEstimateText(CmlNoEstimate reason, std::uint32_t item,
                                     const ResponseTable& table, Language language);

// The console line of a run on a table with missing answers, which writes
// no listing: why, and the results files written instead, by their names as
// given ("Answers are missing (19): no listing, which needs every answer;
// written: p.csv, s.json"), or that none was asked for. `written` and the
// line are code page 437.
std::string NoListingNotice(std::uint64_t missing_answers, const std::vector<std::string>& written,
                            Language language);

// The same for a run on ordered categories, which writes no listing:
// "Answers are ordered categories (pcm): no listing, which is for right and
// wrong answers; written: i.csv, s.json". `model` is "pcm" or "rsm";
// `written` and the line are code page 437.
std::string CategoriesNoListingNotice(std::string_view model,
                                      const std::vector<std::string>& written, Language language);

}  // namespace prox

#endif  // PROX_DRIVER_EXTENSION_TEXTS_H_
