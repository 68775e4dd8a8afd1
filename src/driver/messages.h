// The message catalogue: every text that depends on the language, in two
// numbered tables, each in an Italian and an English variant (code page 437).
//
// SetLanguage copies one variant into the run's working tables once at
// start-up; the driver then takes each entry by its name below, and hands
// the steps the texts they need. Entry numbers are part of the interface
// and start at 1.
#ifndef PROX_DRIVER_MESSAGES_H_
#define PROX_DRIVER_MESSAGES_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "estimate/no_estimate.h"
#include "report/screening_report.h"
#include "report/write_results.h"

namespace prox {

// One line naming the program and its version, on the screen and in the
// listing alike, the same in both languages.
inline constexpr const char* TitleLine = "prox 1.0 - Rasch analysis by PROX";

// RunMessages: the dialogue, the result headings, the notices.
inline constexpr std::size_t kRunMessageCount = 13;
// ScreeningMessages: the screening and pattern report.
inline constexpr std::size_t kScreeningMessageCount = 8;

enum RunMessage : std::size_t {
  kPromptSubjects = 1,
  kPromptItems = 2,
  kPromptFile = 3,
  kItemHeading = 4,
  kScoreHeading = 5,
  kMatrixTitle = 6,
  kMissingData = 7,
  kListingIsDataFile = 8,  // followed by the file name
  kTooFewItems = 9,        // no estimate: fewer than two items left
  kTooFewSubjects = 10,    // no estimate: fewer than two subjects scored
  kSpreadTooWide = 11,     // no estimate: U x V reaches 8.3521
  kNotFinite = 12,         // no estimate: a value overflowed
  kNameNamesNoFile = 13,   // followed by the data file name
};

// ScreeningMessages: entries 4 and 5 belong to the report form for records
// without a subject code, which this system does not read; no line uses
// them, and the entries after them keep their numbers.
enum ScreeningMessage : std::size_t {
  kDeletedSubjects = 1,    // heading of the codes set aside
  kAllWrongLabel = 2,      // before the codes of the subjects with every item wrong
  kAllRightLabel = 3,      // before the codes of the subjects with every item right
  kAllWrongCount = 4,      // after a count of all-wrong subjects (unused)
  kAllRightCount = 5,      // after a count of all-right subjects (unused)
  kSubjectsHeading = 6,    // heading of the codes column of the pattern table
  kPatternTotalLabel = 7,  // before the number of patterns
  kValidCasesLabel = 8,    // before the number of valid subjects
};

using RunMessageTable = std::array<std::string_view, kRunMessageCount + 1>;
using ScreeningMessageTable = std::array<std::string_view, kScreeningMessageCount + 1>;

extern const RunMessageTable RunMessagesItalian;
extern const RunMessageTable RunMessagesEnglish;
extern const ScreeningMessageTable ScreeningMessagesItalian;
extern const ScreeningMessageTable ScreeningMessagesEnglish;

// The run's working tables; index 0 is unused.
struct Messages {
  RunMessageTable RunMessages{};
  ScreeningMessageTable ScreeningMessages{};
};

// 0 Italian, 1 English; any other value leaves the tables as they are.
void SetLanguage(Messages& messages, unsigned language);

// The texts that the screening report and the result tables take, from the
// working tables; they stay good as long as the tables do.
ScreeningTexts ScreeningTextsOf(const Messages& messages);
ResultTexts ResultTextsOf(const Messages& messages);

// The RunMessages entry that gives the reason for no estimate.
RunMessage MessageFor(NoEstimate reason);

}  // namespace prox

#endif  // PROX_DRIVER_MESSAGES_H_
