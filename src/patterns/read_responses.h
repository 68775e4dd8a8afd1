// The data file reader, the screening of extreme subjects and the report of
// both in the listing.
#ifndef PROX_PATTERNS_READ_RESPONSES_H_
#define PROX_PATTERNS_READ_RESPONSES_H_

#include <string_view>

namespace prox {

struct Run;

// Reads SubjectCount records from the data file run.DataFilePath into
// PatternList, sets ValidCount, and writes the screening and pattern report.
// Raises 2, 3 or 5 when the file cannot be opened, 106 for a token that is
// not a number; nothing reaches the listing then.
void ReadResponses(Run& run);

// The screening and pattern report: the codes of the subjects set aside (each
// with a blank in front), the pattern table and its totals line.
void WriteScreeningReport(Run& run, std::string_view all_wrong, std::string_view all_right);

}  // namespace prox

#endif  // PROX_PATTERNS_READ_RESPONSES_H_
