/*
 * Fills gaps among the standard descriptors, lowest first, since open returns the lowest free
 * number.
 */
#include "system/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace prox {

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // Only EBADF counts as closed; any other failure skips the descriptor.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null < 0) return;
    if (null != fd) {  // a lower descriptor was free after all
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

}  // namespace prox
