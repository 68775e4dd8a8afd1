/*
 * Carries out the file system interface with POSIX calls and turns their error style into one
 * rule: a result of zero or more is success, and a failure is the errno value negated. The object
 * holds no state, so methods depend on each other only through the descriptors and mappings
 * callers pass back. Output parameters are written on success only, except that a directory
 * listing may have added names before it failed. Linking and the plain descriptor calls allocate
 * nothing, which matters because a replacement file is put in place from signal handlers too.
 */
#include "system/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace prox {
namespace {

// The call's result, or -errno when it failed.
long Result(long value) { return value < 0 ? -errno : value; }

// Takes the result of a stat call together with the buffer it filled. On failure the buffer holds
// nothing usable, so it is not read and *status stays as it was.
int StatusFrom(int result, const struct stat& st, FileStatus* status) {
  if (result != 0) return -errno;
  status->Type = S_ISREG(st.st_mode)                          ? FileType::kRegular
                 : S_ISDIR(st.st_mode)                        ? FileType::kDirectory
                 : S_ISLNK(st.st_mode)                        ? FileType::kLink
                 : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileType::kDevice
                 : S_ISFIFO(st.st_mode)                       ? FileType::kFifo
                                                              : FileType::kOther;
  status->Size = static_cast<std::uint64_t>(st.st_size);
  status->Device = static_cast<std::uint64_t>(st.st_dev);
  status->Inode = static_cast<std::uint64_t>(st.st_ino);
  // Keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes 0644.
  status->Mode = static_cast<unsigned>(st.st_mode & 07777);
  status->Owner = static_cast<unsigned>(st.st_uid);
  status->Group = static_cast<unsigned>(st.st_gid);
  return 0;
}

}  // namespace

int PosixFileSystem::Open(const std::string& path, int flags, unsigned mode) {
  for (;;) {
    // Close-on-exec is set within the open itself, so no other thread can fork and exec in between
    // and pass the descriptor on. The mode counts only when a file is created, and the umask still
    // reduces it.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EINTR) return static_cast<int>(Result(fd));
  }
}

long PosixFileSystem::Read(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return Result(n);
  }
}

long PosixFileSystem::Write(int fd, const void* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    // A partial write is a success with a smaller count: if 3 of 10 bytes went out, 3 is returned
    // and the caller has to write the rest.
    if (n >= 0 || errno != EINTR) return Result(n);
  }
}

int PosixFileSystem::Close(int fd) {
  // Linux releases the descriptor even when close() reports EINTR.
  const int result = ::close(fd);
  // EINTR counts as closed. Closing again could hit a descriptor that another thread has just been
  // given under the same number.
  return result == 0 || errno == EINTR ? 0 : -errno;
}

int PosixFileSystem::FTruncate(int fd, std::uint64_t size) {
  for (;;) {
    const int result = ::ftruncate(fd, static_cast<off_t>(size));
    if (result == 0 || errno != EINTR) return static_cast<int>(Result(result));
  }
}

int PosixFileSystem::SetBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -errno;
  // Only O_NONBLOCK is cleared; other flags such as O_APPEND are written back as read. They belong
  // to the open file, so duplicates of the descriptor change with it.
  return static_cast<int>(Result(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK)));
}

int PosixFileSystem::FChmod(int fd, unsigned mode) {
  return static_cast<int>(Result(::fchmod(fd, static_cast<mode_t>(mode))));
}

int PosixFileSystem::FChown(int fd, unsigned owner, unsigned group) {
  return static_cast<int>(
      Result(::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group))));
}

int PosixFileSystem::LinkAt(int fd, const std::string& new_path) {
  // By the descriptor itself where the caller may (CAP_DAC_READ_SEARCH),
  // otherwise through its name under /proc, built without allocating.
  if (::linkat(fd, "", AT_FDCWD, new_path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  // ENOENT and EPERM can mean that linking by descriptor is not permitted, so the second way is
  // tried. Others, such as EEXIST, are final; PutInPlace relies on EEXIST to see that a name is
  // taken.
  if (errno != ENOENT && errno != EPERM) return -errno;
  char proc[32] = "/proc/self/fd/";
  char digits[12];
  int count = 0;
  // Digits come out last first, 17 as '7' then '1', and are copied back in reverse. The test on
  // count makes descriptor 0 yield "0" instead of nothing.
  for (unsigned n = static_cast<unsigned>(fd); count == 0 || n != 0; n /= 10) {
    digits[count++] = static_cast<char>('0' + n % 10);
  }
  // The prefix is 14 characters; with at most 10 digits and the ending zero, 25 of the 32 bytes
  // are used.
  char* at = proc + 14;
  while (count > 0) *at++ = digits[--count];
  *at = '\0';
  // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the call would try to link that
  // entry and not the open file.
  return static_cast<int>(
      Result(::linkat(AT_FDCWD, proc, AT_FDCWD, new_path.c_str(), AT_SYMLINK_FOLLOW)));
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return static_cast<int>(Result(::rename(from.c_str(), to.c_str())));
}

int PosixFileSystem::Exchange(const std::string& a, const std::string& b) {
  // renameat2() by its system call: the C library may not wrap it.
#ifdef SYS_renameat2
  constexpr unsigned kRenameExchange = 1u << 1;  // RENAME_EXCHANGE
  return static_cast<int>(
      Result(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kRenameExchange)));
#else
  (void)a;
  (void)b;
  // The same answer a kernel without the call gives, so callers have one case to handle.
  return -ENOSYS;
#endif
}

int PosixFileSystem::Unlink(const std::string& path) {
  return static_cast<int>(Result(::unlink(path.c_str())));
}

int PosixFileSystem::Stat(const std::string& path, FileStatus* status) {
  struct stat st;
  // The buffer is passed by reference, so StatusFrom sees what the call stored whichever argument
  // is evaluated first.
  return StatusFrom(::stat(path.c_str(), &st), st, status);
}

int PosixFileSystem::LStat(const std::string& path, FileStatus* status) {
  struct stat st;
  return StatusFrom(::lstat(path.c_str(), &st), st, status);
}

int PosixFileSystem::FStat(int fd, FileStatus* status) {
  struct stat st;
  return StatusFrom(::fstat(fd, &st), st, status);
}

int PosixFileSystem::AccessForWriting(const std::string& path) {
  struct stat st;
  // Making or renaming an entry in a folder needs search permission besides write. If stat fails,
  // the access check below reports the error.
  const int mode = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
  // With the effective user and group, those the opens are made with.
  return static_cast<int>(Result(::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS)));
}

int PosixFileSystem::RealPath(const std::string& path, std::string* resolved) {
  char name[PATH_MAX];
  if (::realpath(path.c_str(), name) == nullptr) return -errno;
  *resolved = name;
  return 0;
}

int PosixFileSystem::Map(int fd, std::uint64_t offset, std::size_t size, const char** at) {
  // The pages are mapped as they are first read, not all here: the reading
  // reads a mapped piece in chunks on several threads, and each thread then
  // maps the pages of its own chunk (several at each fault), where mapping
  // them all up front is one thread's work while the others wait.
  void* begin = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(offset));
  // mmap signals failure with MAP_FAILED, not a null pointer. It also fails for a size of zero or
  // an offset that is not a multiple of the page size.
  if (begin == MAP_FAILED) return -errno;
  *at = static_cast<const char*>(begin);
  return 0;
}

int PosixFileSystem::Unmap(const char* at, std::size_t size) {
  return static_cast<int>(Result(::munmap(const_cast<char*>(at), size)));
}

int PosixFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return -errno;
  int err = 0;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(d);
    if (entry == nullptr) {
      // Saved before closedir, which may change errno.
      err = errno;
      break;
    }
    // Names are appended in the order the system gives them, "." and ".." included; the vector is
    // not emptied first.
    names->emplace_back(entry->d_name);
  }
  ::closedir(d);
  return -err;
}

int PosixFileSystem::ProcessId() { return static_cast<int>(::getpid()); }

}  // namespace prox
