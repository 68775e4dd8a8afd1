// The analysis of a table of right-and-wrong answers with missing answers
// (patterns/response_table.h). The complete tables take the pattern path
// (patterns/pattern_set.h) and never come here.
//
// The screening: which subjects and items of a table are in the analysis.
#ifndef PROX_ESTIMATE_TABLE_SCREENING_H_
#define PROX_ESTIMATE_TABLE_SCREENING_H_

#include <cstdint>
#include <vector>

#include "base/bit_set.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// What a subject or an item is in the analysis.
enum class TableStatus : std::uint8_t {
  kAnalysed,   // in the analysis
  kNoAnswers,  // a subject with no answer, an item nobody answered
  kAllRight,   // right on every answer it has (a subject) / right for every valid subject
  kAllWrong,   // wrong on every answer it has / wrong for every valid subject
  // Polytomous models (polytomous_screening.h): kAllRight and kAllWrong are a
  // subject's greatest and least score; an item all of whose valid
  // subjects' answers are in one category.
  kOneCategory,
};

// The screening of a table. A subject with no answer, or right or wrong on
// every answer it gave, is set aside first; the others are the valid
// subjects. Then an item that no valid subject answered (kNoAnswers: it
// tells nothing of them, even when subjects set aside answered it), or that
// every valid subject who answered it answered right (or wrong), is
// screened out; the items left are in the analysis. A valid subject's analysed answers are its
// answers to the items left, its analysed score the right ones among them.
struct TableScreening {
  // By item number j = 1..ItemCount (entry 0 unused).
  std::vector<TableStatus> ItemStatus;
  std::vector<std::uint32_t> ItemAnswered;  // valid subjects who answered item j
  std::vector<std::uint32_t> ItemRight;     // valid subjects who answered item j right
  BitSet ActiveItems;                       // bit j: item j is in the analysis
  std::uint32_t ActiveItemCount = 0;
  // By subject, in file order.
  std::vector<TableStatus> SubjectStatus;
  std::vector<std::uint32_t> RawScore;  // right answers, over every item
  std::vector<std::uint32_t> Answered;  // answers given, over every item
  std::vector<std::uint32_t> Score;     // analysed score (0 when set aside)
  std::vector<std::uint32_t> Analysed;  // analysed answers (0 when set aside)
  std::uint32_t ValidCount = 0;
};

// REQUIRES: every answer of `table` is 0, 1 or kMissingAnswer.
TableScreening ScreenTable(Workers& workers, const ResponseTable& table);

}  // namespace prox

#endif  // PROX_ESTIMATE_TABLE_SCREENING_H_
