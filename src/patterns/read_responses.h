// The data file reader, the screening of extreme subjects and the report of
// both in the listing.
#ifndef PROX_PATTERNS_READ_RESPONSES_H_
#define PROX_PATTERNS_READ_RESPONSES_H_

namespace prox {

struct Run;

// Reads SubjectCount records from the data file run.DataFilePath into
// PatternList, sets ValidCount, and writes the screening and pattern report.
void ReadResponses(Run& run);

}  // namespace prox

#endif  // PROX_PATTERNS_READ_RESPONSES_H_
