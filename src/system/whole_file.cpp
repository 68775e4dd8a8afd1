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

// A target that exists and is not a regular file (a terminal, a pipe,
// /dev/stdout) is written in place: renaming over it would replace the
// device or the link itself.
bool WrittenInPlace(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

WholeFile::WholeFile(const std::string& path, ErrorSite site) : path_(path), site_(site) {
  if (WrittenInPlace(path)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) RaiseRuntimeError(ErrorNumberForOpen(errno), site);
  } else {
    fd_ = CreateBeside(path, temporary_, site);
  }
  buffer_.reserve(kBufferBytes);
}

WholeFile::~WholeFile() { Discard(); }

bool WholeFile::Discard() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  return closed;
}

void WholeFile::Write(std::string_view text) {
  if (buffer_.size() + text.size() > kBufferBytes) Flush();
  if (text.size() >= kBufferBytes) {
    if (!WriteAll(fd_, text)) {
      Discard();
      RaiseRuntimeError(kDiskWriteError, site_);
    }
    return;
  }
  buffer_ += text;
}

void WholeFile::Flush() {
  const bool written = WriteAll(fd_, buffer_);
  buffer_.clear();
  if (!written) {
    Discard();
    RaiseRuntimeError(kDiskWriteError, site_);
  }
}

void WholeFile::Commit() {
  Flush();
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (temporary_.empty()) {
    if (!closed) RaiseRuntimeError(kDiskWriteError, site_);
    return;
  }
  if (!closed || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary_.c_str());
    RaiseRuntimeError(kDiskWriteError, site_);
  }
  temporary_.clear();
}

void WriteWholeFile(const std::string& path, std::string_view content, ErrorSite site) {
  WholeFile file(path, site);
  file.Write(content);
  file.Commit();
}

}  // namespace prox
