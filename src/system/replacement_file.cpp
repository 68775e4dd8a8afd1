#include "system/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "system/signals.h"
#include "system/swap_into_place.h"

namespace prox {
namespace {

constexpr int kNameAttempts = 64;
constexpr std::size_t kHexDigits = 12;
constexpr char kHex[] = "0123456789abcdef";

// The new files there are now, for the signal handlers.
constexpr std::size_t kSlots = 16;
std::atomic<ReplacementFile*> slots[kSlots];

void Register(ReplacementFile* file) {
  SetNewFilesHook(&RemoveNamedNewFiles);
  for (auto& slot : slots) {
    ReplacementFile* empty = nullptr;
    if (slot.compare_exchange_strong(empty, file)) return;
  }
}

void Unregister(ReplacementFile* file) {
  for (auto& slot : slots) {
    ReplacementFile* self = file;
    slot.compare_exchange_strong(self, nullptr);
  }
}

// A hidden name in dir ("dir/" or "") that no other run is using: the
// process, the clock and a counter mixed, in hexadecimal.
std::string HiddenName(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) << 28 ^
                       static_cast<std::uint64_t>(now.tv_nsec) ^
                       static_cast<std::uint64_t>(now.tv_sec) << 30 ^ counter++ << 16;
  std::string name = dir + ".prox-";
  for (std::size_t i = 0; i < kHexDigits; ++i, seed >>= 4) name += kHex[seed & 15];
  return name;
}

// The next name to try after one that was taken: its hexadecimal digits
// counted on by one, in place (no allocation, for a signal handler).
void NextHiddenName(std::string& name) {
  for (std::size_t at = name.size(); at-- > name.size() - kHexDigits;) {
    char& digit = name[at];
    digit = kHex[((digit <= '9' ? digit - '0' : digit - 'a' + 10) + 1) & 15];
    if (digit != '0') break;  // no carry
  }
}

std::string FolderPrefix(const std::string& dir) {
  return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  RemoveName();
  Close();
  Unregister(this);
}

int ReplacementFile::Make(FileSystem& fs, const OutputTarget& target) {
  fs_ = &fs;
  const std::string dir = FolderPrefix(target.Directory);
  hidden_ = HiddenName(dir);
  // Known to the signal handlers before it may have a name.
  Register(this);
  int fd = fs.Open(dir.empty() ? "." : dir, O_WRONLY | O_TMPFILE, 0666);
  const bool nameless = !(fd == -EOPNOTSUPP || fd == -EISDIR || fd == -EINVAL);
  for (int attempt = 0; !nameless && attempt < kNameAttempts; ++attempt) {
    fd = fs.Open(hidden_, O_WRONLY | O_CREAT | O_EXCL, 0666);
    named_ = fd >= 0;
    if (fd != -EEXIST) break;
    NextHiddenName(hidden_);
  }
  if (fd < 0) {
    Unregister(this);
    return fd;
  }
  fd_ = fd;
  if (target.Old) {
    // The owner first: a change of owner may clear the set-id bits.
    const int owned = fs.FChown(fd, target.Old->Owner, target.Old->Group);
    (void)owned;  // EPERM: the process may not give the file away; it stays its own
    fs.FChmod(fd, target.Old->Mode);
  }
  return 0;
}

int ReplacementFile::PutInPlace(const std::string& path) {
  if (!named_) {
    const int linked = fs_->LinkAt(fd_, path);
    if (linked != -EEXIST) return linked;  // done, or failed with the name free
    int result = -EEXIST;
    for (int attempt = 0; result == -EEXIST && attempt < kNameAttempts; ++attempt) {
      result = fs_->LinkAt(fd_, hidden_);
      if (result == -EEXIST) NextHiddenName(hidden_);
    }
    if (result != 0) return result;
    named_ = true;
  }
  FileStatus old;
  const int result = SwapIntoPlace(*fs_, hidden_, path, &old);
  if (result == kSwapped) return kSwapped;
  if (result != 0) {
    RemoveName();
    return result;
  }
  named_ = false;  // renamed onto the output's name
  return 0;
}

int ReplacementFile::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  return fs_->Close(fd);
}

void ReplacementFile::Forget() { named_ = false; }

void ReplacementFile::RemoveName() {
  if (!named_) return;
  named_ = false;
  fs_->Unlink(hidden_);
}

void RemoveNamedNewFiles() {
  for (auto& slot : slots) {
    if (ReplacementFile* file = slot.load()) file->RemoveName();
  }
}

}  // namespace prox
