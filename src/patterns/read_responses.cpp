#include "patterns/read_responses.h"

#include <algorithm>

#include "base/runtime_error.h"
#include "base/text.h"
#include "patterns/token_reader.h"
#include "system/host_files.h"

namespace prox {
namespace {

// The most records `bytes` of data can hold: a record is item_count + 1
// tokens of at least one byte, each but the last followed by a separator.
// Unknown (0 bytes) gives 0.
std::uint64_t RecordsThatFit(std::uint64_t bytes, std::uint32_t item_count) {
  return (bytes + 1) / (2 * (std::uint64_t{item_count} + 1));
}

// A code set aside: one blank, then the code.
void AppendCode(std::int32_t code, std::string& codes) {
  codes += ' ';
  codes += NumToStr(code);
}

}  // namespace

PatternSet ReadRecords(TokenReader& tokens, std::uint32_t subject_count, std::uint32_t item_count,
                       bool keep_subjects) {
  PatternSet set;
  set.SubjectCount = subject_count;
  set.ItemCount = item_count;
  // Room for the records there can be, which is not the count typed when
  // that goes beyond the data.
  const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
      subject_count, RecordsThatFit(tokens.known_bytes_left(), item_count)));
  PatternListBuilder patterns(room, item_count);
  if (keep_subjects) set.Subjects.reserve(room);
  ResponseBits SubjectResponses(item_count);
  // Once the data have ended, every record left reads as code 0 with no
  // item right: they are counted, not read.
  std::uint32_t read = 0;
  for (; read < subject_count && !tokens.DataEnded(); ++read) {
    const std::int32_t value = tokens.Next();
    SubjectResponses.BitsClearAll();
    tokens.ReadAnswers(SubjectResponses, 1, item_count);
    const std::uint32_t score = SubjectResponses.BitsCount();
    std::uint32_t pattern = 0;  // in the order first seen, 1-based; 0 when set aside
    if (score == 0) {
      ++set.AllWrongCount;
      AppendCode(value, set.AllWrongCodes);
    } else if (score == item_count) {
      ++set.AllRightCount;
      AppendCode(value, set.AllRightCodes);
    } else {
      pattern = patterns.Add(SubjectResponses, value) + 1;
    }
    if (keep_subjects) set.Subjects.push_back({value, score, pattern});
  }
  set.Notes.MissingRecords = subject_count - read;
  set.AllWrongCount += set.Notes.MissingRecords;
  set.ValidCount = subject_count - set.AllWrongCount - set.AllRightCount;
  set.Notes.ValuesRemain = !tokens.DataEnded();
  set.Notes.OtherAnswers = tokens.other_answers();
  set.Notes.FirstOtherAnswer = tokens.first_other_answer();
  std::vector<std::uint32_t> positions;
  set.PatternList = patterns.Finish(keep_subjects ? &positions : nullptr);
  for (SubjectRecord& subject : set.Subjects) {
    if (subject.Pattern != 0) subject.Pattern = positions[subject.Pattern - 1];
  }
  return set;
}

PatternSet ReadResponses(FileSystem& fs, const std::string& data_file_path,
                         std::uint32_t subject_count, std::uint32_t item_count,
                         bool keep_subjects) {
  const int fd = OpenForReading(fs, data_file_path, ErrorSite::kDataFileOpen);
  PatternSet set;
  try {
    TokenReader tokens(fs, fd);
    set = ReadRecords(tokens, subject_count, item_count, keep_subjects);
  } catch (...) {
    fs.Close(fd);
    throw;
  }
  if (fs.Close(fd) != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
  return set;
}

}  // namespace prox
