/*
 * Turns names as typed into host paths, compares paths, and opens the data file. A typed name
 * first gets "/" for every "\"; if it is then missing, its directory is searched for another
 * letter case. Only OpenForReading opens a descriptor, and it either returns it or raises. Nothing
 * is kept between calls, so an answer describes the file system at the moment of asking.
 */
#include "system/host_files.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/cp437.h"

namespace prox {
namespace {

// "dir/" and "name" of a host path; the directory part keeps its "/".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  // The directory part keeps its slash so that the two parts joined give the path again: "a/b" is
  // "a/" and "b", and "b" is "" and "b".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsDirectory(FileSystem& fs, const std::string& path) {
  FileStatus status;
  return fs.Stat(path.empty() ? "." : path, &status) == 0 && status.Type == FileType::kDirectory;
}

}  // namespace

std::string HostPath(std::string_view typed) {
  std::string path(typed);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool NamesAFile(std::string_view typed) {
  const std::size_t cut = typed.find_last_of("\\/");
  const std::string_view last = cut == std::string_view::npos ? typed : typed.substr(cut + 1);
  return !last.empty() && last != "." && last != "..";
}

std::string ResolveDataFile(FileSystem& fs, std::string_view typed) {
  const std::string path = HostPath(typed);
  FileStatus status;
  // LStat, so that a link whose target is missing still counts as the name typed. A failure other
  // than -ENOENT also keeps that name.
  if (fs.LStat(path, &status) != -ENOENT) return path;
  const auto [dir, name] = SplitPath(path);
  if (name.empty()) return path;
  std::vector<std::string> entries;
  if (fs.ListDirectory(dir, &entries) != 0) return path;
  std::vector<std::string> matches;
  for (const std::string& entry : entries) {
    if (::strcasecmp(entry.c_str(), name.c_str()) == 0) matches.push_back(entry);
  }
  if (matches.empty()) return path;
  // Several spellings of one name: take the first in byte order, so a run
  // always reads the same file.
  return dir + *std::min_element(matches.begin(), matches.end());
}

std::string ListingPathFor(std::string_view typed, std::string_view listing_file_name) {
  const std::size_t cut = listing_file_name.find_last_of("\\/");
  const std::string_view last =
      cut == std::string_view::npos ? listing_file_name : listing_file_name.substr(cut + 1);
  return SplitPath(HostPath(typed)).first + Cp437ToUtf8(last);
}

std::string ResolvedPath(FileSystem& fs, const std::string& path) {
  // The parts after the longest leading part that exists, last first.
  std::vector<std::string> rest;
  std::string head = path, resolved;
  // Cuts one part from the end until the head resolves. For "new/x.csv" with no "new", rest gets
  // "x.csv", then "new", and the empty head is tried as ".".
  while (fs.RealPath(head.empty() ? "." : head, &resolved) != 0) {
    if (head.empty() || head == "/") return path;
    const std::size_t slash = head.rfind('/');
    rest.push_back(slash == std::string::npos ? head : head.substr(slash + 1));
    head = slash == std::string::npos ? "" : slash == 0 ? "/" : head.substr(0, slash);
  }
  for (auto part = rest.rbegin(); part != rest.rend(); ++part) {
    if (part->empty() || *part == ".") continue;
    if (*part == "..") {
      const std::size_t slash = resolved.rfind('/');
      // The maximum with 1 keeps the root's slash: ".." after "/nowhere" leaves "/".
      resolved.erase(slash == std::string::npos ? 0 : std::max<std::size_t>(slash, 1));
      continue;
    }
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    resolved += *part;
  }
  return resolved;
}

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  FileStatus sa, sb;
  return fs.Stat(a, &sa) == 0 && fs.Stat(b, &sb) == 0 && sa.Device == sb.Device &&
         sa.Inode == sb.Inode;
}

int OpenForReading(FileSystem& fs, const std::string& path, ErrorSite site) {
  const int fd = fs.Open(path, O_RDONLY);
  if (fd < 0) {
    // ENOENT does not tell which part is missing, so the directory is looked at to choose between
    // the two errors.
    if (fd == -ENOENT && !IsDirectory(fs, SplitPath(path).first)) {
      RaiseRuntimeError(kPathNotFound, site);
    }
    RaiseRuntimeError(ErrorNumberForOpen(-fd), site);
  }
  FileStatus status;
  // A directory can be opened with O_RDONLY, so it is refused here, and the descriptor is closed
  // before the raise, as the caller never receives it.
  if (fs.FStat(fd, &status) != 0 || status.Type == FileType::kDirectory) {
    fs.Close(fd);
    RaiseRuntimeError(kAccessDenied, site);
  }
  return fd;
}

}  // namespace prox
