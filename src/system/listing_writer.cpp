/*
 * Writes texts to one descriptor from a separate thread, through a ring guarded by one mutex and
 * one condition variable. HandBuffer and HandText move a text into the ring; Run takes it out,
 * passes it to Put with the mutex released, and returns the emptied string to a pool for a later
 * call to give back. Put sends whole blocks and keeps the remainder in held_, so the tail reaches
 * the file only if the caller runs Drain, then TakeHeldBack, and writes it.
 */
#include "system/listing_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace prox {

ListingWriter::ListingWriter(FileSystem& fs, int fd, std::atomic<std::uint64_t>& written,
                             const std::atomic_flag& stop)
    : fs_(fs), fd_(fd), written_(written), stop_(stop) {
  // Every text that can be in the writer's hands at once fits: the thread
  // never allocates.
  buffers_.reserve(kBuffers);
  texts_.reserve(kQueued + 1);
  buffers_made_ = 1;
  // Started last, because Run pushes into the pools reserved above.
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

void ListingWriter::Queue(std::unique_lock<std::mutex>& lock, std::string& text, bool buffer) {
  // The byte bound is tested before the text is added, so one text larger than kQueuedBytes still
  // gets in rather than waiting forever.
  changed_.wait(lock, [this] { return count_ < kQueued && queued_bytes_ < kQueuedBytes; });
  queued_bytes_ += text.size();
  queue_[(head_ + count_) % kQueued] = Text{std::move(text), buffer};
  ++count_;
  changed_.notify_all();
  text = std::string();
}

void ListingWriter::HandBuffer(std::string& buffer) {
  std::unique_lock<std::mutex> lock(mutex_);
  Queue(lock, buffer, true);
  if (buffers_.empty() && buffers_made_ < kBuffers) {
    ++buffers_made_;
    // Reserved outside the lock, so the thread can go on taking and returning texts meanwhile.
    lock.unlock();
    try {
      buffer.reserve(kBufferRoom);
      return;
    } catch (const std::bad_alloc&) {  // one that comes back does as well
      lock.lock();
      --buffers_made_;
    }
  }
  // This wait ends even after a failed reserve: the buffer queued above comes back once it is
  // written or dropped.
  changed_.wait(lock, [this] { return !buffers_.empty(); });
  buffer = std::move(buffers_.back());
  buffers_.pop_back();
}

void ListingWriter::HandText(std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  Queue(lock, text, false);
  if (texts_.empty()) return;
  text = std::move(texts_.back());
  texts_.pop_back();
}

void ListingWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return count_ == 0 && !busy_; });
}

std::size_t ListingWriter::TakeHeldBack(std::string& text) {
  const std::size_t held = std::exchange(held_bytes_, 0);
  text.insert(0, held_, held);
  return held;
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

bool ListingWriter::Put(std::string_view text) {
  if (held_bytes_ > 0) {
    // With 100 bytes held and a text of 300, 28 complete the block, 256 go straight out and 16 are
    // held.
    const std::size_t n = std::min(kBlockBytes - held_bytes_, text.size());
    std::memcpy(held_ + held_bytes_, text.data(), n);
    held_bytes_ += n;
    text.remove_prefix(n);
    if (held_bytes_ < kBlockBytes) return true;
    held_bytes_ = 0;
    if (!WriteOut(fs_, fd_, std::string_view(held_, kBlockBytes), written_, &stop_)) return false;
  }
  const std::size_t whole = text.size() - text.size() % kBlockBytes;
  if (!WriteOut(fs_, fd_, text.substr(0, whole), written_, &stop_)) return false;
  held_bytes_ = text.size() - whole;
  std::memcpy(held_, text.data() + whole, held_bytes_);
  return true;
}

void ListingWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || count_ > 0; });
    // Tested on count_, not quit_, so texts still queued at destruction are handled first.
    if (count_ == 0) return;
    Text next = std::move(queue_[head_]);
    head_ = (head_ + 1) % kQueued;
    --count_;
    queued_bytes_ -= next.text.size();
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
    // Put also returns false once stop_ is raised, which must not be recorded as a refusal.
    if (!failed() && !Put(next.text) && !stop_.test()) {
      failed_.store(true, std::memory_order_release);
    }
    next.text.clear();
    lock.lock();
    (next.buffer ? buffers_ : texts_).push_back(std::move(next.text));
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace prox
