#include "patterns/bad_token.h"

#include <fcntl.h>

#include <vector>

#include "base/integer.h"

namespace prox {
namespace {

constexpr std::size_t kMaxConverted = 32;
constexpr unsigned char kEndOfData = 0x1A;

bool Converts(const std::string& token) {
  return ParseInteger(token, IntegerRange::kMagnitude31).has_value();
}

}  // namespace

std::optional<BadToken> FindBadToken(FileSystem& fs, const std::string& path,
                                     std::uint32_t item_count) {
  // Only a regular file can be read again; a FIFO opened without waiting
  // for a writer is seen to be one and left alone.
  const int fd = fs.Open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  FileStatus status;
  if (fs.FStat(fd, &status) != 0 || status.Type != FileType::kRegular) {
    fs.Close(fd);
    return std::nullopt;
  }
  std::vector<char> buffer(1 << 16);
  std::uint64_t line = 1, index = 0, token_line = 1;
  std::string token;
  bool in_token = false;
  std::optional<BadToken> found;
  // Ends the token in progress; true when it is the one sought.
  auto end_token = [&]() {
    in_token = false;
    if (!Converts(token)) {
      const std::uint64_t per_record = std::uint64_t{item_count} + 1;
      found = BadToken{token, index / per_record + 1, index % per_record, token_line};
      return true;
    }
    ++index;
    token.clear();
    return false;
  };
  for (;;) {
    const long n = fs.Read(fd, buffer.data(), buffer.size());
    if (n <= 0) {
      if (in_token) end_token();
      break;
    }
    bool stop = false;
    for (long k = 0; k < n && !stop; ++k) {
      const auto c = static_cast<unsigned char>(buffer[static_cast<std::size_t>(k)]);
      if (c == kEndOfData) {
        if (in_token) end_token();
        stop = true;
      } else if (c <= 0x20) {
        if (in_token) stop = end_token();
        if (c == '\n') ++line;
      } else {
        if (!in_token) {
          in_token = true;
          token_line = line;
        }
        if (token.size() < kMaxConverted) token += static_cast<char>(c);
      }
    }
    if (stop) break;
  }
  fs.Close(fd);
  return found;
}

}  // namespace prox
