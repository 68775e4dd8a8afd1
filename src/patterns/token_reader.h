// The data file as one stream of integer tokens.
//
// Tokens are separated by bytes 00h to 20h other than 1Ah; a token is a
// maximal run of bytes above 20h, of which only the first 32 are converted
// (the rest of the run is skipped). The byte 1Ah or the end of the file ends
// the data: the token that would begin there, and every later one, reads 0.
// A token is "+" or "-" at most, then decimal digits of magnitude at most
// 2147483647, or "$" and hexadecimal digits whose value fits in 32 bits,
// taken as two's complement.
#ifndef PROX_PATTERNS_TOKEN_READER_H_
#define PROX_PATTERNS_TOKEN_READER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bit_set.h"
#include "patterns/record_lines.h"
#include "system/file_system.h"

namespace prox {

class TokenReader {
 public:
  // Reads from fd of fs, both borrowed (fd is not closed).
  TokenReader(FileSystem& fs, int fd);
  // Reads from bytes held in memory; `bytes` must outlive the reader.
  explicit TokenReader(std::string_view bytes);
  ~TokenReader();
  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // The next token's value, 0 once the data have ended. Raises run-time error
  // 106 for a token that is not a number, 100 when the file cannot be read
  // and 203 when there is no memory to map it.
  std::int32_t Next() {
    // Most tokens are one digit between separators, all within the buffer.
    const char* p = pos_;
    while (end_ - p > 1 && IsSeparator(*p)) ++p;
    if (end_ - p > 1 && static_cast<unsigned char>(*p - '0') <= 9 && IsSeparator(p[1])) {
      pos_ = p + 2;
      return *p - '0';
    }
    pos_ = p;
    return NextToken();
  }

  // Reads the tokens of answers first..last in turn, setting bit j of
  // `answers` when the value of answer j is not 0. The same as calling
  // Next() for each, only faster on the usual "0 1 1 0 ..." layout.
  // Answers other than 0 and 1 are counted, and the first of them kept.
  void ReadAnswers(BitSet& answers, std::size_t first, std::size_t last);

  // Whether the data have ended: only separators are left before the end
  // of the file or the byte 1Ah. Looks at the bytes without converting a
  // token, so a bad token after this point raises nothing.
  bool DataEnded();

  // The bytes of data not yet looked at, when that is known beforehand (a
  // regular file, bytes in memory); 0 when it is not (a pipe).
  std::uint64_t known_bytes_left() const {
    const auto buffered = static_cast<std::uint64_t>(end_ - pos_);
    if (fs_ == nullptr) return buffered;
    return mapped_ ? file_size_ - offset_ + buffered : 0;
  }

  // From now on, every byte the reader goes through is also handed to
  // `lines` (borrowed; nullptr: to none), in file order, a buffer at a time.
  // REQUIRES: the reader stands at the file's start, or lines is nullptr.
  void WatchLines(LineCheck* lines) { lines_ = lines; }

  // Hands the lines check the bytes left, up to where it is done or the
  // file ends. Ends the reading: no token is read after it. A file that
  // cannot be read on leaves the check where it stands.
  void TakeLinesToEnd();

  // The bytes gone through, for a reader over bytes held in memory.
  std::size_t consumed(std::string_view bytes) const {
    return static_cast<std::size_t>(pos_ - bytes.data());
  }

  std::uint64_t other_answers() const { return other_answers_; }
  std::int32_t first_other_answer() const { return first_other_answer_; }

 private:
  static constexpr std::size_t kMaxConverted = 32;

  // Bytes 00h to 20h other than 1Ah.
  static bool IsSeparator(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 && b != 0x1A;
  }

  std::int32_t NextToken();

  // Makes at least one more byte available; false at the end of the file.
  // The bytes of the buffer left behind go to the lines check, if any.
  bool Refill();
  std::int32_t Convert(std::string_view token) const;

  // Drops the window mapped now, if any.
  void Unmap();

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  std::vector<char> storage_;
  // A regular file is read through a window mapped from it, which spares
  // the copy that read() makes; other files (pipes) through storage_. A
  // file that shrinks under the window ends the run with error 100 (see
  // system/signals.h).
  bool mapped_ = false;
  const char* window_ = nullptr;
  std::size_t window_size_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t file_size_ = 0;
  const char* begin_ = nullptr;  // of the buffer in hand
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  LineCheck* lines_ = nullptr;
  bool ended_ = false;  // 1Ah or the end of the file was reached
  std::uint64_t other_answers_ = 0;
  std::int32_t first_other_answer_ = 0;
};

}  // namespace prox

#endif  // PROX_PATTERNS_TOKEN_READER_H_
