#include "system/listing_writer.h"

#include <new>
#include <utility>

namespace prox {

ListingWriter::ListingWriter(FileSystem& fs, int fd, std::atomic<std::uint64_t>& written,
                             const std::atomic_flag& stop)
    : fs_(fs), fd_(fd), written_(written), stop_(stop) {
  free_.reserve(kBuffers);
  made_ = 1;  // the caller's own
  thread_ = std::thread([this] { Run(); });
}

ListingWriter::~ListingWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ListingWriter::Hand(std::string& buffer) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return count_ < kBuffers; });
  queue_[(head_ + count_) % kBuffers] = std::move(buffer);
  ++count_;
  changed_.notify_all();
  buffer.clear();
  if (free_.empty() && made_ < kBuffers) {
    ++made_;
    lock.unlock();
    try {
      buffer.reserve(kBufferBytes);
      return;
    } catch (const std::bad_alloc&) {  // one that comes back does as well
      lock.lock();
      --made_;
    }
  }
  changed_.wait(lock, [this] { return !free_.empty(); });
  buffer = std::move(free_.back());
  free_.pop_back();
}

void ListingWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return count_ == 0 && !busy_; });
}

bool ListingWriter::WriteOut(FileSystem& fs, int fd, std::string_view text,
                             std::atomic<std::uint64_t>& written, const std::atomic_flag* stop) {
  while (!text.empty()) {
    if (stop != nullptr && stop->test()) return false;
    const long n = fs.Write(fd, text.data(), text.size());
    if (n < 0) return false;
    written.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void ListingWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || count_ > 0; });
    if (count_ == 0) return;
    std::string text = std::move(queue_[head_]);
    head_ = (head_ + 1) % kBuffers;
    --count_;
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
    if (!failed() && !WriteOut(fs_, fd_, text, written_, &stop_) && !stop_.test()) {
      failed_.store(true, std::memory_order_release);
    }
    text.clear();
    lock.lock();
    free_.push_back(std::move(text));
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace prox
