// What reading the data file gives: the valid subjects grouped by pattern,
// the subjects set aside, and the counts.
//
// A subject with every item wrong or every item right is set aside: it
// enters no pattern, and its code goes to AllWrongCodes or AllRightCodes.
// The others are the valid subjects, ValidCount of them; every one of them
// is in exactly one pattern of PatternList.
//
// The records that the data do not hold (the data end before them) read as
// code 0 with every item wrong. They come after every record read and are
// only counted (Notes.MissingRecords, and in AllWrongCount): nothing is kept
// for them, so that memory grows with the records read and the distinct
// patterns, not with the number of subjects typed.
#ifndef PROX_PATTERNS_PATTERN_SET_H_
#define PROX_PATTERNS_PATTERN_SET_H_

#include <cstdint>
#include <string>
#include <vector>

#include "patterns/pattern_list.h"
#include "patterns/record_lines.h"

namespace prox {

// One subject as read, for the tables that list every subject.
struct SubjectRecord {
  std::int32_t Code = 0;
  std::uint32_t RawScore = 0;  // right answers on all items
  std::uint32_t Pattern = 0;   // its pattern's position in PatternList; 0 when set aside
};

// What the reading noticed about the data against the counts typed. None of
// it changes the analysis.
struct ReadingNotes {
  std::uint32_t MissingRecords = 0;   // records that began after the data ended
  bool ValuesRemain = false;          // a token follows the last record
  std::uint64_t OtherAnswers = 0;     // answers other than 0 and 1 (read as right)
  std::int32_t FirstOtherAnswer = 0;  // the first of them, in file order
  RecordLines Lines;                  // the line check's, when the reading was asked for it
};

struct PatternSet {
  std::uint32_t SubjectCount = 0;  // records, read or missing, valid or not
  std::uint32_t ItemCount = 0;     // answers per record; the patterns' max
  std::uint32_t ValidCount = 0;    // subjects neither all wrong nor all right
  // The subjects set aside: all wrong (the missing records among them) and
  // all right.
  std::uint32_t AllWrongCount = 0;
  std::uint32_t AllRightCount = 0;
  // The codes of the subjects set aside among the records read, in reading
  // order, each with one blank in front; the missing records' codes (" 0"
  // each) would follow AllWrongCodes.
  std::string AllWrongCodes;
  std::string AllRightCodes;
  prox::PatternList PatternList;  // in key order
  ReadingNotes Notes;
  // Every record read, in file order, when the reading was asked to keep
  // them; empty otherwise. The missing records follow them, uncounted here.
  std::vector<SubjectRecord> Subjects;
};

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_SET_H_
