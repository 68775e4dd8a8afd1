/*
 * Keeps files as shared nodes behind three tables: names to nodes, descriptors to open files, and
 * mapped addresses to sizes. Setup calls fill the tables and arm faults. A file call then goes
 * through Injected, which counts it and may fail it, before it changes a node, and it reports an
 * error as a negated errno value. Read and Write also ask Allowed how much may move and tell Moved
 * what did. The one mutex cannot be locked twice by a thread, so the private helpers expect it
 * held and must not call a public method that locks.
 */
#include "support/fake_file_system.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace prox {
namespace {

// The path with empty parts and "." dropped; "/" stays in front.
std::string Normalise(const std::string& path) {
  // The leading slash is settled here because the loop sees it only as an empty part. "/a//./b/"
  // gives "/a/b", "./x" gives "x", and "." gives "", the current directory. ".." is kept as an
  // ordinary part.
  std::string out = !path.empty() && path[0] == '/' ? "/" : "";
  std::size_t begin = 0;
  // begin may equal the size, for an empty path or after a trailing slash; substr then yields an
  // empty part, which is dropped. The last part sets end to the size, so begin passes it and the
  // loop ends.
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    if (!part.empty() && part != ".") {
      // A separator goes only between parts: "/" already ends in one, and a relative path must not
      // gain one in front.
      if (!out.empty() && out != "/") out += '/';
      out += part;
    }
    begin = end + 1;
  }
  return out;
}

// The directory holding a normalised path ("" for the current directory).
std::string Parent(const std::string& normal) {
  // "a/b" gives "a", "/a" gives "/" and "a" gives "". Both roots are their own parent, so code
  // that climbs or compares parents has to test IsRoot.
  const std::size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : normal.substr(0, slash);
}

bool IsRoot(const std::string& normal) { return normal.empty() || normal == "/"; }

}  // namespace

// The roots are two separate nodes with inodes 1 and 2, so relative and absolute names form
// separate trees. They must exist first, as MakeNode climbs until it finds a node.
FakeFileSystem::FakeFileSystem() {
  for (const char* root : {"", "/"}) {
    auto node = std::make_shared<Node>();
    node->type = FileType::kDirectory;
    node->inode = next_inode_++;
    node->mode = 0755;
    names_[root] = node;
  }
}

std::shared_ptr<FakeFileSystem::Node> FakeFileSystem::MakeNode(const std::string& path,
                                                               FileType type) {
  // An existing node comes back unchanged, even when its type is not the one asked for, so adding
  // a file again replaces its content but keeps its inode and mode.
  if (auto existing = Find(path)) return existing;
  // Parents are made first. In a new file system, "a/b/c" makes "a" with inode 3, "a/b" with 4 and
  // the file with 5. The root test stops the recursion.
  if (!IsRoot(path)) MakeNode(Parent(path), FileType::kDirectory);
  auto node = std::make_shared<Node>();
  node->type = type;
  node->inode = next_inode_++;
  if (type == FileType::kDirectory) node->mode = 0755;
  names_[path] = node;
  return node;
}

void FakeFileSystem::AddFile(const std::string& path, std::string content) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The new content is seen through every hard link and open descriptor of the node, since they
  // share it.
  MakeNode(Normalise(path), FileType::kRegular)->content = std::move(content);
}

void FakeFileSystem::AddPipe(const std::string& path, std::string content) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto node = MakeNode(Normalise(path), FileType::kFifo);
  node->pipe = true;
  node->content = std::move(content);
}

void FakeFileSystem::AddSizelessFile(const std::string& path, std::string content) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto node = MakeNode(Normalise(path), FileType::kRegular);
  node->sizeless = true;
  node->content = std::move(content);
}

void FakeFileSystem::AddDirectory(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  MakeNode(Normalise(path), FileType::kDirectory);
}

void FakeFileSystem::AddDevice(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  MakeNode(Normalise(path), FileType::kDevice)->mode = 0666;
}

void FakeFileSystem::AddFifo(const std::string& path, bool has_reader) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto node = MakeNode(Normalise(path), FileType::kFifo);
  // Only Open looks at has_reader; later reads and writes do not depend on it.
  node->has_reader = has_reader;
}

void FakeFileSystem::AddOpenDescriptor(int fd, const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::string normal = Normalise(path);
  const auto node = MakeNode(normal, FileType::kRegular);
  // The offset starts at the present end, so output follows what the file holds. The normalised
  // path is stored because Allowed and Moved compare it with fault paths as it is. An entry
  // already under this fd is replaced.
  open_[fd] = OpenFile{node, normal, node->content.size(), false, true};
}

void FakeFileSystem::SetMode(const std::string& path, unsigned mode, unsigned owner,
                             unsigned group) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A path that names nothing is ignored. Descriptors already open keep their access, which was
  // settled when they were opened.
  if (const auto node = Find(path)) {
    node->mode = mode;
    node->owner = owner;
    node->group = group;
  }
}

std::optional<FileStatus> FakeFileSystem::StatusOf(const std::string& path) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  FileStatus status;
  // StatPath is used directly, so a test's look at the status is neither counted nor failed by a
  // fault.
  if (StatPath(path, &status) != 0) return std::nullopt;
  return status;
}

std::shared_ptr<FakeFileSystem::Node> FakeFileSystem::Find(const std::string& path) const {
  const auto it = names_.find(Normalise(path));
  return it == names_.end() ? nullptr : it->second;
}

std::optional<std::string> FakeFileSystem::Content(const std::string& path) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto node = Find(path);
  if (node == nullptr || node->type == FileType::kDirectory) return std::nullopt;
  return node->content;
}

bool FakeFileSystem::Exists(const std::string& path) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return Find(path) != nullptr;
}

std::vector<std::string> FakeFileSystem::Names() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, node] : names_) {
    if (!IsRoot(name)) names.push_back(name);
  }
  return names;
}

void FakeFileSystem::AddLink(const std::string& path, const std::string& link) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto node = Find(path);
  // A missing source leaves the table alone, and an existing link name is pointed at the new node.
  // The link's directory is neither made nor checked.
  if (node != nullptr) names_[Normalise(link)] = node;
}

int FakeFileSystem::CheckParent(const std::string& normal) const {
  // Only the immediate parent is looked up: with a file "a", the name "a/b" gives -ENOTDIR.
  const auto parent = Find(Parent(normal));
  if (parent == nullptr) return -ENOENT;
  return parent->type == FileType::kDirectory ? 0 : -ENOTDIR;
}

void FakeFileSystem::Fail(FileCall call, int error, int nth, const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The empty bytes field marks this as a fault for Injected; Allowed and Moved skip it. An empty
  // path stays empty when normalised and so matches any path.
  faults_.push_back(Fault{call, error, Normalise(path), nth, 0, std::nullopt});
}

void FakeFileSystem::FailAfter(FileCall call, std::uint64_t bytes, int error,
                               const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A set bytes field makes Injected skip this fault. Only Read and Write consult Allowed, so for
  // other kinds of call it has no effect.
  faults_.push_back(Fault{call, error, Normalise(path), 0, 0, bytes});
}

void FakeFileSystem::LimitTransfers(std::size_t bytes) {
  const std::lock_guard<std::mutex> lock(mutex_);
  transfer_limit_ = bytes;
}

std::size_t FakeFileSystem::open_descriptors() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return open_.size();
}

std::size_t FakeFileSystem::mapped_windows() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return mappings_.size();
}

int FakeFileSystem::calls(FileCall call) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

int FakeFileSystem::Injected(FileCall call, const std::string& path) {
  ++calls_[call];
  const std::string normal = Normalise(path);
  int error = 0;  // every fault counts the call; the first that fires fails it
  // The loop goes on after a fault has fired so that later ones keep counting. With faults armed
  // for the 1st and 2nd Write, the first call fires one and raises the other to seen 1; the second
  // call brings it to 2 and fires it.
  for (Fault& fault : faults_) {
    if (fault.call != call || fault.bytes || (!fault.path.empty() && fault.path != normal)) {
      continue;
    }
    ++fault.seen;
    if (error == 0 && (fault.nth == 0 || fault.seen == fault.nth)) error = fault.error;
  }
  return error;
}

// The smallest limit wins. With FailAfter at 1000 bytes, a request for 600 is allowed whole, the
// next 600 is cut to the 400 left, and the one after finds 0 and gets the error. The path must
// already be normalised, as OpenFile keeps it.
long FakeFileSystem::Allowed(FileCall call, const std::string& path, std::size_t size) {
  std::size_t allowed = std::min(size, transfer_limit_);
  for (const Fault& fault : faults_) {
    if (fault.call != call || !fault.bytes || (!fault.path.empty() && fault.path != path)) {
      continue;
    }
    if (*fault.bytes == 0) return -fault.error;
    allowed = static_cast<std::size_t>(std::min<std::uint64_t>(allowed, *fault.bytes));
  }
  return static_cast<long>(allowed);
}

// Takes the bytes really moved, not those allowed, so a read cut short by the end of the file uses
// up only what it got. The subtraction cannot wrap, because Allowed kept the transfer within each
// matching fault's remainder under the same lock.
void FakeFileSystem::Moved(FileCall call, const std::string& path, std::size_t bytes) {
  for (Fault& fault : faults_) {
    if (fault.call == call && fault.bytes && (fault.path.empty() || fault.path == path)) {
      *fault.bytes -= bytes;
    }
  }
}

// The pointer leads into open_ and is valid only until that entry is erased.
FakeFileSystem::OpenFile* FakeFileSystem::Descriptor(int fd) {
  const auto it = open_.find(fd);
  return it == open_.end() ? nullptr : &it->second;
}

int FakeFileSystem::Open(const std::string& path, int flags, unsigned mode) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Faults come before any change, so a failed open neither truncates nor creates a file.
  if (const int error = Injected(FileCall::kOpen, path)) return -error;
  const std::string normal = Normalise(path);
  const int access = flags & O_ACCMODE;
  const bool named_only = (flags & O_PATH) != 0;
  std::shared_ptr<Node> node = Find(normal);
  constexpr unsigned kUmask = 022;
  // O_TMPFILE shares bits with O_DIRECTORY, so the whole mask is compared; testing for any common
  // bit would also catch a plain directory open.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    if (node == nullptr) return -ENOENT;
    if (node->type != FileType::kDirectory) return -ENOTDIR;
    if (access == O_RDONLY) return -EINVAL;
    if ((node->mode & 0200) == 0) return -EACCES;
    // The node is not entered in names_; the descriptor alone keeps it alive until LinkAt gives it
    // a name. Its stored path is the directory's, so faults by path match on that.
    node = std::make_shared<Node>();
    node->inode = next_inode_++;
    node->mode = mode & ~kUmask;
  } else if (node != nullptr) {
    if ((flags & O_CREAT) && (flags & O_EXCL)) return -EEXIST;
    if (!named_only && node->type == FileType::kDirectory && access != O_RDONLY) return -EISDIR;
    // Permissions are checked only for a file that already exists. A file created with mode 0444
    // can therefore be written through the descriptor that created it, but not opened for writing
    // again.
    if (!named_only && access != O_RDONLY && (node->mode & 0200) == 0) return -EACCES;
    if (!named_only && node->type == FileType::kFifo && access != O_RDONLY &&
        (flags & O_NONBLOCK) && !node->has_reader) {
      return -ENXIO;
    }
    if ((flags & O_TRUNC) && access != O_RDONLY && node->type == FileType::kRegular) {
      node->content.clear();
    }
  } else {
    // Checked before O_CREAT, so a path below a regular file gives -ENOTDIR whether or not
    // creation was asked for. It also ensures that the parent looked up below is not null.
    if (const int error = CheckParent(normal)) return error;
    if (!(flags & O_CREAT) || named_only) return -ENOENT;
    if ((Find(Parent(normal))->mode & 0200) == 0) return -EACCES;
    node = MakeNode(normal, FileType::kRegular);
    // Replaces the default mode MakeNode set: 0666 less 022 gives 0644. The mode argument is not
    // used for an existing file.
    node->mode = mode & ~kUmask;
  }
  // Takes the lowest free number: with 3 and 4 open, closing 3 makes the next open return 3 again.
  int fd = 3;
  while (open_.count(fd) != 0) ++fd;
  const bool appends =
      access != O_RDONLY && (node->type == FileType::kDevice || node->type == FileType::kFifo);
  // Each open has its own offset, while the content is shared through the node. An O_PATH
  // descriptor gets neither access, so Read and Write on it return -EBADF.
  open_[fd] = OpenFile{node, normal, appends ? node->content.size() : 0,
                       !named_only && access != O_WRONLY, !named_only && access != O_RDONLY};
  return fd;
}

long FakeFileSystem::Read(int fd, void* buffer, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kRead, file->path)) return -error;
  if (!file->readable) return -EBADF;
  if (file->node->type == FileType::kDirectory) return -EISDIR;
  // A read of no bytes succeeds even when a FailAfter fault is used up, though Injected has
  // already counted it and could fail it.
  if (size == 0) return 0;
  const long allowed = Allowed(FileCall::kRead, file->path, size);
  if (allowed < 0) return allowed;
  const std::string& content = file->node->content;
  // The offset can lie past the end when another descriptor has shortened the file. With offset 10
  // and 4 bytes left in the file, the plain subtraction would wrap to a huge count; here it gives
  // 0, read as end of file.
  const std::size_t left = content.size() > file->offset ? content.size() - file->offset : 0;
  const std::size_t n = std::min(static_cast<std::size_t>(allowed), left);
  std::memcpy(buffer, content.data() + file->offset, n);
  file->offset += n;
  Moved(FileCall::kRead, file->path, n);
  return static_cast<long>(n);
}

long FakeFileSystem::Write(int fd, const void* data, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kWrite, file->path)) return -error;
  if (!file->writable) return -EBADF;
  if (size == 0) return 0;
  const long allowed = Allowed(FileCall::kWrite, file->path, size);
  if (allowed < 0) return allowed;
  const std::size_t n = static_cast<std::size_t>(allowed);
  std::string& content = file->node->content;
  const FileType type = file->node->type;
  // Moves to the end on each write, not just at open, since another descriptor may have appended
  // in between.
  if (type == FileType::kDevice || type == FileType::kFifo) file->offset = content.size();
  // Growing fills any gap with zero bytes: writing 3 bytes at offset 10 of a 4-byte file gives 13
  // bytes, with 4 to 9 zero. Growth may also move the buffer, which would leave mapped pointers
  // dangling.
  if (content.size() < file->offset + n) content.resize(file->offset + n);
  std::memcpy(content.data() + file->offset, data, n);
  file->offset += n;
  Moved(FileCall::kWrite, file->path, n);
  return static_cast<long>(n);
}

int FakeFileSystem::Close(int fd) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = open_.find(fd);
  if (it == open_.end()) return -EBADF;
  // Copied because erasing the entry destroys the string that the fault check still needs.
  const std::string path = it->second.path;
  open_.erase(it);  // released whatever the result, as close(2) does
  return -Injected(FileCall::kClose, path);
}

void FakeFileSystem::Describe(const Node& node, FileStatus* status) {
  status->Type = node.type;
  status->Size = node.sizeless ? 0 : node.content.size();
  // Every node reports the same device, so the inode alone tells two files apart; hard links show
  // the same one.
  status->Device = 1;
  status->Inode = node.inode;
  status->Mode = node.mode;
  status->Owner = node.owner;
  status->Group = node.group;
}

int FakeFileSystem::StatPath(const std::string& path, FileStatus* status) const {
  const auto node = Find(path);
  if (node == nullptr) {
    // Tells a name below something that is not a directory from one that is simply missing.
    const auto parent = Find(Parent(Normalise(path)));
    return parent != nullptr && parent->type != FileType::kDirectory ? -ENOTDIR : -ENOENT;
  }
  Describe(*node, status);
  return 0;
}

int FakeFileSystem::SetBlocking(int fd) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  // Only checks the descriptor and the faults; no blocking state is kept.
  return -Injected(FileCall::kSetBlocking, file->path);
}

int FakeFileSystem::FChmod(int fd, unsigned mode) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kFChmod, file->path)) return -error;
  // Keeps the permission and special bits only. The descriptor need not be writable, and the new
  // mode counts from the next Open or AccessForWriting.
  file->node->mode = mode & 07777;
  return 0;
}

int FakeFileSystem::FChown(int fd, unsigned owner, unsigned group) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kFChown, file->path)) return -error;
  file->node->owner = owner;
  file->node->group = group;
  return 0;
}

int FakeFileSystem::AccessForWriting(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kAccess, path)) return -error;
  const auto node = Find(path);
  if (node == nullptr) return -ENOENT;
  return (node->mode & 0200) != 0 ? 0 : -EACCES;
}

int FakeFileSystem::FTruncate(int fd, std::uint64_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kFTruncate, file->path)) return -error;
  if (!file->writable || file->node->type != FileType::kRegular) return -EINVAL;
  // Growth adds zero bytes. Offsets stay where they are, so a later write may start past the new
  // end.
  file->node->content.resize(size);
  return 0;
}

int FakeFileSystem::LinkAt(int fd, const std::string& new_path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  // Faults are matched on the new name, not on the path the descriptor was opened by, which for an
  // O_TMPFILE node is just its directory.
  if (const int error = Injected(FileCall::kLinkAt, new_path)) return -error;
  const std::string normal = Normalise(new_path);
  if (Find(normal) != nullptr) return -EEXIST;
  if (const int error = CheckParent(normal)) return error;
  names_[normal] = file->node;
  return 0;
}

int FakeFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Faults are matched on the target name, not the source.
  if (const int error = Injected(FileCall::kRename, to)) return -error;
  const std::string source = Normalise(from), target = Normalise(to);
  const auto node = Find(source);
  if (node == nullptr) return -ENOENT;
  if (const int error = CheckParent(target)) return error;
  const auto replaced = Find(target);
  if (replaced != nullptr && replaced->type == FileType::kDirectory) return -EISDIR;
  // Erasing comes first so that renaming a file to itself keeps its name; the other order would
  // lose it. The local pointer holds the node meanwhile, and a replaced file lives on while
  // descriptors refer to it.
  names_.erase(source);
  names_[target] = node;
  return 0;
}

int FakeFileSystem::Exchange(const std::string& a, const std::string& b) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kExchange, b)) return -error;
  // Both nodes are fetched before either name changes, or the second lookup could return the node
  // just stored. Faults are matched on b.
  const auto first = Find(a), second = Find(b);
  if (first == nullptr || second == nullptr) return -ENOENT;
  names_[Normalise(a)] = second;
  names_[Normalise(b)] = first;
  return 0;
}

int FakeFileSystem::Unlink(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kUnlink, path)) return -error;
  return RemoveName(path);
}

int FakeFileSystem::RemoveName(const std::string& path) {
  const auto node = Find(path);
  if (node == nullptr) return -ENOENT;
  if (node->type == FileType::kDirectory) return -EISDIR;
  // Only the name goes; other links and open descriptors keep the node and its content.
  names_.erase(Normalise(path));
  return 0;
}

int FakeFileSystem::Stat(const std::string& path, FileStatus* status) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kStat, path)) return -error;
  return StatPath(path, status);
}

int FakeFileSystem::LStat(const std::string& path, FileStatus* status) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kLStat, path)) return -error;
  // Gives the same answer as Stat, as nothing here follows symbolic links, but is counted and
  // failed separately.
  return StatPath(path, status);
}

int FakeFileSystem::FStat(int fd, FileStatus* status) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kFStat, file->path)) return -error;
  // Goes through the descriptor, so it also works for a file without a name, whether unlinked or
  // made with O_TMPFILE.
  Describe(*file->node, status);
  return 0;
}

int FakeFileSystem::RealPath(const std::string& path, std::string* resolved) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kRealPath, path)) return -error;
  const std::string normal = Normalise(path);
  std::string out = !normal.empty() && normal[0] == '/' ? "/" : "";
  // Starts after the leading slash, at 1 for an absolute path and 0 for a relative one.
  std::size_t begin = out.size();
  while (begin < normal.size()) {
    std::size_t end = normal.find('/', begin);
    if (end == std::string::npos) end = normal.size();
    const std::string part = normal.substr(begin, end - begin);
    begin = end + 1;
    // The prefix must be a directory before the next part is applied, even "..", so "missing/.."
    // fails with -ENOENT. "/a/../b" goes from "/" to "/a", back to "/" and on to "/b".
    const auto node = Find(out);
    if (node == nullptr) return -ENOENT;
    if (node->type != FileType::kDirectory) return -ENOTDIR;
    if (part == "..") {
      if (!IsRoot(out)) out = Parent(out);
    } else {
      out += IsRoot(out) ? part : "/" + part;
    }
  }
  // The loop checks only what comes before each part, so the final name is checked here. The
  // result is stored only on success.
  if (Find(out) == nullptr) return -ENOENT;
  *resolved = out;
  return 0;
}

int FakeFileSystem::Map(int fd, std::uint64_t offset, std::size_t size, const char** at) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (const int error = Injected(FileCall::kMap, file->path)) return -error;
  const Node& node = *file->node;
  if (node.pipe || node.sizeless || node.type != FileType::kRegular) return -ENODEV;
  // A real mapping may reach past the end (and fault there); here that is refused.
  if (size == 0 || offset + size > node.content.size()) return -EINVAL;
  *at = node.content.data() + offset;
  // Unmap needs this same address and size. The record does not hold the node, so a name or
  // descriptor must keep the file alive while it is mapped; closing a descriptor does not end the
  // mapping.
  mappings_[*at] = size;
  return 0;
}

int FakeFileSystem::Unmap(const char* at, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // No path is known here, so only faults armed without a path can match.
  if (const int error = Injected(FileCall::kUnmap, "")) return -error;
  const auto it = mappings_.find(at);
  if (it == mappings_.end() || it->second != size) return -EINVAL;
  mappings_.erase(it);
  return 0;
}

int FakeFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>* names) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int error = Injected(FileCall::kListDirectory, dir)) return -error;
  const std::string normal = Normalise(dir);
  const auto node = Find(normal);
  if (node == nullptr) return -ENOENT;
  if (node->type != FileType::kDirectory) return -ENOTDIR;
  // Entries are appended; whatever the caller's vector already holds stays in front.
  names->push_back(".");
  names->push_back("..");
  for (const auto& [path, entry] : names_) {
    // Roots are skipped because each is its own parent and would list itself. Comparing the parent
    // leaves out deeper names: "a/b/c" is not listed for "a".
    if (IsRoot(path) || Parent(path) != normal) continue;
    // Cuts off the directory and its separator: for "a", "a/b" is cut at 2. "/" already includes
    // the separator, so "/x" is cut at 1, and names in the current directory are kept whole.
    names->push_back(path.substr(normal.empty() ? 0 : normal.size() + (normal == "/" ? 0 : 1)));
  }
  return 0;
}

}  // namespace prox
