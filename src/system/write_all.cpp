/*
 * Sends a buffer to a descriptor through repeated write calls.
 */
#include "system/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace prox {

// Empty data returns true without a write call.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Part of the data may already be written by now; the caller is not told how much.
      return false;
    }
    // After 3 of 10 bytes, the next call starts at the fourth with 7 left.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace prox
