// The data file reader and the screening of the extreme subjects.
#ifndef PROX_PATTERNS_READ_RESPONSES_H_
#define PROX_PATTERNS_READ_RESPONSES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "patterns/pattern_set.h"
#include "patterns/response_table.h"
#include "patterns/token_index.h"
#include "system/file_system.h"

namespace prox {

class ProgressMeter;

class TokenReader;
class Workers;

// How the parallel reading shares out its work. The file is read piece by
// piece, in order: a piece begins at a multiple of `alignment` (of the page
// size, for a mapping) and runs piece_size bytes past the next record's
// code, or more when no record is whole in it; so memory holds one piece of
// the file at a time. In each piece the tokens are found in chunks of
// chunk_size bytes, and the records are read in `parts` ranges of whole
// records (0: four for each thread the work is worth, base/parallel.h),
// each by a TokenReader of its own, taken by the threads as they come free.
struct ReadingPlan {
  std::size_t Parts = 0;
  std::size_t ChunkSize = TokenIndex::kChunkSize;
  std::size_t PieceSize = std::size_t{1} << 26;
  std::size_t Alignment = std::size_t{1} << 16;
};

// What a reading gives beside the pattern set: with `subjects`, the set also
// lists every subject in file order (PatternSet::Subjects); with
// `record_lines`, the reading checks the lines of the data file
// (patterns/record_lines.h) into Notes.Lines, reading on past the last
// record as far as the check needs.
struct ReadingWants {
  bool Subjects = false;
  bool RecordLines = false;
  // Told of the bytes read of a file read in pieces (ProgressStage::kReading),
  // after each piece, when set.
  ProgressMeter* Meter = nullptr;
};

// Reads subject_count records of a code and item_count answers each from
// the data file at the host path in fs, and sorts the subjects into a pattern
// set. Raises 2, 3, 4 or 5 when the file cannot be opened, 100 when it
// cannot be read or closed, 106 for a token that is not a number.
// REQUIRES: item_count >= 1.
// A regular file that tells its size, when the work is worth several
// threads (base/parallel.h), is read as ReadRecordsInParallel reads by the
// plan, one mapped piece at a time (a read error 100, no room to map 203);
// other files (pipes) and small ones by one TokenReader. The loops run on
// `workers`.
PatternSet ReadResponses(FileSystem& fs, Workers& workers, const std::string& data_file_path,
                         std::uint32_t subject_count, std::uint32_t item_count,
                         const ReadingWants& wants = {}, const ReadingPlan& plan = {});

// The same from a stream of tokens already open.
PatternSet ReadRecords(Workers& workers, TokenReader& tokens, std::uint32_t subject_count,
                       std::uint32_t item_count, const ReadingWants& wants = {});

// The same as ReadRecords on a TokenReader over `bytes` (the whole data
// file), with the same results and the same error at the same token
// whatever the plan: the records are read part by part, and the parts'
// patterns, codes and counts put together in file order. Of the errors of
// several parts, the first part's is raised. REQUIRES: piece_size,
// chunk_size and alignment >= 1.
PatternSet ReadRecordsInParallel(Workers& workers, std::string_view bytes,
                                 std::uint32_t subject_count, std::uint32_t item_count,
                                 const ReadingWants& wants, const ReadingPlan& plan);

// The pattern set of a complete table, as ReadRecords gives it for the same
// answers in the classic format: each subject's code is its ListingCode
// (patterns/response_table.h), an answer other than 0 is right, and the
// notes are empty. The same set whatever the number of `workers`.
// REQUIRES: table.Complete(), table.ItemCount >= 1.
PatternSet PatternsOfTable(Workers& workers, const ResponseTable& table,
                           const ReadingWants& wants = {});

}  // namespace prox

#endif  // PROX_PATTERNS_READ_RESPONSES_H_
