#include "patterns/record_lines.h"

#include <fcntl.h>

#include <vector>

namespace prox {

RecordLines CheckRecordLines(FileSystem& fs, const std::string& path, std::uint32_t subject_count,
                             std::uint32_t item_count) {
  RecordLines result;
  const int fd = fs.Open(path, O_RDONLY);
  if (fd < 0) return result;
  const std::uint64_t expected = std::uint64_t{item_count} + 1;
  std::vector<char> buffer(1 << 16);
  std::uint64_t line = 1, values = 0, lines_seen = 0;
  bool in_token = false, one_per_line = false, done = false;
  // Ends a line; the first line with values decides whether the file holds
  // one record per line.
  auto end_line = [&]() {
    if (values != 0) {
      if (lines_seen == 0) one_per_line = values == expected;
      if (one_per_line && values != expected && result.WrongLines++ == 0) {
        result.FirstWrongLine = line;
      }
      done = ++lines_seen == subject_count || !one_per_line;
    }
    values = 0;
    ++line;
  };
  while (!done) {
    const long n = fs.Read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (long k = 0; k < n && !done; ++k) {
      const auto c = static_cast<unsigned char>(buffer[static_cast<std::size_t>(k)]);
      if (c == 0x1A) {
        if (values != 0) end_line();
        done = true;
      } else if (c > 0x20) {
        if (!in_token) ++values;
        in_token = true;
      } else {
        in_token = false;
        if (c == '\n') end_line();
      }
    }
  }
  if (!done && values != 0) end_line();
  fs.Close(fd);
  return result;
}

}  // namespace prox
