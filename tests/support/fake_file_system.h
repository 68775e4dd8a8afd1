// A file system kept in memory, for tests, that can fail any call.
//
// Paths are taken apart at "/" (empty parts and "." dropped, nothing else
// resolved); "" and "/" are directories that always exist. A file is one
// node that its names (hard links) and open descriptors share; O_TMPFILE
// makes a node without a name. Descriptors are handed out lowest first
// from 3. A mapping is a pointer into the file's content: do
// not write to a file while it is mapped. Every call may be made from any
// thread (one at a time, under a lock). RealPath resolves "." and ".." (a
// root's ".." is the root); the current directory "" has no name from
// "/", so a relative name stays relative. ProcessId is kProcessId.
//
// Faults are armed beforehand and counted from the moment they are armed:
//   fs.Fail(FileCall::kWrite, ENOSPC, 3);               // the 3rd Write fails
//   fs.Fail(FileCall::kOpen, EMFILE, 1, "dati.txt");    // opening dati.txt
//   fs.FailAfter(FileCall::kRead, 1000, EIO);           // EIO after 1000 bytes
//   fs.LimitTransfers(7);                               // short reads and writes
//
// Files have permission bits (new ones 0666 less a umask of 022) that Open
// for writing and AccessForWriting respect for the owner alone; devices and
// FIFOs are written by appending, O_TRUNC left aside, as /dev/null and a
// pipe are.
#ifndef PROX_SUPPORT_FAKE_FILE_SYSTEM_H_
#define PROX_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/file_system.h"

namespace prox {

enum class FileCall {
  kOpen,
  kRead,
  kWrite,
  kClose,
  kFTruncate,
  kLinkAt,
  kRename,
  kExchange,
  kUnlink,
  kStat,
  kLStat,
  kFStat,
  kRealPath,
  kMap,
  kUnmap,
  kListDirectory,
  kSetBlocking,
  kFChmod,
  kFChown,
  kAccess
};

class FakeFileSystem final : public FileSystem {
 public:
  static constexpr int kProcessId = 4242;

  FakeFileSystem();

  // A regular file (its directories are made as needed).
  void AddFile(const std::string& path, std::string content);
  // A file that can only be read in turn, as a pipe: FStat says kOther and
  // Map fails with ENODEV.
  void AddPipe(const std::string& path, std::string content);
  void AddDirectory(const std::string& path);
  // A character device, which keeps what is written to it.
  void AddDevice(const std::string& path);
  // A FIFO that keeps what is written to it; without a reader, an open for
  // writing with O_NONBLOCK fails with ENXIO.
  void AddFifo(const std::string& path, bool has_reader);
  // A descriptor open for writing at the end of the file path names (made
  // when missing), as standard output is when a shell redirects it.
  void AddOpenDescriptor(int fd, const std::string& path);
  // The permission bits, owner and group of the file path names.
  void SetMode(const std::string& path, unsigned mode, unsigned owner = 0, unsigned group = 0);
  // The status of the file path names, for a test to look at.
  std::optional<FileStatus> StatusOf(const std::string& path) const;
  // A regular file that reports size 0 whatever it holds and cannot be
  // mapped (ENODEV), as the files under /proc.
  void AddSizelessFile(const std::string& path, std::string content);

  // A second name for the file `path` names (a hard link).
  void AddLink(const std::string& path, const std::string& link);

  // The content of the file path names; nullopt when there is none.
  std::optional<std::string> Content(const std::string& path) const;
  bool Exists(const std::string& path) const;
  // Every name there is, directories included, in byte order.
  std::vector<std::string> Names() const;

  // The nth call of this kind (counting from 1; 0 means every one) on path
  // (for a descriptor, the path it was opened by; empty means any) fails
  // with `error`.
  void Fail(FileCall call, int error, int nth = 1, const std::string& path = {});
  // Reads or Writes (call) on path stop once `bytes` bytes have moved: the
  // one that crosses the mark is short, the next fails with `error`.
  void FailAfter(FileCall call, std::uint64_t bytes, int error, const std::string& path = {});
  // Every Read and Write moves at most `bytes` bytes.
  void LimitTransfers(std::size_t bytes);

  // Descriptors open and windows mapped now; calls of a kind made so far.
  std::size_t open_descriptors() const;
  std::size_t mapped_windows() const;
  int calls(FileCall call) const;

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
  int ProcessId() override { return kProcessId; }

 private:
  struct Node {
    FileType type = FileType::kRegular;
    bool pipe = false;
    bool sizeless = false;
    bool has_reader = true;  // for a FIFO
    std::string content;
    std::uint64_t inode = 0;
    unsigned mode = 0644;
    unsigned owner = 0;
    unsigned group = 0;
  };
  struct OpenFile {
    std::shared_ptr<Node> node;
    std::string path;
    std::uint64_t offset = 0;
    bool readable = false;
    bool writable = false;
  };
  struct Fault {
    FileCall call;
    int error;
    std::string path;
    int nth = 1;  // for Fail
    int seen = 0;
    std::optional<std::uint64_t> bytes;  // for FailAfter: the bytes still allowed
  };

  std::shared_ptr<Node> Find(const std::string& path) const;
  // Adds a node under the normalised path, and its directories as needed.
  std::shared_ptr<Node> MakeNode(const std::string& path, FileType type);
  // Counts the call and returns the error of the fault it triggers, or 0.
  int Injected(FileCall call, const std::string& path);
  // Unlink once the call is let through.
  int RemoveName(const std::string& path);
  // How many of `size` bytes a Read or Write may move: -error when none may.
  long Allowed(FileCall call, const std::string& path, std::size_t size);
  void Moved(FileCall call, const std::string& path, std::size_t bytes);
  OpenFile* Descriptor(int fd);
  // The error of giving a node the name `normal`: 0, -ENOENT, -ENOTDIR.
  int CheckParent(const std::string& normal) const;
  static void Describe(const Node& node, FileStatus* status);
  int StatPath(const std::string& path, FileStatus* status) const;

  mutable std::mutex mutex_;  // held by every public call
  std::map<std::string, std::shared_ptr<Node>> names_;
  std::map<int, OpenFile> open_;
  std::map<const char*, std::size_t> mappings_;
  std::vector<Fault> faults_;
  std::map<FileCall, int> calls_;
  std::size_t transfer_limit_ = static_cast<std::size_t>(-1);
  std::uint64_t next_inode_ = 1;
};

}  // namespace prox

#endif  // PROX_SUPPORT_FAKE_FILE_SYSTEM_H_
