// The data file and the listing of a fuzzed run, as files in memory.
#ifndef PROX_SUPPORT_MEMORY_FILES_H_
#define PROX_SUPPORT_MEMORY_FILES_H_

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace prox::fuzzing {

class MemoryFiles {
 public:
  MemoryFiles(const std::uint8_t* data, std::size_t size)
      : data_fd_(::memfd_create("data", 0)), listing_fd_(::memfd_create("listing", 0)) {
    if (::write(data_fd_, data, size) != static_cast<ssize_t>(size)) std::abort();
  }
  ~MemoryFiles() {
    ::close(data_fd_);
    ::close(listing_fd_);
  }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  std::string data_path() const { return Path(data_fd_); }
  std::string listing_path() const { return Path(listing_fd_); }

  std::string Listing() const {
    std::string text(static_cast<std::size_t>(::lseek(listing_fd_, 0, SEEK_END)), '\0');
    if (::pread(listing_fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      std::abort();
    }
    return text;
  }

 private:
  static std::string Path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

  int data_fd_;
  int listing_fd_;
};

}  // namespace prox::fuzzing

#endif  // PROX_SUPPORT_MEMORY_FILES_H_
