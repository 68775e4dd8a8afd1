#include "system/listing_file.h"

#include <cerrno>
#include <fcntl.h>

#include "base/runtime_error.h"

namespace prox {

ListingFile::~ListingFile() {
  if (fd_ >= 0) fs_->Close(fd_);
}

void ListingFile::Create(FileSystem& fs, const std::string& host_path) {
  fs_ = &fs;
  const int fd = fs.Open(host_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    RaiseRuntimeError(fd == -ENOENT ? kPathNotFound : ErrorNumberForOpen(-fd),
                      ErrorSite::kListingCreate);
  }
  fd_ = fd;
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
  const bool ok = WriteAll(*fs_, fd_, std::string_view(buffer_).substr(0, bytes)) == 0;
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
  if (fs_->Close(fd) != 0) RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingClose);
}

void ListingFile::Abandon() {
  if (fd_ < 0) return;
  WriteAll(*fs_, fd_,
           std::string_view(buffer_).substr(0, buffer_.size() - buffer_.size() % kBlockSize));
  buffer_.clear();
  fs_->Close(fd_);
  fd_ = -1;
}

}  // namespace prox
