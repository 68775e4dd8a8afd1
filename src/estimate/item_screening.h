// The items of the analysis and their scores.
//
// An item that all or none of the valid subjects answered right tells
// nothing about the subjects and is screened out; the items left are the
// items in the analysis (k = ActiveItemCount of them). A pattern's analysed
// score is its number of right answers among them.
#ifndef PROX_ESTIMATE_ITEM_SCREENING_H_
#define PROX_ESTIMATE_ITEM_SCREENING_H_

#include <cstdint>
#include <vector>

#include "base/bit_set.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_set.h"

namespace prox {

class Workers;

struct ItemScreening {
  // Bits and entries by item j = 1..ItemCount (bit and entry 0 unused).
  BitSet ActiveItems;    // bit j set: item j is in the analysis
  BitSet AllRightItems;  // bit j set: screened out as right for every valid subject
  std::uint32_t ActiveItemCount = 0;
  std::vector<std::uint32_t> ItemScore;  // valid subjects with item j right; 0 when screened out

  bool IsActive(std::uint32_t j) const { return ActiveItems.BitsIsSet(j); }

  // The node's right answers among the items in the analysis: its raw score
  // as long as no item has been screened out.
  std::uint32_t AnalysedScore(const PatternNode& node) const;
};

// For every item of `active` (bit j set), the number of subjects of the
// patterns who answered it right; 0 for the other items. The result has an
// entry for every item 0..active.max().
std::vector<std::uint32_t> ComputeItemScores(Workers& workers, const PatternList& patterns,
                                             const BitSet& active);

// Scores every item, screens out those that all or none of the valid
// subjects answered right, and scores the items left again.
ItemScreening ScreenItems(Workers& workers, const PatternSet& set);

}  // namespace prox

#endif  // PROX_ESTIMATE_ITEM_SCREENING_H_
