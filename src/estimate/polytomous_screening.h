// The analysis of a table of ordered categories (a rating scale, items
// scored for partial credit) by the rating scale model or the partial
// credit model (patterns/response_table.h).
//
// The screening: each item's categories, and which subjects and items are
// in the analysis.
#ifndef PROX_ESTIMATE_POLYTOMOUS_SCREENING_H_
#define PROX_ESTIMATE_POLYTOMOUS_SCREENING_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bit_set.h"
#include "estimate/table_screening.h"
#include "patterns/response_table.h"

namespace prox {

class Workers;

// The model fitted. kRasch is the dichotomous model, which the table and
// pattern paths fit; the other two take this one.
enum class RaschModel : std::uint8_t {
  kRasch,          // right and wrong
  kRatingScale,    // one set of thresholds shared by every item, plus each item's location
  kPartialCredit,  // each item its own thresholds
};

// A value no subject gave between values that were given: its category
// cannot be estimated. Item 0 for the rating scale model, whose categories
// are the table's: no item has the value.
struct CategoryGap {
  std::uint32_t Item = 0;
  std::uint8_t Value = 0;  // the value no subject gave
  std::uint8_t Below = 0;  // the nearest value given below it
  std::uint8_t Above = 0;  // the nearest value given above it
};

// The screening of a table for a polytomous model.
//
// An item's categories are numbered 0..Top[j]; an answer a is category
// a - Base[j]. For the partial credit model, the item's own lowest and
// highest answers over every subject who answered it are its categories 0
// and Top (as eRm takes them); for the rating scale model every item has
// the table's: Base = Lowest, Top = Highest - Lowest. Every value between
// must have been given (to the item, for the partial credit model; to some
// item, for the rating scale model), or Gap says which was not, and
// nothing else is filled.
//
// A subject's score is the sum of the categories of its answers. A subject
// with no answer (kNoAnswers), or whose score over its answers is the least
// (0, kAllWrong: every answer in its item's lowest category) or the
// greatest (the sum of their items' Top, kAllRight) is set aside; the
// others are the valid subjects. Then an item that no valid subject
// answered (kNoAnswers), or whose valid subjects' answers are all in one
// category (kOneCategory), is screened out; the items left are in the
// analysis. A valid subject's analysed answers are its answers to the items
// left; its analysed score is their categories' sum, out of MaxScore.
struct PolytomousScreening {
  RaschModel Model = RaschModel::kPartialCredit;
  std::optional<CategoryGap> Gap;
  std::uint8_t Lowest = 0, Highest = 0;  // the least and greatest answer of the table
  // By item number j = 1..ItemCount (entry 0 unused).
  std::vector<std::uint8_t> Base;  // the answer that is category 0 (0 for an item nobody answered)
  std::vector<std::uint8_t> Top;   // the highest category (0 for an item nobody answered)
  std::vector<TableStatus> ItemStatus;
  std::vector<std::uint32_t> ItemAnswered;  // valid subjects who answered item j
  std::vector<std::uint64_t> ItemScore;     // the sum of their categories
  // Valid subjects' answers in each category 0..Top[j] of item j.
  std::vector<std::vector<std::uint32_t>> CategoryCount;
  BitSet ActiveItems;  // bit j: item j is in the analysis
  std::uint32_t ActiveItemCount = 0;
  // By subject, in file order.
  std::vector<TableStatus> SubjectStatus;
  std::vector<std::uint32_t> RawScore;  // the score over every item
  std::vector<std::uint32_t> Answered;  // answers given, over every item
  std::vector<std::uint32_t> Score;     // analysed score (0 when set aside)
  std::vector<std::uint32_t> Analysed;  // analysed answers (0 when set aside)
  std::vector<std::uint32_t>
      MaxScore;  // the sum of Top over the analysed answers (0 when set aside)
  std::uint32_t ValidCount = 0;
};

// REQUIRES: model is not kRasch; every answer of `table` is 0..254 or
// kMissingAnswer.
PolytomousScreening ScreenPolytomous(Workers& workers, const ResponseTable& table,
                                     RaschModel model);

}  // namespace prox

#endif  // PROX_ESTIMATE_POLYTOMOUS_SCREENING_H_
