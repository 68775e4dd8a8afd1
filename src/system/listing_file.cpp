/*
 * Gathers listing text in a buffer, moves it to an open file in whole blocks, and gives that file
 * its name when the run ends. Create() must come first; Write() and Pass() then append, writing on
 * the caller's thread until StartWriter() brings in a ListingWriter. Close() and Abandon() both
 * stop that writer, put out what remains, and go through PutInPlace() and CloseTarget(). The
 * signal path enters at PutInPlace() through the shared pointer active, and placed_ keeps the two
 * paths from naming the file twice.
 */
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

[[noreturn]] void RaiseCreate(int error) {
  // ENOENT means a missing directory here, since the listing itself need not exist yet.
  RaiseRuntimeError(error == ENOENT ? kPathNotFound : ErrorNumberForOpen(error),
                    ErrorSite::kListingCreate);
}

// What is wrong with the listing's name, raised.
[[noreturn]] void RaiseTarget(const FoundTarget& found) {
  RaiseRuntimeError(TargetErrorNumber(found), found.Problem == TargetProblem::kNoReader
                                                  ? ErrorSite::kListingNoReader
                                                  : ErrorSite::kListingCreate);
}

}  // namespace

ListingFile::~ListingFile() {
  Abandon();
  JoinUnlinking();
  ListingFile* self = this;
  // Cleared only if it still points here, as a later listing may have registered itself.
  active.compare_exchange_strong(self, nullptr);
}

void ListingFile::Create(FileSystem& fs, const std::string& host_path, const std::string& data_path,
                         std::size_t threads, bool fifo_replaced) {
  // A std::thread that is still joinable must not be assigned over, so an earlier unlinking ends
  // first.
  JoinUnlinking();
  fs_ = &fs;
  own_writer_ = threads > 1;
  final_path_ = host_path;
  data_path_ = data_path;
  // A name the listing may not take is refused before anything is made: a
  // directory, or a file that may not be opened for writing.
  const FoundTarget found = FindOutputTarget(fs, host_path, fifo_replaced);
  if (found.Problem != TargetProblem::kNone) RaiseTarget(found);
  way_ = found.Target.Way;
  if (IsReplaced(found.Target)) {
    const int made = new_file_.Make(fs, found.Target);
    if (made < 0) RaiseCreate(-made);
    fd_ = new_file_.fd();
  } else {
    fd_ = found.Target.Fd;
  }
  written_ = 0;
  offset_ = sync_mark_ = 0;
  writer_tried_ = refused_ = false;
  placed_.clear();
  buffer_.reserve(kBlockSize * kGatherBlocks);
  // Registered last, so a signal finds the fields above already set.
  active = this;
  SetListingHook(&ListingFile::PutInPlaceNow);
}

void ListingFile::Write(std::string_view cp437) {
  if (writer_) return Gather(cp437);
  buffer_ += cp437;
  if (buffer_.size() >= kBlockSize * kGatherBlocks) {
    // With 65,600 bytes gathered, 65,536 go out and 64 stay, which keeps offset_ on a block
    // boundary.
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
    // Counted before the hand-over, which must leave buffer_ empty for the loop to go on.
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
  // Text gathered earlier goes first, or the long text would overtake it.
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
    // From a mark of 1,048,576 and an end of 1,114,200, the distance 65,624 leaves 88 over, so the
    // mark moves to 1,114,112.
    sync_mark_ = end - (end - sync_mark_) % kBlockSize;
    CheckWriter();
  }
}

void ListingFile::StartWriter() {
  // Set before the attempt, so a failed start is not repeated at each later flush; writer_ stays
  // null and Write() carries on alone.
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
  // A failure past sync_mark_ stays silent until the mark passes written_.
  if (refused_ || !writer_->failed() || written_.load() >= sync_mark_) return;
  refused_ = true;
  buffer_.clear();
  RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingWrite);
}

bool ListingFile::StopWriter() {
  if (!writer_) return false;
  writer_->Drain();
  const bool failed = writer_->failed();
  // Held-back text returns to buffer_, so the buffer's start moves back by as much.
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
  // The mark lies within the buffered text, so the flush cannot ask for more than there is.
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
  // Advances even after a refusal: offset_ follows the text, written_ what the file took.
  offset_ += bytes;
  return done;
}

void ListingFile::Flush(std::size_t bytes) {
  if (!Hand(bytes)) {
    // Emptied so that a following Abandon() has nothing more to write.
    buffer_.clear();
    RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingWrite);
  }
}

int ListingFile::PutInPlace(bool cut) {
  // The first caller to set the flag does the work; a signal arriving later, or a second call,
  // gets 0.
  if (fd_ < 0 || placed_.test_and_set()) return 0;
  ListingFile* self = this;
  if (way_ != OutputWay::kReplaced) {
    active.compare_exchange_strong(self, nullptr);
    return 0;
  }
  const std::uint64_t written = written_.load();
  // With 300 bytes written, the file is cut to 256.
  if (cut && written % kBlockSize != 0) fs_->FTruncate(fd_, written - written % kBlockSize);
  // Checked at this late point because the name may have become the data file during the run.
  if (SameFile(*fs_, final_path_, data_path_)) {
    new_file_.RemoveName();
    return -EEXIST;
  }
  const int result = Replace(!cut);
  active.compare_exchange_strong(self, nullptr);
  return result;
}

int ListingFile::Replace(bool later) {
  // After a swap the hidden name holds what the listing's name held: an
  // older listing, a link.
  const int result = new_file_.PutInPlace(final_path_);
  if (result != kSwapped) return result;
  FileStatus old;
  // LStat judges a link itself, so a link to a huge file is unlinked directly.
  const bool large = later && fs_->LStat(new_file_.hidden_path(), &old) == 0 &&
                     old.Type == FileType::kRegular && old.Size >= kUnlinkedAside;
  if (large && UnlinkAside()) {
    // The name now belongs to the thread, which holds its own copy of the path.
    new_file_.Forget();
  } else {
    new_file_.RemoveName();
  }
  return 0;
}

bool ListingFile::UnlinkAside() {
  if (!own_writer_) return false;
  try {
    unlinking_ = std::thread([fs = fs_, path = new_file_.hidden_path()] { fs->Unlink(path); });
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
  // Closed before any raise below, so a failed naming still releases the descriptor.
  const int closed = CloseTarget();
  if (placed == -EEXIST) RaiseRuntimeError(kAccessDenied, ErrorSite::kListingIsDataFile);
  if (placed != 0) RaiseRuntimeError(ErrorNumberForOpen(-placed), ErrorSite::kListingClose);
  if (closed != 0) RaiseRuntimeError(kDiskWriteError, ErrorSite::kListingClose);
}

void ListingFile::Abandon() {
  if (fd_ < 0) return;
  // What the file takes of the whole blocks stays, cut back to whole blocks;
  // nothing more after a refusal.
  const bool refused = StopWriter();
  // Once a signal has placed the listing, its content is left alone.
  if (!placed_.test() && !refused) Hand(buffer_.size() - buffer_.size() % kBlockSize);
  buffer_.clear();
  PutInPlace(true);
  CloseTarget();
}

int ListingFile::CloseTarget() {
  const int fd = fd_;
  // Reset first, so Abandon() after Close() does nothing, even when closing failed.
  fd_ = -1;
  switch (way_) {
    case OutputWay::kDescriptor: return 0;
    case OutputWay::kInPlace: return fs_->Close(fd);
    case OutputWay::kReplaced: break;
  }
  return new_file_.Close();
}

void ListingFile::PutInPlaceNow() {
  if (ListingFile* listing = active.load()) listing->PutInPlace(true);
}

}  // namespace prox
