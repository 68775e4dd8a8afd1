#include "system/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

bool IsDevNull(int fd) {
  struct stat got, null;
  return ::fstat(fd, &got) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(got.st_mode) &&
         got.st_rdev == null.st_rdev;
}

// In a child: closes the descriptors whose bits are set in `closed`, opens
// the rest of 0..2 on a pipe, calls OpenClosedStandardStreams and reports in
// its exit code, bit fd per descriptor, which are /dev/null afterwards (bit
// 3: some descriptor is not open for the right direction).
int NullAfter(int closed) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int fds[2];
    if (::pipe(fds) != 0) ::_exit(64);
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed & (1 << fd)) {
        ::close(fd);
      } else {
        ::dup2(fd == 0 ? fds[0] : fds[1], fd);
      }
    }
    if (fds[0] > 2) ::close(fds[0]);
    if (fds[1] > 2) ::close(fds[1]);
    OpenClosedStandardStreams();
    int result = 0;
    for (int fd = 0; fd <= 2; ++fd) {
      if (IsDevNull(fd)) result |= 1 << fd;
      const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
      if (mode != (fd == 0 ? O_RDONLY : O_WRONLY)) result |= 8;
    }
    ::_exit(result);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardStreamsTest, ClosedOnesGoToDevNullOpenOnesStay) {
  for (int closed = 0; closed < 8; ++closed) {
    EXPECT_EQ(NullAfter(closed), closed) << "closed descriptors, as bits: " << closed;
  }
}

}  // namespace
}  // namespace prox
