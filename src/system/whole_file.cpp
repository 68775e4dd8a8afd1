#include "system/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/write_all.h"

namespace prox {
namespace {

// Opens a new file beside `path`; its name goes to `temporary`.
int CreateBeside(const std::string& path, std::string& temporary, ErrorSite site) {
  for (unsigned attempt = 0;; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno == EINTR || (errno == EEXIST && attempt < 100)) continue;
    const int err = errno;
    // The name's directory is missing, not the file.
    RaiseRuntimeError(err == ENOENT ? kPathNotFound : ErrorNumberForOpen(err), site);
  }
}

}  // namespace

// A target that exists and is not a regular file (a terminal, a pipe,
// /dev/stdout) is written in place: renaming over it would replace the
// device or the link itself.
void WriteInPlace(const std::string& path, std::string_view content, ErrorSite site) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) RaiseRuntimeError(ErrorNumberForOpen(errno), site);
  const bool written = WriteAll(fd, content);
  if (::close(fd) != 0 || !written) RaiseRuntimeError(kDiskWriteError, site);
}

void WriteWholeFile(const std::string& path, std::string_view content, ErrorSite site) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    WriteInPlace(path, content, site);
    return;
  }
  std::string temporary;
  const int fd = CreateBeside(path, temporary, site);
  const bool written = WriteAll(fd, content);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    RaiseRuntimeError(kDiskWriteError, site);
  }
}

}  // namespace prox
