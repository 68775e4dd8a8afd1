// The file system as the program sees it: one interface through which every
// file is opened, read, written, closed, inspected, named, mapped and
// listed.
//
// The calls are shaped after their POSIX counterparts: a file is an int
// descriptor, and every call returns a non-negative value on success or the
// negated errno value on failure (-ENOENT, -ENOSPC, ...), never -EINTR.
// PosixFileSystem (system/posix_file_system.h) is the real one; tests use an
// in-memory fake that can fail any call. The driver owns one and passes it
// down by reference. The calls that take only descriptors and existing
// strings (Write, Close, FStat, FTruncate, FChmod, FChown, LinkAt, Rename,
// Exchange, Unlink, Stat, LStat, ProcessId) are async-signal-safe in the real
// one, and every call may be made from any thread.
#ifndef PROX_SYSTEM_FILE_SYSTEM_H_
#define PROX_SYSTEM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prox {

// kLink only from LStat, or from FStat of a link opened with O_PATH and
// O_NOFOLLOW; kDevice is a character or block device; kOther a socket.
enum class FileType { kRegular, kDirectory, kLink, kDevice, kFifo, kOther };

struct FileStatus {
  FileType Type = FileType::kOther;
  std::uint64_t Size = 0;    // in bytes; meaningful for regular files
  std::uint64_t Device = 0;  // device and inode name one file
  std::uint64_t Inode = 0;
  unsigned Mode = 0;  // the permission bits (07777)
  unsigned Owner = 0;
  unsigned Group = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens path with the open(2) flags O_RDONLY or O_WRONLY, O_CREAT, O_TRUNC,
  // O_EXCL, O_NOFOLLOW, O_NONBLOCK, O_NOCTTY; new files get `mode` less the
  // umask. With O_PATH (and O_NOFOLLOW) the descriptor only names what it
  // found, a link itself included, for FStat. Opening a FIFO for writing
  // with O_NONBLOCK fails with ENXIO when it has no reader. With O_TMPFILE
  // (and O_WRONLY) path is a directory and the new file has no name until
  // LinkAt gives it one; a file system without them fails with EOPNOTSUPP
  // (or EISDIR). Returns the descriptor.
  virtual int Open(const std::string& path, int flags, unsigned mode = 0666) = 0;
  // Reads up to `size` bytes; returns how many, 0 at the end of the file.
  virtual long Read(int fd, void* buffer, std::size_t size) = 0;
  // Writes up to `size` bytes; returns how many (possibly fewer).
  virtual long Write(int fd, const void* data, std::size_t size) = 0;
  // Releases the descriptor, whatever the result.
  virtual int Close(int fd) = 0;
  // Cuts (or extends) the open file to `size` bytes.
  virtual int FTruncate(int fd, std::uint64_t size) = 0;
  // Clears O_NONBLOCK on the descriptor, so that writes wait for room.
  virtual int SetBlocking(int fd) = 0;
  // The permission bits (07777), and the owner and group, of the open file.
  virtual int FChmod(int fd, unsigned mode) = 0;
  virtual int FChown(int fd, unsigned owner, unsigned group) = 0;

  // Gives the file open as fd (made with O_TMPFILE) the name new_path, which
  // must be free (EEXIST otherwise).
  virtual int LinkAt(int fd, const std::string& new_path) = 0;
  // Moves the name from onto to, replacing whatever to names (a file, a
  // link), never writing through it.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Swaps the names a and b at once: each then names the file the other
  // named. ENOENT when either does not exist; EINVAL, ENOSYS or EOPNOTSUPP
  // when the file system or the kernel cannot swap names.
  virtual int Exchange(const std::string& a, const std::string& b) = 0;
  virtual int Unlink(const std::string& path) = 0;

  // The status of the file path names, following links (stat) or not (lstat).
  virtual int Stat(const std::string& path, FileStatus* status) = 0;
  virtual int LStat(const std::string& path, FileStatus* status) = 0;
  // The status of an open file (fstat).
  virtual int FStat(int fd, FileStatus* status) = 0;
  // Whether the process may write into path (access(2) with W_OK; for a
  // directory, W_OK and X_OK): 0, or the reason not (-EACCES, -EROFS, ...).
  virtual int AccessForWriting(const std::string& path) = 0;
  // The name of the existing file path names, from the root, with ".",
  // ".." and every link resolved (realpath(3)); ENOENT when some part of it
  // does not exist.
  virtual int RealPath(const std::string& path, std::string* resolved) = 0;

  // Maps `size` bytes of a regular file from `offset` (a multiple of the
  // page size) for reading; *at receives the first byte. The bytes stay
  // valid until Unmap(*at, size).
  virtual int Map(int fd, std::uint64_t offset, std::size_t size, const char** at) = 0;
  virtual int Unmap(const char* at, std::size_t size) = 0;

  // The names in directory `dir` ("" is the current directory), "." and
  // ".." included, in no particular order.
  virtual int ListDirectory(const std::string& dir, std::vector<std::string>* names) = 0;

  // The number of the running process, which names its temporary files.
  virtual int ProcessId() = 0;
};

}  // namespace prox

#endif  // PROX_SYSTEM_FILE_SYSTEM_H_
