// The screening and pattern report of the listing: the codes of the
// subjects set aside, the pattern table and its totals line.
//
// Lines, without line ends, w = PatternColumnWidth(ItemCount):
//   DeletedSubjects
//   AllWrong immediately followed by AllWrongCodes, then " 0" for each of
//   the Notes.MissingRecords records missing
//   AllRight immediately followed by AllRightCodes
//   (empty)
//   five blanks, "Pattern" padded to w, "     r   Nr   ", Subjects
//   (empty)
//   one FormatPatternLine per pattern, in list order
//   (empty)
//   PatternTotal, the number of patterns, ValidCases, ValidCount in 5
//   (empty)
#ifndef PROX_REPORT_SCREENING_REPORT_H_
#define PROX_REPORT_SCREENING_REPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern_set.h"

namespace prox {

class ListingFile;
class Workers;

// The texts of the report in the run's language.
struct ScreeningTexts {
  std::string_view DeletedSubjects;  // heading of the codes set aside
  std::string_view AllWrong;         // label before AllWrongCodes
  std::string_view AllRight;         // label before AllRightCodes
  std::string_view Subjects;         // heading of the codes column
  std::string_view PatternTotal;     // label before the number of patterns
  std::string_view ValidCases;       // label before ValidCount
};

// The lines before the pattern lines, and the lines after them. Line 2 of
// the head stops before the missing records' codes, which only
// WriteScreeningReport writes: a count far beyond the data gives a line of
// two bytes per record missing, written in pieces.
std::vector<std::string> ScreeningReportHead(const PatternSet& set, const ScreeningTexts& texts);
std::vector<std::string> ScreeningReportTail(const PatternSet& set, const ScreeningTexts& texts);

// Writes the whole report to the listing; a failed write raises 101.
// The pattern lines are formatted on `workers`.
void WriteScreeningReport(Workers& workers, const PatternSet& set, const ScreeningTexts& texts,
                          ListingFile& listing);

}  // namespace prox

#endif  // PROX_REPORT_SCREENING_REPORT_H_
