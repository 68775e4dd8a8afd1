/*
 * Makes a file's bytes available as a mapping, or reads them into held_ when the file is not a
 * regular one with a size or cannot be mapped.
 */
#include "system/file_bytes.h"

#include <cerrno>

#include "base/runtime_error.h"
#include "system/host_files.h"
#include "system/signals.h"

namespace prox {

FileBytes::FileBytes(FileSystem& fs, const std::string& path) : fs_(fs) {
  fd_ = OpenForReading(fs, path, ErrorSite::kDataFileOpen);
  FileStatus status;
  if (fs.FStat(fd_, &status) == 0 && status.Type == FileType::kRegular && status.Size > 0) {
    const int mapped = fs.Map(fd_, 0, status.Size, &mapped_);
    if (mapped == -ENOMEM) Fail(kOutOfMemory, ErrorSite::kOutOfMemory);
    if (mapped == 0) {
      size_ = status.Size;
      SetMappedWindow(mapped_, size_);
      return;
    }
    // A null mapped_ tells Release that there is nothing to unmap.
    mapped_ = nullptr;  // read instead, as a file that cannot be mapped
  }
  char buffer[1 << 16];
  for (;;) {
    const long got = fs.Read(fd_, buffer, sizeof buffer);
    if (got < 0) Fail(kDiskReadError, ErrorSite::kDataFileRead);
    if (got == 0) break;
    held_.append(buffer, static_cast<std::size_t>(got));
  }
}

FileBytes::~FileBytes() { Release(); }

void FileBytes::Close() {
  // This is noted before Release resets fd_, so a second Close raises nothing.
  const bool open = fd_ >= 0;
  Release();
  if (open && closed_ != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
}

void FileBytes::Fail(int number, ErrorSite site) {
  // The destructor does not run when the constructor throws, so the descriptor and any mapping are
  // released before the error is raised.
  Release();
  RaiseRuntimeError(number, site);
}

void FileBytes::Release() {
  if (mapped_ != nullptr) {
    // The window is cleared before unmapping, so that it never names memory already gone.
    SetMappedWindow(nullptr, 0);
    fs_.Unmap(mapped_, size_);
    mapped_ = nullptr;
  }
  if (fd_ >= 0) closed_ = fs_.Close(fd_);
  fd_ = -1;
}

}  // namespace prox
