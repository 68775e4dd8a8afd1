#include "patterns/read_responses.h"

#include "base/runtime_error.h"
#include "base/text.h"
#include "patterns/token_reader.h"
#include "system/host_files.h"

namespace prox {

PatternSet ReadRecords(TokenReader& tokens, std::uint32_t subject_count, std::uint32_t item_count,
                       bool keep_subjects) {
  PatternSet set;
  set.SubjectCount = subject_count;
  set.ItemCount = item_count;
  set.ValidCount = subject_count;
  PatternListBuilder patterns(subject_count, item_count);
  ResponseBits SubjectResponses(item_count);
  if (keep_subjects) set.Subjects.resize(subject_count);
  for (std::uint32_t i = 1; i <= subject_count; ++i) {
    const bool missing = tokens.DataEnded();
    if (missing) ++set.Notes.MissingRecords;
    const std::int32_t value = tokens.Next();
    const std::string code = NumToStr(value);
    SubjectResponses.BitsClearAll();
    tokens.ReadAnswers(SubjectResponses, 1, item_count);
    const std::uint32_t score = SubjectResponses.BitsCount();
    std::uint32_t pattern = 0;  // in the order first seen, 1-based; 0 when set aside
    if (score == 0 || score == item_count) {
      --set.ValidCount;
      (score == 0 ? set.AllWrongCodes : set.AllRightCodes) += " " + code;
    } else {
      pattern = patterns.Add(SubjectResponses, value) + 1;
    }
    if (keep_subjects) set.Subjects[i - 1] = {value, score, pattern, missing};
  }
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
