#include "patterns/token_reader.h"

#include <cerrno>
#include <unistd.h>

#include "toolkit/integer.h"
#include "toolkit/runtime_error.h"

namespace prox {
namespace {

constexpr unsigned char kEndOfData = 0x1A;
constexpr std::size_t kChunk = 1 << 20;

}  // namespace

TokenReader::TokenReader(int fd) : fd_(fd), storage_(kChunk) {}

TokenReader::TokenReader(std::string_view bytes)
    : fd_(-1), pos_(bytes.data()), end_(bytes.data() + bytes.size()) {}

bool TokenReader::Refill() {
  if (fd_ < 0) return false;
  for (;;) {
    const ssize_t n = ::read(fd_, storage_.data(), storage_.size());
    if (n > 0) {
      pos_ = storage_.data();
      end_ = pos_ + n;
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileRead);
  }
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

}  // namespace prox
