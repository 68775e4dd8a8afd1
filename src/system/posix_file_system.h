// The file system of the host, through the POSIX calls of the same names.
//
// Every descriptor is opened close-on-exec; EINTR is retried inside. A
// mapping is private and read-only, its pages read in at once.
#ifndef PROX_SYSTEM_POSIX_FILE_SYSTEM_H_
#define PROX_SYSTEM_POSIX_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "system/file_system.h"

namespace prox {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, int flags, unsigned mode = 0666) override;
  long Read(int fd, void* buffer, std::size_t size) override;
  long Write(int fd, const void* data, std::size_t size) override;
  int Close(int fd) override;
  int FTruncate(int fd, std::uint64_t size) override;
  int SetBlocking(int fd) override;
  int FChmod(int fd, unsigned mode) override;
  int FChown(int fd, unsigned owner, unsigned group) override;
  int LinkAt(int fd, const std::string& new_path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Exchange(const std::string& a, const std::string& b) override;
  int Unlink(const std::string& path) override;
  int Stat(const std::string& path, FileStatus* status) override;
  int LStat(const std::string& path, FileStatus* status) override;
  int FStat(int fd, FileStatus* status) override;
  int AccessForWriting(const std::string& path) override;
  int RealPath(const std::string& path, std::string* resolved) override;
  int Map(int fd, std::uint64_t offset, std::size_t size, const char** at) override;
  int Unmap(const char* at, std::size_t size) override;
  int ListDirectory(const std::string& dir, std::vector<std::string>* names) override;
  int ProcessId() override;
};

}  // namespace prox

#endif  // PROX_SYSTEM_POSIX_FILE_SYSTEM_H_
