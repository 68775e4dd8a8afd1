// The data file and the listing of a fuzzed run, as files in memory: the
// data file as a memory file the host can open by name, the listing in a
// fake file system.
#ifndef PROX_SUPPORT_MEMORY_FILES_H_
#define PROX_SUPPORT_MEMORY_FILES_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/fake_file_system.h"

namespace prox::fuzzing {

class MemoryFiles {
 public:
  MemoryFiles(const std::uint8_t* data, std::size_t size) : data_fd_(::memfd_create("data", 0)) {
    if (::write(data_fd_, data, size) != static_cast<ssize_t>(size)) std::abort();
  }
  ~MemoryFiles() { ::close(data_fd_); }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  std::string data_path() const { return "/proc/self/fd/" + std::to_string(data_fd_); }
  FileSystem& listing_fs() { return listing_fs_; }
  std::string listing_path() const { return "LISTING.LIS"; }

  // The listing put in place; "" when there is none.
  std::string Listing() const { return listing_fs_.Content(listing_path()).value_or(""); }

 private:
  int data_fd_;
  FakeFileSystem listing_fs_;
};

}  // namespace prox::fuzzing

#endif  // PROX_SUPPORT_MEMORY_FILES_H_
