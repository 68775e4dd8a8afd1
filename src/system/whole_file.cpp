#include "system/whole_file.h"

#include <fcntl.h>

#include <cerrno>

#include "system/swap_into_place.h"

namespace prox {
namespace {

// Opens a new file beside `path`; its name goes to `temporary`.
int CreateBeside(FileSystem& fs, const std::string& path, std::string& temporary, ErrorSite site) {
  const std::string stem = path + ".tmp-" + std::to_string(fs.ProcessId()) + "-";
  for (unsigned attempt = 0;; ++attempt) {
    temporary = stem + std::to_string(attempt);
    const int fd = fs.Open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return fd;
    if (fd == -EEXIST && attempt < 100) continue;
    // The name's directory is missing, not the file.
    RaiseRuntimeError(fd == -ENOENT ? kPathNotFound : ErrorNumberForOpen(-fd), site);
  }
}

// A target that exists and is not a regular file (a terminal, a pipe,
// /dev/stdout) is written in place: renaming over it would replace the
// device or the link itself.
bool WrittenInPlace(FileSystem& fs, const std::string& path) {
  FileStatus status;
  return fs.Stat(path, &status) == 0 && status.Type != FileType::kRegular &&
         status.Type != FileType::kDirectory;
}

// Writes all of data to fd, going on after short writes; false when the
// file system refuses some.
bool WriteAll(FileSystem& fs, int fd, std::string_view data) {
  while (!data.empty()) {
    const long n = fs.Write(fd, data.data(), data.size());
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

WholeFile::WholeFile(FileSystem& fs, const std::string& path, ErrorSite site)
    : fs_(fs), path_(path), site_(site) {
  if (WrittenInPlace(fs, path)) {
    fd_ = fs.Open(path, O_WRONLY | O_TRUNC);
    if (fd_ < 0) RaiseRuntimeError(ErrorNumberForOpen(-fd_), site);
  } else {
    fd_ = CreateBeside(fs, path, temporary_, site);
  }
  buffer_.reserve(kBufferBytes);
}

WholeFile::~WholeFile() { Discard(); }

bool WholeFile::Discard() {
  if (fd_ < 0) return true;
  const bool closed = fs_.Close(fd_) == 0;
  fd_ = -1;
  if (!temporary_.empty()) fs_.Unlink(temporary_);
  return closed;
}

void WholeFile::Write(std::string_view text) {
  if (buffer_.size() + text.size() > kBufferBytes) Flush();
  if (text.size() >= kBufferBytes) {
    if (!WriteAll(fs_, fd_, text)) {
      Discard();
      RaiseRuntimeError(kDiskWriteError, site_);
    }
    return;
  }
  buffer_ += text;
}

void WholeFile::Flush() {
  const bool written = WriteAll(fs_, fd_, buffer_);
  buffer_.clear();
  if (!written) {
    Discard();
    RaiseRuntimeError(kDiskWriteError, site_);
  }
}

void WholeFile::Commit() {
  Flush();
  const bool closed = fs_.Close(fd_) == 0;
  fd_ = -1;
  if (temporary_.empty()) {
    if (!closed) RaiseRuntimeError(kDiskWriteError, site_);
    return;
  }
  if (!closed || PutInPlace() != 0) {
    fs_.Unlink(temporary_);
    RaiseRuntimeError(kDiskWriteError, site_);
  }
  temporary_.clear();
}

// After a swap the temporary name holds the older file, which is removed.
int WholeFile::PutInPlace() {
  FileStatus old;
  const int result = SwapIntoPlace(fs_, temporary_, path_, &old);
  if (result != kSwapped) return result;
  fs_.Unlink(temporary_);
  return 0;
}

void WriteWholeFile(FileSystem& fs, const std::string& path, std::string_view content,
                    ErrorSite site) {
  WholeFile file(fs, path, site);
  file.Write(content);
  file.Commit();
}

}  // namespace prox
