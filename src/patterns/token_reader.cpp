#include "patterns/token_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "base/integer.h"
#include "base/runtime_error.h"
#include "system/signals.h"

namespace prox {
namespace {

constexpr unsigned char kEndOfData = 0x1A;
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kWindow = 8 << 20;  // a multiple of the page size

}  // namespace

TokenReader::TokenReader(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {
  FileStatus status;
  // A regular file that tells no size (as those under /proc) is read as a
  // pipe is, to its end.
  if (fs.FStat(fd, &status) == 0 && status.Type == FileType::kRegular && status.Size > 0) {
    mapped_ = true;
    file_size_ = status.Size;
  } else {
    storage_.resize(kChunk);
  }
}

TokenReader::~TokenReader() { Unmap(); }

void TokenReader::Unmap() {
  if (window_ == nullptr) return;
  SetMappedWindow(nullptr, 0);
  fs_->Unmap(window_, window_size_);
  window_ = nullptr;
}

TokenReader::TokenReader(std::string_view bytes)
    : fd_(-1), begin_(bytes.data()), pos_(bytes.data()), end_(bytes.data() + bytes.size()) {}

bool TokenReader::Refill() {
  if (lines_ != nullptr) {
    lines_->Take(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)));
  }
  begin_ = end_;
  if (fs_ == nullptr) return false;
  if (mapped_) {
    Unmap();
    if (offset_ >= file_size_) return false;
    window_size_ = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, file_size_ - offset_));
    const char* at = nullptr;
    const int mapped = fs_->Map(fd_, offset_, window_size_, &at);
    if (mapped == -ENOMEM) RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
    if (mapped != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileRead);
    window_ = at;
    SetMappedWindow(at, window_size_);
    offset_ += window_size_;
    begin_ = pos_ = at;
    end_ = pos_ + window_size_;
    return true;
  }
  const long n = fs_->Read(fd_, storage_.data(), storage_.size());
  if (n < 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileRead);
  begin_ = pos_ = storage_.data();
  end_ = pos_ + n;
  return n > 0;
}

void TokenReader::TakeLinesToEnd() {
  if (lines_ == nullptr) return;
  try {
    pos_ = end_;
    while (!lines_->Done() && Refill()) pos_ = end_;
  } catch (const RuntimeError&) {
  }
  ended_ = true;
}

std::int32_t TokenReader::Convert(std::string_view token) const {
  if (token.size() == 1 && token[0] >= '0' && token[0] <= '9') return token[0] - '0';
  const auto value = ParseInteger(token, IntegerRange::kMagnitude31);
  if (!value) RaiseRuntimeError(kInvalidNumericFormat, ErrorSite::kDataFileToken);
  return *value;
}

std::int32_t TokenReader::NextToken() {
  if (ended_) return 0;
  for (;;) {  // separators
    if (pos_ == end_ && !Refill()) {
      ended_ = true;
      return 0;
    }
    const auto c = static_cast<unsigned char>(*pos_);
    if (c == kEndOfData) {
      ended_ = true;
      return 0;
    }
    if (!IsSeparator(*pos_)) break;
    ++pos_;
  }
  // The token, whole in the buffer as a rule; gathered across a refill.
  char gathered[kMaxConverted];
  std::size_t length = 0;
  for (;;) {
    const char* start = pos_;
    while (pos_ != end_ && static_cast<unsigned char>(*pos_) > 0x20) ++pos_;
    if (pos_ != end_ && length == 0) {
      const std::size_t run = static_cast<std::size_t>(pos_ - start);
      return Convert(std::string_view(start, run < kMaxConverted ? run : kMaxConverted));
    }
    for (const char* p = start; p != pos_ && length < kMaxConverted; ++p) gathered[length++] = *p;
    if (pos_ != end_ || !Refill()) break;
  }
  return Convert(std::string_view(gathered, length));
}

void TokenReader::ReadAnswers(BitSet& answers, std::size_t first, std::size_t last) {
  static_assert(std::endian::native == std::endian::little);
  // Eight bytes "d d d d " (each d a 0 or a 1, each followed by one blank)
  // are four answers: the low bit of bytes 0, 2, 4 and 6.
  // Blanks must match whole bytes, digits all but their low bit.
  constexpr std::uint64_t kMask = 0xFFFEFFFEFFFEFFFEu, kLayout = 0x2030203020302030u;
  std::size_t j = first;
  // Once the data have ended every answer left reads 0: nothing to set.
  while (j <= last && !ended_) {
    const char* p = pos_;
    while (j + 3 <= last && end_ - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if ((word & kMask) != kLayout) break;
      answers.SetFour(j, (word & 1) << 3 | (word >> 14 & 4) | (word >> 31 & 2) | (word >> 48 & 1));
      p += 8;
      j += 4;
    }
    pos_ = p;
    if (j > last) break;
    const std::int32_t value = Next();
    if (value != 0) {
      answers.BitsSet(j);
      if (value != 1 && other_answers_++ == 0) first_other_answer_ = value;
    }
    ++j;
  }
}

bool TokenReader::DataEnded() {
  while (!ended_) {
    if (pos_ == end_ && !Refill()) {
      ended_ = true;
    } else if (static_cast<unsigned char>(*pos_) == kEndOfData) {
      ended_ = true;
    } else if (IsSeparator(*pos_)) {
      ++pos_;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace prox
