/*
 * Tries an exchange of names first, then sorts its outcome into rename, failure, undo or success.
 */
#include "system/swap_into_place.h"

#include <cerrno>

namespace prox {

int SwapIntoPlace(FileSystem& fs, const std::string& from, const std::string& to,
                  FileStatus* displaced) {
  const int swapped = fs.Exchange(from, to);
  if (swapped == -ENOENT || swapped == -EINVAL || swapped == -ENOSYS || swapped == -EOPNOTSUPP) {
    return fs.Rename(from, to);
  }
  if (swapped != 0) return swapped;
  if (fs.LStat(from, displaced) != 0) {
    *displaced = FileStatus{};
  } else if (displaced->Type == FileType::kDirectory) {
    // Exchanging the same two names again undoes the first exchange.
    fs.Exchange(from, to);
    return -EISDIR;
  }
  return kSwapped;
}

}  // namespace prox
