/*
 * Gathers text in a buffer, passes it on to a descriptor and, at Commit, gives a replaced target
 * its finished content. Start chooses the descriptor: the target's own, or that of a new file. fd_
 * also tells whether the file is still open: Discard sets it to -1, so the destructor does nothing
 * after a Commit or a failure that has already discarded.
 */
#include "system/whole_file.h"

#include <cerrno>
#include <utility>

#include "system/swap_into_place.h"

namespace prox {
namespace {

// Writes all of data to fd, going on after short writes; false when the
// file system refuses some.
bool WriteAll(FileSystem& fs, int fd, std::string_view data) {
  while (!data.empty()) {
    const long n = fs.Write(fd, data.data(), data.size());
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Lets the path constructor delegate with a checked target: a problem raises before a new file is
// made.
OutputTarget Found(FileSystem& fs, const std::string& path, ErrorSite site) {
  FoundTarget found = FindOutputTarget(fs, path);
  if (found.Problem != TargetProblem::kNone) RaiseRuntimeError(TargetErrorNumber(found), site);
  return std::move(found.Target);
}

}  // namespace

WholeFile::WholeFile(FileSystem& fs, const std::string& path, ErrorSite site)
    : WholeFile(fs, Found(fs, path, site), site) {}

WholeFile::WholeFile(FileSystem& fs, OutputTarget target, ErrorSite site)
    : fs_(fs), target_(std::move(target)), site_(site) {
  Start();
  buffer_.reserve(kBufferBytes);
}

void WholeFile::Start() {
  if (!IsReplaced(target_)) {
    fd_ = target_.Fd;
    return;
  }
  const int made = new_file_.Make(fs_, target_);
  // The name's folder is missing, not the file.
  if (made < 0)
    RaiseRuntimeError(made == -ENOENT ? kPathNotFound : ErrorNumberForOpen(-made), site_);
  fd_ = new_file_.fd();
}

WholeFile::~WholeFile() { Discard(); }

bool WholeFile::Discard() {
  if (fd_ < 0) return true;
  // Marked closed before the close is tried, so a failed close is not repeated.
  fd_ = -1;
  switch (target_.Way) {
    case OutputWay::kDescriptor: return true;
    case OutputWay::kInPlace: return fs_.Close(target_.Fd) == 0;
    case OutputWay::kReplaced: break;
  }
  new_file_.RemoveName();
  return new_file_.Close() == 0;
}

void WholeFile::Write(std::string_view text) {
  // With 60000 bytes held, a text of 10000 would pass 65536, so the older bytes go out first, in
  // order.
  if (buffer_.size() + text.size() > kBufferBytes) Flush();
  // The buffer is empty by now, so a text this large can bypass it.
  if (text.size() >= kBufferBytes) {
    if (!WriteAll(fs_, fd_, text)) {
      Discard();
      RaiseRuntimeError(kDiskWriteError, site_);
    }
    return;
  }
  buffer_ += text;
}

void WholeFile::Flush() {
  const bool written = WriteAll(fs_, fd_, buffer_);
  buffer_.clear();
  if (!written) {
    Discard();
    RaiseRuntimeError(kDiskWriteError, site_);
  }
}

void WholeFile::Commit() {
  Flush();
  if (IsReplaced(target_) && PutInPlace() != 0) {
    Discard();
    RaiseRuntimeError(kDiskWriteError, site_);
  }
  // A close can report a late write error, so its failure counts too.
  if (!Discard()) RaiseRuntimeError(kDiskWriteError, site_);
}

// After a swap the hidden name holds the older file, which is removed.
int WholeFile::PutInPlace() {
  const int result = new_file_.PutInPlace(target_.Path);
  if (result == kSwapped) new_file_.RemoveName();
  // Commit takes a nonzero result as failure, so kSwapped, which is 1, becomes 0.
  return result == kSwapped ? 0 : result;
}

void WriteWholeFile(FileSystem& fs, const std::string& path, std::string_view content,
                    ErrorSite site) {
  WholeFile file(fs, path, site);
  file.Write(content);
  file.Commit();
}

void WriteWholeFile(FileSystem& fs, OutputTarget target, std::string_view content, ErrorSite site) {
  WholeFile file(fs, std::move(target), site);
  file.Write(content);
  file.Commit();
}

}  // namespace prox
