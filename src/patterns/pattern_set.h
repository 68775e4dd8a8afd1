// What reading the data file gives: the valid subjects grouped by pattern,
// the subjects set aside, and the counts.
//
// A subject with every item wrong or every item right is set aside: it
// enters no pattern, and its code goes to AllWrongCodes or AllRightCodes.
// The others are the valid subjects, ValidCount of them; every one of them
// is in exactly one pattern of PatternList.
#ifndef PROX_PATTERNS_PATTERN_SET_H_
#define PROX_PATTERNS_PATTERN_SET_H_

#include <cstdint>
#include <string>

#include "patterns/pattern_list.h"

namespace prox {

struct PatternSet {
  std::uint32_t SubjectCount = 0;  // records read, valid or not
  std::uint32_t ItemCount = 0;     // answers per record; the patterns' max
  std::uint32_t ValidCount = 0;    // subjects neither all wrong nor all right
  // The codes of the subjects set aside, in reading order, each with one
  // blank in front.
  std::string AllWrongCodes;
  std::string AllRightCodes;
  prox::PatternList PatternList;  // in key order
};

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_SET_H_
