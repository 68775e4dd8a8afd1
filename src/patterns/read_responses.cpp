#include "patterns/read_responses.h"

#include <cerrno>
#include <exception>
#include <vector>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "base/text.h"
#include "patterns/token_reader.h"
#include "system/host_files.h"
#include "system/signals.h"

namespace prox {
namespace {

// What reading the records [First, Last) (0-based) gives.
struct Stretch {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;
  PatternListBuilder Patterns;  // the numbers first seen are this stretch's
  std::string AllWrongCodes;
  std::string AllRightCodes;
  std::uint32_t SetAside = 0;
  std::uint32_t MissingRecords = 0;
  std::uint64_t OtherAnswers = 0;
  std::int32_t FirstOtherAnswer = 0;
  bool ValuesRemain = false;  // a token follows the stretch's last record
  std::exception_ptr Error;
};

// Reads the stretch's records from tokens, which stand at its first
// record's code. With `subjects`, writes their entries, each with its
// pattern's number first seen in the stretch (1-based; 0 when set aside).
void ReadStretch(TokenReader& tokens, std::uint32_t item_count,
                 std::vector<SubjectRecord>* subjects, Stretch& stretch) {
  stretch.Patterns = PatternListBuilder(stretch.Last - stretch.First);
  ResponseBits SubjectResponses(item_count);
  for (std::uint32_t i = stretch.First; i < stretch.Last; ++i) {
    const bool missing = tokens.DataEnded();
    if (missing) ++stretch.MissingRecords;
    const std::int32_t value = tokens.Next();
    const std::string code = NumToStr(value);
    SubjectResponses.BitsClearAll();
    tokens.ReadAnswers(SubjectResponses, 1, item_count);
    const std::uint32_t score = SubjectResponses.BitsCount();
    std::uint32_t pattern = 0;
    if (score == 0 || score == item_count) {
      ++stretch.SetAside;
      (score == 0 ? stretch.AllWrongCodes : stretch.AllRightCodes) += " " + code;
    } else {
      pattern = stretch.Patterns.Add(SubjectResponses, code) + 1;
    }
    if (subjects != nullptr) (*subjects)[i] = {value, score, pattern, missing};
  }
  stretch.ValuesRemain = !tokens.DataEnded();
  stretch.OtherAnswers = tokens.other_answers();
  stretch.FirstOtherAnswer = tokens.first_other_answer();
}

// The set the stretches make, which cover the records in file order.
PatternSet Assemble(std::vector<Stretch>& stretches, std::uint32_t subject_count,
                    std::uint32_t item_count, std::vector<SubjectRecord> subjects) {
  PatternSet set;
  set.SubjectCount = subject_count;
  set.ItemCount = item_count;
  set.ValidCount = subject_count;
  for (Stretch& stretch : stretches) {
    set.ValidCount -= stretch.SetAside;
    set.AllWrongCodes += stretch.AllWrongCodes;
    set.AllRightCodes += stretch.AllRightCodes;
    set.Notes.MissingRecords += stretch.MissingRecords;
    if (set.Notes.OtherAnswers == 0) set.Notes.FirstOtherAnswer = stretch.FirstOtherAnswer;
    set.Notes.OtherAnswers += stretch.OtherAnswers;
  }
  set.Notes.ValuesRemain = stretches.back().ValuesRemain;
  // The patterns of all stretches in one builder, with the number there of
  // every stretch's pattern (not needed for a single stretch).
  PatternListBuilder patterns(0);
  std::vector<std::vector<std::uint32_t>> numbers(stretches.size());
  if (stretches.size() == 1) {
    patterns = std::move(stretches[0].Patterns);
  } else {
    std::size_t total = 0;
    for (const Stretch& stretch : stretches) total += stretch.Patterns.size();
    patterns = PatternListBuilder(total);
    for (std::size_t p = 0; p < stretches.size(); ++p) {
      numbers[p] = patterns.Merge(std::move(stretches[p].Patterns));
    }
  }
  const bool keep_subjects = !subjects.empty();
  std::vector<std::uint32_t> positions;
  set.PatternList = patterns.Finish(keep_subjects ? &positions : nullptr);
  if (!keep_subjects) return set;
  for (std::size_t p = 0; p < stretches.size(); ++p) {
    for (std::uint32_t i = stretches[p].First; i < stretches[p].Last; ++i) {
      std::uint32_t& pattern = subjects[i].Pattern;
      if (pattern == 0) continue;
      pattern = positions[stretches.size() == 1 ? pattern - 1 : numbers[p][pattern - 1]];
    }
  }
  set.Subjects = std::move(subjects);
  return set;
}

// The data file mapped whole, with the mapping announced for the bus-error
// handler (system/signals.h) while it lasts.
class WholeFileMap {
 public:
  // ok() is false when there is no room to map it; raises 100 when the
  // file cannot be mapped for another reason.
  WholeFileMap(FileSystem& fs, int fd, std::size_t size) : fs_(fs), size_(size) {
    const int mapped = fs.Map(fd, 0, size, &at_);
    if (mapped == -ENOMEM) {
      at_ = nullptr;
      return;
    }
    if (mapped != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileRead);
    SetMappedWindow(at_, size_);
  }
  ~WholeFileMap() {
    if (at_ == nullptr) return;
    SetMappedWindow(nullptr, 0);
    fs_.Unmap(at_, size_);
  }
  WholeFileMap(const WholeFileMap&) = delete;
  WholeFileMap& operator=(const WholeFileMap&) = delete;

  bool ok() const { return at_ != nullptr; }
  std::string_view bytes() const { return {at_, size_}; }

 private:
  FileSystem& fs_;
  const char* at_ = nullptr;
  std::size_t size_;
};

PatternSet ReadOpenFile(FileSystem& fs, int fd, std::uint32_t subject_count,
                        std::uint32_t item_count, bool keep_subjects) {
  FileStatus status;
  if (fs.FStat(fd, &status) == 0 && status.type == FileType::kRegular && status.size > 0) {
    const std::size_t parts = ParallelShares(subject_count, status.size);
    if (parts > 1) {
      // A file too large to map whole is read through windows instead.
      const WholeFileMap file(fs, fd, static_cast<std::size_t>(status.size));
      if (file.ok()) {
        return ReadRecordsInParallel(file.bytes(), subject_count, item_count, keep_subjects,
                                     ReadingPlan{.parts = parts});
      }
    }
  }
  TokenReader tokens(fs, fd);
  return ReadRecords(tokens, subject_count, item_count, keep_subjects);
}

}  // namespace

PatternSet ReadRecords(TokenReader& tokens, std::uint32_t subject_count, std::uint32_t item_count,
                       bool keep_subjects) {
  std::vector<Stretch> stretches(1);
  stretches[0].Last = subject_count;
  std::vector<SubjectRecord> subjects(keep_subjects ? subject_count : 0);
  ReadStretch(tokens, item_count, keep_subjects ? &subjects : nullptr, stretches[0]);
  return Assemble(stretches, subject_count, item_count, std::move(subjects));
}

PatternSet ReadRecordsInParallel(std::string_view bytes, std::uint32_t subject_count,
                                 std::uint32_t item_count, bool keep_subjects,
                                 const ReadingPlan& plan) {
  const TokenIndex index(bytes, plan.chunk_size);
  const std::uint64_t per_record = std::uint64_t{item_count} + 1;
  // The records that begin before the data end; the last part also reads
  // the missing ones after them.
  const std::uint64_t with_data =
      std::min<std::uint64_t>(subject_count, (index.token_count() + per_record - 1) / per_record);
  const std::size_t parts = plan.parts;
  std::vector<Stretch> stretches(parts);
  for (std::size_t p = 0; p < parts; ++p) {
    stretches[p].First = static_cast<std::uint32_t>(p * with_data / parts);
    stretches[p].Last = static_cast<std::uint32_t>((p + 1) * with_data / parts);
  }
  stretches.back().Last = subject_count;
  const std::string_view data = bytes.substr(0, index.data_end());
  std::vector<SubjectRecord> subjects(keep_subjects ? subject_count : 0);
  // One part to a range, each on a thread of its own when there are threads.
  ParallelFor(parts, parts * kWorkPerThread, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      Stretch& stretch = stretches[p];
      try {
        TokenReader tokens(data.substr(index.Offset(stretch.First * per_record)));
        ReadStretch(tokens, item_count, keep_subjects ? &subjects : nullptr, stretch);
      } catch (...) {
        stretch.Error = std::current_exception();
      }
    }
  });
  for (const Stretch& stretch : stretches) {
    if (stretch.Error) std::rethrow_exception(stretch.Error);
  }
  return Assemble(stretches, subject_count, item_count, std::move(subjects));
}

PatternSet ReadResponses(FileSystem& fs, const std::string& data_file_path,
                         std::uint32_t subject_count, std::uint32_t item_count,
                         bool keep_subjects) {
  const int fd = OpenForReading(fs, data_file_path, ErrorSite::kDataFileOpen);
  PatternSet set;
  try {
    set = ReadOpenFile(fs, fd, subject_count, item_count, keep_subjects);
  } catch (...) {
    fs.Close(fd);
    throw;
  }
  if (fs.Close(fd) != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
  return set;
}

}  // namespace prox
