#include "patterns/read_responses.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "base/parallel.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
#include "base/text.h"
#include "patterns/token_reader.h"
#include "system/host_files.h"
#include "system/signals.h"

namespace prox {
namespace {

constexpr std::size_t kPartsPerThread = 4;

// What reading the records [First, Last) (0-based) gives.
struct Stretch {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;
  PatternListBuilder Patterns;  // the numbers first seen are this stretch's
  std::string AllWrongCodes;
  std::string AllRightCodes;
  std::uint32_t AllWrongCount = 0;  // of the records read
  std::uint32_t AllRightCount = 0;
  std::uint32_t MissingRecords = 0;  // the stretch's records after the data's end
  std::uint64_t OtherAnswers = 0;
  std::int32_t FirstOtherAnswer = 0;
  bool ValuesRemain = false;  // a token follows the stretch's last record
  std::exception_ptr Error;
  // With the line check, the stretch's bytes [LinesFrom, LinesTo) of its
  // piece, up to the next stretch's, and their tally.
  std::size_t LinesFrom = 0;
  std::size_t LinesTo = 0;
  LineTally Lines;
};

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

// Reads the stretch's records from tokens, which stand at its first
// record's code. With `subjects`, writes their entries, each with its
// pattern's number first seen in the stretch (1-based; 0 when set aside),
// growing the list when it is too short for them. Once the data have ended,
// every record left reads as code 0 with no item right: they are counted,
// not read.
void ReadStretch(TokenReader& tokens, std::uint32_t item_count,
                 std::vector<SubjectRecord>* subjects, Stretch& stretch) {
  // Room for the records there can be, which is not the count typed when
  // that goes beyond the data.
  const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
      stretch.Last - stretch.First, RecordsThatFit(tokens.known_bytes_left(), item_count)));
  stretch.Patterns = PatternListBuilder(room, item_count);
  ResponseBits SubjectResponses(item_count);
  std::uint32_t i = stretch.First;
  for (; i < stretch.Last && !tokens.DataEnded(); ++i) {
    const std::int32_t value = tokens.Next();
    SubjectResponses.BitsClearAll();
    tokens.ReadAnswers(SubjectResponses, 1, item_count);
    const std::uint32_t score = SubjectResponses.BitsCount();
    std::uint32_t pattern = 0;
    if (score == 0) {
      ++stretch.AllWrongCount;
      AppendCode(value, stretch.AllWrongCodes);
    } else if (score == item_count) {
      ++stretch.AllRightCount;
      AppendCode(value, stretch.AllRightCodes);
    } else {
      pattern = stretch.Patterns.Add(SubjectResponses, value) + 1;
    }
    if (subjects != nullptr) {
      if (subjects->size() <= i) subjects->resize(i + 1);
      (*subjects)[i] = {value, score, pattern};
    }
  }
  stretch.MissingRecords = stretch.Last - i;
  stretch.ValuesRemain = !tokens.DataEnded();
  stretch.OtherAnswers = tokens.other_answers();
  stretch.FirstOtherAnswer = tokens.first_other_answer();
}

// Sorts the table's subjects [First, Last) as ReadStretch sorts records.
void TableStretch(const ResponseTable& table, std::vector<SubjectRecord>* subjects,
                  Stretch& stretch) {
  const std::uint32_t item_count = table.ItemCount;
  stretch.Patterns = PatternListBuilder(stretch.Last - stretch.First, item_count);
  ResponseBits bits(item_count);
  for (std::uint32_t i = stretch.First; i < stretch.Last; ++i) {
    const std::int32_t code = ListingCode(table, i);
    bits.BitsClearAll();
    const std::uint8_t* answers = table.Answers.data() + std::size_t{i} * item_count;
    std::uint32_t j = 0;
    if (table.MaxAnswer <= 1) {
      // Four answers of 0 or 1 at a time: the multiplication gathers the low
      // bits of the four bytes (little-endian) into the top four bits, the
      // first answer highest, as SetFour takes them.
      for (; j + 4 <= item_count; j += 4) {
        std::uint32_t four;
        std::memcpy(&four, answers + j, 4);
        if (four != 0) bits.SetFour(j + 1, (four * 0x8040'2010U) >> 28);
      }
    }
    for (; j < item_count; ++j) {
      if (answers[j] != 0) bits.BitsSet(j + 1);
    }
    const std::uint32_t score = bits.BitsCount();
    std::uint32_t pattern = 0;
    if (score == 0) {
      ++stretch.AllWrongCount;
      AppendCode(code, stretch.AllWrongCodes);
    } else if (score == item_count) {
      ++stretch.AllRightCount;
      AppendCode(code, stretch.AllRightCodes);
    } else {
      pattern = stretch.Patterns.Add(bits, code) + 1;
    }
    if (subjects != nullptr) (*subjects)[i] = {code, score, pattern};
  }
  stretch.Patterns.DropIndex();
}

// The set the stretches make, which cover the records in file order.
PatternSet Assemble(Workers& workers, std::vector<Stretch>& stretches, std::uint32_t subject_count,
                    std::uint32_t item_count, std::vector<SubjectRecord> subjects,
                    std::optional<LineCheck>& lines) {
  PatternSet set;
  if (lines) set.Notes.Lines = lines->Finish();
  set.SubjectCount = subject_count;
  set.ItemCount = item_count;
  for (Stretch& stretch : stretches) {
    set.AllWrongCount += stretch.AllWrongCount + stretch.MissingRecords;
    set.AllRightCount += stretch.AllRightCount;
    set.AllWrongCodes += stretch.AllWrongCodes;
    set.AllRightCodes += stretch.AllRightCodes;
    set.Notes.MissingRecords += stretch.MissingRecords;
    if (set.Notes.OtherAnswers == 0) set.Notes.FirstOtherAnswer = stretch.FirstOtherAnswer;
    set.Notes.OtherAnswers += stretch.OtherAnswers;
  }
  set.ValidCount = subject_count - set.AllWrongCount - set.AllRightCount;
  set.Notes.ValuesRemain = stretches.back().ValuesRemain;
  // The patterns of all stretches in one builder; a stretch's pattern
  // numbers there begin at first_numbers of the stretch.
  PatternListBuilder patterns;
  std::vector<std::uint32_t> first_numbers;  // of each stretch's patterns
  if (stretches.size() == 1) {
    patterns = std::move(stretches[0].Patterns);
  } else {
    std::vector<PatternListBuilder> parts;
    parts.reserve(stretches.size());
    for (Stretch& stretch : stretches) parts.push_back(std::move(stretch.Patterns));
    patterns = PatternListBuilder::Concatenate(workers, parts, &first_numbers);
  }
  const bool keep_subjects = !subjects.empty();
  std::vector<std::uint32_t> positions;
  set.PatternList = patterns.Finish(workers, keep_subjects ? &positions : nullptr);
  if (!keep_subjects) return set;
  for (std::size_t p = 0; p < stretches.size(); ++p) {
    // The records read: missing ones have no entry.
    const std::uint32_t read = stretches[p].Last - stretches[p].MissingRecords;
    for (std::uint32_t i = stretches[p].First; i < read; ++i) {
      std::uint32_t& pattern = subjects[i].Pattern;
      if (pattern == 0) continue;
      pattern = positions[(stretches.size() == 1 ? 0 : first_numbers[p]) + pattern - 1];
    }
  }
  set.Subjects = std::move(subjects);
  return set;
}

// Where the reading of a file in pieces stands: the stretches read so far
// and the subjects' entries (when kept), one for every record read.
struct Progress {
  std::uint32_t NextRecord = 0;
  std::vector<Stretch> Stretches;
  bool KeepSubjects = false;
  std::vector<SubjectRecord> Subjects;
  std::optional<LineCheck> Lines;
};

// A piece of the data: bytes whose first token is the code of record
// progress.NextRecord (or, for the first piece, the bytes from the file's
// start), and whether the file ends with them.
struct Piece {
  std::string_view Bytes;
  bool AtFileEnd = false;
};

// Reads the records of the piece. When the data end in it (1Ah, or the end
// of the file), every record left, the missing ones included. Otherwise the
// records whose tokens are followed by one more token inside it, so that a
// token cut at the piece's end is never converted and whether a value
// follows the last record is known; *next then receives the offset of the
// next record's code. Returns false when the piece holds no such record (a
// larger one is needed). Each part's error is kept in its stretch.
bool ReadPiece(Workers& workers, const Piece& piece, std::uint32_t subject_count,
               std::uint32_t item_count, const ReadingPlan& plan, Progress& progress,
               std::size_t* next) {
  const TokenIndex index(workers, piece.Bytes, plan.ChunkSize);
  const bool ended = piece.AtFileEnd || index.data_end() < piece.Bytes.size();
  const std::uint64_t per_record = std::uint64_t{item_count} + 1;
  const std::uint64_t tokens = index.token_count();
  const std::uint64_t left = subject_count - progress.NextRecord;
  std::uint64_t records = left, with_data = 0;
  if (ended) {
    with_data = std::min(left, (tokens + per_record - 1) / per_record);
  } else {
    // Whole records followed by one more token, which may be cut at the
    // piece's end but is only looked at, never converted.
    records = tokens == 0 ? 0 : std::min(left, (tokens - 1) / per_record);
    if (records == 0 && (left > 0 || tokens == 0)) return false;
    with_data = records;
    *next = index.Offset(records * per_record);
  }
  // Four parts for each thread the work is worth, taken by the threads as
  // they come free.
  const std::size_t shares = workers.Shares(with_data, piece.Bytes.size());
  const std::size_t parts = plan.Parts != 0 ? plan.Parts
                            : shares == 1
                                ? 1
                                : std::min<std::uint64_t>(kPartsPerThread * shares, with_data);
  const std::uint32_t first = progress.NextRecord;
  const std::size_t base = progress.Stretches.size();
  progress.Stretches.resize(base + parts);
  for (std::size_t p = 0; p < parts; ++p) {
    Stretch& stretch = progress.Stretches[base + p];
    stretch.First = static_cast<std::uint32_t>(first + p * with_data / parts);
    stretch.Last = static_cast<std::uint32_t>(first + (p + 1) * with_data / parts);
  }
  progress.Stretches.back().Last = static_cast<std::uint32_t>(first + records);
  progress.NextRecord = progress.Stretches.back().Last;
  const std::string_view data = piece.Bytes.substr(0, index.data_end());
  // Entries for the records with data, so that the parts write only their own.
  if (progress.KeepSubjects) progress.Subjects.resize(first + with_data);
  std::vector<SubjectRecord>* subjects = progress.KeepSubjects ? &progress.Subjects : nullptr;
  const bool check_lines = progress.Lines.has_value();
  workers.ForEach(parts, parts * kWorkPerThread, [&](std::size_t p) {
    Stretch& stretch = progress.Stretches[base + p];
    try {
      const std::size_t from = index.Offset((stretch.First - first) * per_record);
      const std::string_view bytes = data.substr(from);
      TokenReader tokens(bytes);
      ReadStretch(tokens, item_count, subjects, stretch);
      // Freed here, on the threads that read, rather than all at once when
      // the parts are put together.
      stretch.Patterns.DropIndex();
      // The reader stands at the next stretch's first code, or at the data's
      // end; the first stretch of the file takes the bytes before its code.
      if (check_lines) {
        stretch.LinesFrom = p == 0 ? 0 : from;
        stretch.LinesTo = from + tokens.consumed(bytes);
        stretch.Lines = TallyLines(
            data.substr(stretch.LinesFrom, stretch.LinesTo - stretch.LinesFrom), item_count);
      }
    } catch (...) {
      stretch.Error = std::current_exception();
    }
  });
  if (check_lines) {
    for (std::size_t p = base; p < progress.Stretches.size(); ++p) {
      const Stretch& stretch = progress.Stretches[p];
      if (stretch.Error) break;
      progress.Lines->Take(data.substr(stretch.LinesFrom, stretch.LinesTo - stretch.LinesFrom),
                           stretch.Lines);
    }
    // The data end in the piece: no line comes after them.
    if (ended) progress.Lines->Finish();
  }
  return true;
}

// Hands the line check the bytes from `at` on, a piece at a time, until it
// is done or the file ends (a piece ending the data at 1Ah ends it).
// A piece that cannot be shown leaves the check where it stands.
void TakeLinesAfter(std::uint64_t at, std::uint64_t size, const ReadingPlan& plan,
                    const std::function<std::string_view(std::uint64_t, std::size_t)>& show,
                    LineCheck& lines) {
  try {
    while (!lines.Done() && at < size) {
      const std::uint64_t from = at / plan.Alignment * plan.Alignment;
      const auto count = static_cast<std::size_t>(
          std::min<std::uint64_t>(at - from + plan.PieceSize, size - from));
      lines.Take(show(from, count).substr(static_cast<std::size_t>(at - from)));
      at = from + count;
    }
  } catch (const RuntimeError&) {
  }
}

// Reads the records of a file of `size` bytes piece by piece, in order:
// show(offset, length) makes bytes [offset, offset + length) available until
// the next call. A piece begins at a multiple of plan.alignment and runs
// plan.piece_size bytes past the next record's code, more when no record is
// whole in it.
PatternSet ReadInPieces(Workers& workers, std::uint64_t size, std::uint32_t subject_count,
                        std::uint32_t item_count, const ReadingWants& wants,
                        const ReadingPlan& plan,
                        const std::function<std::string_view(std::uint64_t, std::size_t)>& show) {
  Progress progress;
  progress.KeepSubjects = wants.Subjects;
  if (wants.RecordLines) progress.Lines.emplace(subject_count, item_count);
  std::uint64_t at = 0;  // where the next record's code stands
  std::size_t length = plan.PieceSize;
  for (;;) {
    const std::uint64_t from = at / plan.Alignment * plan.Alignment;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(at - from + length, size - from));
    const Piece piece{show(from, count).substr(static_cast<std::size_t>(at - from)),
                      from + count == size};
    std::size_t next = 0;
    if (!ReadPiece(workers, piece, subject_count, item_count, plan, progress, &next)) {
      length *= 2;
      continue;
    }
    for (const Stretch& stretch : progress.Stretches) {
      if (stretch.Error) std::rethrow_exception(stretch.Error);
    }
    at += next;
    if (wants.Meter != nullptr) wants.Meter->Report(ProgressStage::kReading, at, size);
    if (progress.NextRecord == subject_count) break;
    length = plan.PieceSize;
  }
  if (progress.Lines) TakeLinesAfter(at, size, plan, show, *progress.Lines);
  return Assemble(workers, progress.Stretches, subject_count, item_count,
                  std::move(progress.Subjects), progress.Lines);
}

// One piece of the data file mapped at a time, announced for the bus-error
// handler (system/signals.h) while it lasts.
class PieceMap {
 public:
  PieceMap(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~PieceMap() { Drop(); }
  PieceMap(const PieceMap&) = delete;
  PieceMap& operator=(const PieceMap&) = delete;

  // Raises 203 when there is no room to map it, 100 when it cannot be mapped.
  std::string_view Show(std::uint64_t offset, std::size_t size) {
    Drop();
    const int mapped = fs_.Map(fd_, offset, size, &at_);
    if (mapped == -ENOMEM) RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
    if (mapped != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileRead);
    size_ = size;
    SetMappedWindow(at_, size_);
    return {at_, size_};
  }

 private:
  void Drop() {
    if (size_ == 0) return;
    SetMappedWindow(nullptr, 0);
    fs_.Unmap(at_, size_);
    size_ = 0;
  }

  FileSystem& fs_;
  int fd_;
  const char* at_ = nullptr;
  std::size_t size_ = 0;
};

PatternSet ReadOpenFile(FileSystem& fs, Workers& workers, int fd, std::uint32_t subject_count,
                        std::uint32_t item_count, const ReadingWants& wants,
                        const ReadingPlan& plan) {
  FileStatus status;
  if (fs.FStat(fd, &status) == 0 && status.Type == FileType::kRegular && status.Size > 0 &&
      workers.Shares(subject_count, status.Size) > 1) {
    PieceMap map(fs, fd);
    return ReadInPieces(
        workers, status.Size, subject_count, item_count, wants, plan,
        [&](std::uint64_t offset, std::size_t size) { return map.Show(offset, size); });
  }
  TokenReader tokens(fs, fd);
  return ReadRecords(workers, tokens, subject_count, item_count, wants);
}

}  // namespace

PatternSet ReadRecords(Workers& workers, TokenReader& tokens, std::uint32_t subject_count,
                       std::uint32_t item_count, const ReadingWants& wants) {
  std::vector<Stretch> stretches(1);
  stretches[0].Last = subject_count;
  std::optional<LineCheck> lines;
  if (wants.RecordLines) {
    lines.emplace(subject_count, item_count);
    tokens.WatchLines(&*lines);
  }
  std::vector<SubjectRecord> subjects;
  if (wants.Subjects) {
    subjects.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
        subject_count, RecordsThatFit(tokens.known_bytes_left(), item_count))));
  }
  ReadStretch(tokens, item_count, wants.Subjects ? &subjects : nullptr, stretches[0]);
  if (lines) {
    tokens.TakeLinesToEnd();
    tokens.WatchLines(nullptr);
  }
  return Assemble(workers, stretches, subject_count, item_count, std::move(subjects), lines);
}

PatternSet ReadRecordsInParallel(Workers& workers, std::string_view bytes,
                                 std::uint32_t subject_count, std::uint32_t item_count,
                                 const ReadingWants& wants, const ReadingPlan& plan) {
  return ReadInPieces(workers, bytes.size(), subject_count, item_count, wants, plan,
                      [&](std::uint64_t offset, std::size_t size) {
                        return bytes.substr(static_cast<std::size_t>(offset), size);
                      });
}

PatternSet PatternsOfTable(Workers& workers, const ResponseTable& table,
                           const ReadingWants& wants) {
  const std::uint32_t count = table.SubjectCount;
  const std::size_t work = std::size_t{count} * table.ItemCount;
  const std::size_t shares = workers.Shares(count, work);
  const std::size_t parts =
      shares <= 1 ? 1 : std::min<std::size_t>(kPartsPerThread * shares, count);
  std::vector<Stretch> stretches(parts);
  for (std::size_t p = 0; p < parts; ++p) {
    stretches[p].First = static_cast<std::uint32_t>(p * count / parts);
    stretches[p].Last = static_cast<std::uint32_t>((p + 1) * count / parts);
  }
  std::vector<SubjectRecord> subjects(wants.Subjects ? count : 0);
  workers.ForEach(parts, work, [&](std::size_t p) {
    TableStretch(table, wants.Subjects ? &subjects : nullptr, stretches[p]);
  });
  std::optional<LineCheck> lines;
  return Assemble(workers, stretches, count, table.ItemCount, std::move(subjects), lines);
}

PatternSet ReadResponses(FileSystem& fs, Workers& workers, const std::string& data_file_path,
                         std::uint32_t subject_count, std::uint32_t item_count,
                         const ReadingWants& wants, const ReadingPlan& plan) {
  const int fd = OpenForReading(fs, data_file_path, ErrorSite::kDataFileOpen);
  PatternSet set;
  try {
    set = ReadOpenFile(fs, workers, fd, subject_count, item_count, wants, plan);
  } catch (...) {
    fs.Close(fd);
    throw;
  }
  if (fs.Close(fd) != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
  return set;
}

}  // namespace prox
