#include "system/host_files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/cp437.h"

namespace prox {
namespace {

// "dir/" and "name" of a host path; the directory part keeps its "/".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string HostPath(std::string_view typed) {
  std::string path(typed);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string ResolveDataFile(std::string_view typed) {
  const std::string path = HostPath(typed);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
  const auto [dir, name] = SplitPath(path);
  if (name.empty()) return path;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return path;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(d)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  ::closedir(d);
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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int OpenForReading(const std::string& path, ErrorSite site) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT && !IsDirectory(SplitPath(path).first)) {
      RaiseRuntimeError(kPathNotFound, site);
    }
    RaiseRuntimeError(ErrorNumberForOpen(err), site);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseRuntimeError(kAccessDenied, site);
  }
  return fd;
}

}  // namespace prox
