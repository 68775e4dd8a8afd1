#include "patterns/read_responses.h"

#include "base/runtime_error.h"
#include "base/text.h"
#include "patterns/token_reader.h"
#include "system/host_files.h"

namespace prox {

PatternSet ReadRecords(TokenReader& tokens, std::uint32_t subject_count, std::uint32_t item_count) {
  PatternSet set;
  set.SubjectCount = subject_count;
  set.ItemCount = item_count;
  set.ValidCount = subject_count;
  PatternListBuilder patterns(subject_count);
  ResponseBits SubjectResponses(item_count);
  for (std::uint32_t i = 1; i <= subject_count; ++i) {
    const std::string code = NumToStr(tokens.Next());
    SubjectResponses.BitsClearAll();
    tokens.ReadAnswers(SubjectResponses, 1, item_count);
    const std::uint32_t score = SubjectResponses.BitsCount();
    if (score == 0 || score == item_count) {
      --set.ValidCount;
      (score == 0 ? set.AllWrongCodes : set.AllRightCodes) += " " + code;
      continue;
    }
    patterns.Add(SubjectResponses, code);
  }
  set.PatternList = patterns.Finish();
  return set;
}

PatternSet ReadResponses(FileSystem& fs, const std::string& data_file_path,
                         std::uint32_t subject_count, std::uint32_t item_count) {
  const int fd = OpenForReading(fs, data_file_path, ErrorSite::kDataFileOpen);
  PatternSet set;
  try {
    TokenReader tokens(fs, fd);
    set = ReadRecords(tokens, subject_count, item_count);
  } catch (...) {
    fs.Close(fd);
    throw;
  }
  if (fs.Close(fd) != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
  return set;
}

}  // namespace prox
