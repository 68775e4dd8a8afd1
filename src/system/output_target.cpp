/*
 * Decides how an output path is to be written, and reports why when it cannot be. FindOutputTarget
 * first tries the path as a name for an open descriptor, then splits off the folder and lets
 * LookAt examine what the name holds. Regular files, links and unused names go through Replaced,
 * which checks the folder without creating anything; devices, and FIFOs unless fifo_replaced is
 * set, are opened at once and their descriptor is returned in the target. File system calls give
 * negative errno values, which are negated before they are stored in Error.
 */
#include "system/output_target.h"

#include <fcntl.h>

#include <cerrno>

#include "base/runtime_error.h"

namespace prox {
namespace {

// A change of what the name holds between the look and the open is looked
// at again this many times before it is an error.
constexpr int kLooks = 3;

// Looks at the last component only: "out/" leaves it empty and "a/.." leaves "..", so both are
// refused.
bool NamesAFileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  return !last.empty() && last != "." && last != "..";
}

// "a/b" gives "a", "/f" gives "/", and a bare "f" gives an empty string, which Replaced reads as
// ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FoundTarget Refused(FoundTarget found, TargetProblem problem, int error) {
  found.Problem = problem;
  found.Error = error;
  return found;
}

TargetProblem ProblemOfOpen(int error) {
  switch (error) {
    case ENXIO: return TargetProblem::kNoReader;
    case EACCES:
    case EPERM:
    case EROFS: return TargetProblem::kNoRight;
    case EISDIR: return TargetProblem::kIsDirectory;
    default: return TargetProblem::kOther;
  }
}

// A name whose new file is made in its folder: the folder must be one, and
// writable.
FoundTarget Replaced(FileSystem& fs, FoundTarget found) {
  const std::string& dir = found.Target.Directory;
  FileStatus folder;
  const int looked = fs.Stat(dir.empty() ? "." : dir, &folder);
  if (looked != 0 || folder.Type != FileType::kDirectory) {
    return Refused(std::move(found), TargetProblem::kNoFolder, looked != 0 ? -looked : ENOTDIR);
  }
  const int may = fs.AccessForWriting(dir.empty() ? "." : dir);
  if (may != 0) return Refused(std::move(found), ProblemOfOpen(-may), -may);
  return found;
}

// A device or FIFO opened for writing, without waiting for a reader, and
// checked to be the file that was looked at. -EAGAIN when it is another.
int OpenInPlace(FileSystem& fs, const std::string& path, const FileStatus& seen) {
  // With O_NONBLOCK a FIFO that has no reader fails with ENXIO instead of hanging, and
  // ProblemOfOpen turns that into kNoReader. O_NOCTTY keeps a terminal from becoming the
  // controlling one.
  const int fd = fs.Open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fd;
  FileStatus opened;
  // Device and inode together identify a file, so a name switched since the look is noticed before
  // anything is written to it.
  if (fs.FStat(fd, &opened) != 0 || opened.Device != seen.Device || opened.Inode != seen.Inode) {
    fs.Close(fd);
    return -EAGAIN;
  }
  const int blocking = fs.SetBlocking(fd);
  if (blocking != 0) {
    fs.Close(fd);
    return blocking;
  }
  return fd;
}

// One look at path: -EAGAIN when what it named changed before the open.
FoundTarget LookAt(FileSystem& fs, FoundTarget found, bool fifo_replaced) {
  // A reference into found, so it must not be read once found has been moved from.
  const std::string& path = found.Target.Path;
  // O_PATH gets a handle without opening the file itself, so a FIFO does not block and a device is
  // not disturbed. With O_NOFOLLOW it yields a link itself, which the kLink case relies on.
  const int probe = fs.Open(path, O_PATH | O_NOFOLLOW);
  // A missing parent also lands here; the folder check in Replaced then reports it as kNoFolder.
  if (probe == -ENOENT || probe == -ENOTDIR) return Replaced(fs, std::move(found));
  if (probe < 0) return Refused(std::move(found), ProblemOfOpen(-probe), -probe);
  FileStatus seen;
  const int looked = fs.FStat(probe, &seen);
  fs.Close(probe);
  if (looked != 0) return Refused(std::move(found), TargetProblem::kOther, -looked);
  switch (seen.Type) {
    case FileType::kDirectory:
      return Refused(std::move(found), TargetProblem::kIsDirectory, EISDIR);
    case FileType::kRegular: {
      // Replacing needs rights on the folder alone, so without this check a write-protected file
      // would be accepted as a target.
      const int may = fs.AccessForWriting(path);
      if (may != 0) return Refused(std::move(found), ProblemOfOpen(-may), -may);
      found.Target.Old = seen;
      return Replaced(fs, std::move(found));
    }
    // The link itself is the thing replaced; what it points to is not examined, and Old is not
    // set.
    case FileType::kLink: return Replaced(fs, std::move(found));
    case FileType::kFifo:
      if (fifo_replaced) return Replaced(fs, std::move(found));
      break;
    case FileType::kDevice: break;
    case FileType::kOther: return Refused(std::move(found), TargetProblem::kOther, ENXIO);
  }
  const int fd = OpenInPlace(fs, path, seen);
  if (fd < 0) return Refused(std::move(found), ProblemOfOpen(-fd), -fd);
  found.Target.Way = OutputWay::kInPlace;
  found.Target.Fd = fd;
  return found;
}

}  // namespace

std::optional<int> NamedDescriptor(std::string_view path) {
  if (path == "-" || path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (path.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = path.substr(prefix.size());
    // Nine digits at most keep the sum below within an int; ten could overflow it. "/dev/fd/12"
    // goes 1, then 1 * 10 + 2 = 12.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int fd = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return std::nullopt;
}

int TargetErrorNumber(const FoundTarget& found) {
  switch (found.Problem) {
    case TargetProblem::kNoFolder: return kPathNotFound;
    case TargetProblem::kOther: return ErrorNumberForOpen(found.Error);
    default: return kAccessDenied;
  }
}

FoundTarget FindOutputTarget(FileSystem& fs, const std::string& path, bool fifo_replaced) {
  FoundTarget found;
  found.Target.Path = path;
  // Comes before the checks on names, since "-" or "/dev/stdout" would otherwise be examined as a
  // file.
  if (const std::optional<int> fd = NamedDescriptor(path)) {
    found.Target.Way = OutputWay::kDescriptor;
    found.Target.Fd = *fd;
    FileStatus status;
    const int looked = fs.FStat(*fd, &status);
    if (looked != 0) return Refused(std::move(found), TargetProblem::kDescriptorNotOpen, -looked);
    return found;
  }
  if (!NamesAFileName(path)) return Refused(std::move(found), TargetProblem::kNamesNoFile, EISDIR);
  found.Target.Directory = FolderOf(path);
  FoundTarget looked;
  for (int look = 0; look < kLooks; ++look) {
    // found is passed by value, so each look starts from the same path and folder with nothing
    // left from the last one. If the third look still ends in EAGAIN, that result is returned as
    // the error.
    looked = LookAt(fs, found, fifo_replaced);
    if (looked.Error != EAGAIN) break;
  }
  return looked;
}

}  // namespace prox
