#include "system/listing_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "system/write_all.h"
#include "base/runtime_error.h"

namespace prox {

ListingFile::~ListingFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ListingFile::Create(const std::string& host_path) {
  fd_ = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int err = errno;
    RaiseRuntimeError(err == ENOENT ? kPathNotFound : ErrorNumberForOpen(err),
                      ErrorSite::kListingCreate);
  }
  buffer_.reserve(kBlockSize * kGatherBlocks);
}

void ListingFile::Write(std::string_view cp437) {
  buffer_ += cp437;
  if (buffer_.size() >= kBlockSize * kGatherBlocks) {
    Flush(buffer_.size() - buffer_.size() % kBlockSize);
  }
}

void ListingFile::WriteLine(std::string_view cp437) {
  Write(cp437);
  Write("\r\n");
}

void ListingFile::Flush(std::size_t bytes) {
  if (bytes == 0) return;
  const bool ok = WriteAll(fd_, std::string_view(buffer_).substr(0, bytes));
  buffer_.erase(0, bytes);
  if (!ok) {
    buffer_.clear();
    RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingWrite);
  }
}

void ListingFile::Close() {
  Flush(buffer_.size());
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingClose);
}

void ListingFile::Abandon() {
  if (fd_ < 0) return;
  WriteAll(fd_, std::string_view(buffer_).substr(0, buffer_.size() - buffer_.size() % kBlockSize));
  buffer_.clear();
  ::close(fd_);
  fd_ = -1;
}

}  // namespace prox
