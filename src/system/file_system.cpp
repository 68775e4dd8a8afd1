/*
 * Repeats Write on the unwritten rest until none is left, or returns the first negative result.
 */
#include "system/file_system.h"

namespace prox {

int WriteAll(FileSystem& fs, int fd, std::string_view data) {
  while (!data.empty()) {
    const long n = fs.Write(fd, data.data(), data.size());
    if (n < 0) return static_cast<int>(n);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace prox
