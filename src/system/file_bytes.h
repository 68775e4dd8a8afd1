// The bytes of a whole file, for a reader that looks at them in any order:
// a regular file mapped (its pages read as they are touched, the mapping
// announced to the bus-error handler of system/signals.h), any other file
// (a pipe) read whole into memory.
#ifndef PROX_SYSTEM_FILE_BYTES_H_
#define PROX_SYSTEM_FILE_BYTES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "system/file_system.h"

namespace prox {

class FileBytes {
 public:
  // Opens the file at the host path in fs and makes its bytes available.
  // Raises 2, 3, 4 or 5 when it cannot be opened (system/host_files.h), 100
  // when it cannot be read, 203 when there is no room to map it.
  FileBytes(FileSystem& fs, const std::string& path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Valid until Close() or the end of the object.
  std::string_view View() const {
    return mapped_ != nullptr ? std::string_view(mapped_, size_) : std::string_view(held_);
  }

  // Unmaps and closes; raises 100 when the close fails.
  void Close();

 private:
  [[noreturn]] void Fail(int number, ErrorSite site);
  void Release();

  FileSystem& fs_;
  int fd_ = -1;
  int closed_ = 0;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::string held_;
};

}  // namespace prox

#endif  // PROX_SYSTEM_FILE_BYTES_H_
