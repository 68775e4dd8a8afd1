#include "system/listing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <new>
#include <system_error>

#include "base/runtime_error.h"
#include "system/host_files.h"
#include "system/signals.h"
#include "system/swap_into_place.h"

namespace prox {
namespace {

// The listing of the run, for the signal handlers.
std::atomic<ListingFile*> active{nullptr};

constexpr int kNameAttempts = 64;
constexpr std::size_t kHexDigits = 16;
constexpr char kTempSuffix[] = ".tmp";

// "dir/" of a host path, "" for none.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A hidden name in dir that no other run is using: the process, the clock
// and a counter, in hexadecimal.
std::string TempName(const std::string& dir) {
  static unsigned counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) << 40 ^
                       static_cast<std::uint64_t>(now.tv_nsec) << 8 ^
                       static_cast<std::uint64_t>(now.tv_sec) << 20 ^ counter++;
  std::string name = dir + ".prox-";
  for (std::size_t i = 0; i < kHexDigits; ++i, seed >>= 4) name += "0123456789abcdef"[seed & 15];
  return name + kTempSuffix;
}

// The next name to try after one that was taken: its hexadecimal digits
// counted on by one, in place (no allocation, for a signal handler).
void NextTempName(std::string& name) {
  constexpr char kHex[] = "0123456789abcdef";
  const std::size_t last = name.size() - sizeof kTempSuffix;
  for (std::size_t at = last; at + kHexDigits > last; --at) {
    char& digit = name[at];
    digit = kHex[((digit <= '9' ? digit - '0' : digit - 'a' + 10) + 1) & 15];
    if (digit != '0') break;  // no carry
  }
}

[[noreturn]] void RaiseCreate(int error) {
  RaiseRuntimeError(error == ENOENT ? kPathNotFound : ErrorNumberForOpen(error),
                    ErrorSite::kListingCreate);
}

}  // namespace

ListingFile::~ListingFile() {
  Abandon();
  JoinUnlinking();
  ListingFile* self = this;
  active.compare_exchange_strong(self, nullptr);
}

void ListingFile::Create(FileSystem& fs, const std::string& host_path, const std::string& data_path,
                         std::size_t threads) {
  JoinUnlinking();
  fs_ = &fs;
  own_writer_ = threads > 1;
  final_path_ = host_path;
  data_path_ = data_path;
  // A name the listing may not take is refused before anything is made: a
  // directory, or a file that may not be opened for writing.
  FileStatus status;
  const int found = fs.LStat(host_path, &status);
  if (found != 0 && found != -ENOENT) RaiseCreate(-found);
  if (found == 0 && status.Type == FileType::kDirectory) RaiseCreate(EISDIR);
  if (found == 0 && status.Type == FileType::kRegular) {
    const int probe = fs.Open(host_path, O_WRONLY | O_NOFOLLOW);
    if (probe >= 0) fs.Close(probe);
    if (probe < 0 && probe != -ELOOP) RaiseCreate(-probe);  // a link now: to be replaced
  }
  MakeNewFile(DirectoryOf(host_path));
  written_ = 0;
  offset_ = sync_mark_ = 0;
  writer_tried_ = refused_ = false;
  placed_.clear();
  buffer_.reserve(kBlockSize * kGatherBlocks);
  active = this;
  SetListingHook(&ListingFile::PutInPlaceNow);
}

void ListingFile::MakeNewFile(const std::string& dir) {
  temp_path_ = TempName(dir);
  int fd = fs_->Open(dir.empty() ? "." : dir, O_WRONLY | O_TMPFILE, 0666);
  named_ = fd == -EOPNOTSUPP || fd == -EISDIR || fd == -EINVAL;
  for (int attempt = 0; named_ && attempt < kNameAttempts; ++attempt) {
    fd = fs_->Open(temp_path_, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd != -EEXIST) break;
    temp_path_ = TempName(dir);
  }
  if (fd < 0) RaiseCreate(-fd);
  fd_ = fd;
}

void ListingFile::Write(std::string_view cp437) {
  if (writer_) return Gather(cp437);
  buffer_ += cp437;
  if (buffer_.size() >= kBlockSize * kGatherBlocks) {
    Flush(buffer_.size() - buffer_.size() % kBlockSize);
    sync_mark_ = offset_;
    if (!writer_tried_ && offset_ >= kWriterAfter) StartWriter();
  }
}

void ListingFile::Gather(std::string_view cp437) {
  // A buffer goes to the writer thread once it is full.
  while (buffer_.size() + cp437.size() >= ListingWriter::kBufferBytes) {
    const std::size_t room = ListingWriter::kBufferBytes - buffer_.size();
    buffer_.append(cp437.substr(0, room));
    cp437.remove_prefix(room);
    offset_ += buffer_.size();
    writer_->HandBuffer(buffer_);
  }
  buffer_ += cp437;
  Marked();
}

void ListingFile::Pass(std::string& text) {
  if (!writer_ || text.size() < kPassOn) {
    Write(text);
    text.clear();
    return;
  }
  if (!buffer_.empty()) {
    offset_ += buffer_.size();
    writer_->HandBuffer(buffer_);
  }
  offset_ += text.size();
  writer_->HandText(text);
  Marked();
}

void ListingFile::Marked() {
  // Where a listing written 64 KB at a time would have written up to.
  const std::uint64_t end = offset_ + buffer_.size();
  if (end - sync_mark_ >= kBlockSize * kGatherBlocks) {
    sync_mark_ = end - (end - sync_mark_) % kBlockSize;
    CheckWriter();
  }
}

void ListingFile::StartWriter() {
  writer_tried_ = true;
  if (!own_writer_) return;
  try {
    buffer_.reserve(ListingWriter::kBufferRoom);
    writer_ = std::make_unique<ListingWriter>(*fs_, fd_, written_, placed_);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

void ListingFile::CheckWriter() {
  if (refused_ || !writer_->failed() || written_.load() >= sync_mark_) return;
  refused_ = true;
  buffer_.clear();
  RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingWrite);
}

bool ListingFile::StopWriter() {
  if (!writer_) return false;
  writer_->Drain();
  const bool failed = writer_->failed();
  if (!failed) offset_ -= writer_->TakeHeldBack(buffer_);
  writer_.reset();
  return failed;
}

void ListingFile::Settle() {
  if (!writer_) return;
  writer_->Drain();
  CheckWriter();
  if (writer_->failed()) return;
  offset_ -= writer_->TakeHeldBack(buffer_);
  if (sync_mark_ > offset_) {
    Flush(static_cast<std::size_t>(sync_mark_ - offset_));
  }
}

void ListingFile::WriteLine(std::string_view cp437) {
  Write(cp437);
  Write(kLineEnd);
}

bool ListingFile::Hand(std::size_t bytes) {
  const bool done =
      ListingWriter::WriteOut(*fs_, fd_, std::string_view(buffer_).substr(0, bytes), written_);
  buffer_.erase(0, bytes);
  offset_ += bytes;
  return done;
}

void ListingFile::Flush(std::size_t bytes) {
  if (!Hand(bytes)) {
    buffer_.clear();
    RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingWrite);
  }
}

int ListingFile::PutInPlace(bool cut) {
  if (fd_ < 0 || placed_.test_and_set()) return 0;
  const std::uint64_t written = written_.load();
  if (cut && written % kBlockSize != 0) fs_->FTruncate(fd_, written - written % kBlockSize);
  if (SameFile(*fs_, final_path_, data_path_)) {
    if (named_) fs_->Unlink(temp_path_);
    return -EEXIST;
  }
  int result = 0;
  for (int attempt = 0; !named_ && attempt < kNameAttempts; ++attempt) {
    result = fs_->LinkAt(fd_, temp_path_);
    if (result != -EEXIST) break;
    NextTempName(temp_path_);
  }
  if (result == 0) result = Replace(!cut);
  if (result != 0) fs_->Unlink(temp_path_);
  ListingFile* self = this;
  active.compare_exchange_strong(self, nullptr);
  return result;
}

int ListingFile::Replace(bool later) {
  // After a swap the hidden name holds what the listing's name held: an
  // older listing, a link.
  FileStatus old;
  const int result = SwapIntoPlace(*fs_, temp_path_, final_path_, &old);
  if (result != kSwapped) return result;
  if (!(later && old.Type == FileType::kRegular && old.Size >= kUnlinkedAside && UnlinkAside())) {
    fs_->Unlink(temp_path_);
  }
  return 0;
}

bool ListingFile::UnlinkAside() {
  if (!own_writer_) return false;
  try {
    unlinking_ = std::thread([fs = fs_, path = temp_path_] { fs->Unlink(path); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ListingFile::JoinUnlinking() {
  if (unlinking_.joinable()) unlinking_.join();
}

void ListingFile::Close() {
  Settle();
  if (StopWriter()) {  // what it was handed after the refusal is lost
    buffer_.clear();
    RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingWrite);
  }
  Flush(buffer_.size());
  const int placed = PutInPlace(false);
  const int fd = fd_;
  fd_ = -1;
  const int closed = fs_->Close(fd);
  if (placed == -EEXIST) RaiseRuntimeError(kAccessDenied, ErrorSite::kListingIsDataFile);
  if (placed != 0) RaiseRuntimeError(ErrorNumberForOpen(-placed), ErrorSite::kListingClose);
  if (closed != 0) RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingClose);
}

void ListingFile::Abandon() {
  if (fd_ < 0) return;
  // What the file takes of the whole blocks stays, cut back to whole blocks;
  // nothing more after a refusal.
  const bool refused = StopWriter();
  if (!placed_.test() && !refused) Hand(buffer_.size() - buffer_.size() % kBlockSize);
  buffer_.clear();
  PutInPlace(true);
  fs_->Close(fd_);
  fd_ = -1;
}

void ListingFile::PutInPlaceNow() {
  if (ListingFile* listing = active.load()) listing->PutInPlace(true);
}

}  // namespace prox
