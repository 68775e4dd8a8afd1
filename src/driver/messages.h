// The run's working tables of the classic texts: the numbered tables of the
// catalogue (texts/catalogue.h) in the run's language, in code page 437, the
// bytes the console and the listing take.
//
// SetLanguage fills them once at start-up; the driver then takes each entry
// by its name (texts/catalogue.h), and hands the steps the texts they need.
#ifndef PROX_DRIVER_MESSAGES_H_
#define PROX_DRIVER_MESSAGES_H_

#include <array>
#include <string>

#include "estimate/no_estimate.h"
#include "report/screening_report.h"
#include "report/write_results.h"
#include "texts/catalogue.h"
#include "texts/language.h"

namespace prox {

using RunMessageTexts = std::array<std::string, kRunMessageCount + 1>;
using ScreeningMessageTexts = std::array<std::string, kScreeningMessageCount + 1>;

// The run's working tables; index 0 is unused.
struct Messages {
  RunMessageTexts RunMessages{};
  ScreeningMessageTexts ScreeningMessages{};
};

// Fills the working tables with the language's classic texts, converted to
// code page 437.
void SetLanguage(Messages& messages, Language language);

// The texts that the screening report and the result tables take, from the
// working tables; they stay good as long as the tables do.
ScreeningTexts ScreeningTextsOf(const Messages& messages);
ResultTexts ResultTextsOf(const Messages& messages);

// The RunMessages entry that gives the reason for no estimate.
RunMessage MessageFor(NoEstimate reason);

}  // namespace prox

#endif  // PROX_DRIVER_MESSAGES_H_
