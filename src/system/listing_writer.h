// Listing text written out on a thread of its own, so that the thread that
// makes the text goes on while the file system copies it.
//
// Texts are handed over in order and written one after the other, every
// write ending on a whole block (the start of a block that a text leaves
// open waits for the next). A handed text comes back empty with its room
// kept: the writer's own 1 MB buffers, kBuffers of them at most, and the
// caller's texts, which are written from their own memory. At most kQueued
// texts and kQueuedBytes are waiting at once. What the file system takes is
// counted in `written` (a signal handler may read it). The first refusal
// stops the writing: `written` stays where it was, and the texts handed
// after it are dropped unwritten. Between its start and Drain() only the
// writer's thread calls the file system on the descriptor; a raised `stop`
// flag (the listing put in place by a signal handler) ends the writing too.
#ifndef PROX_SYSTEM_LISTING_WRITER_H_
#define PROX_SYSTEM_LISTING_WRITER_H_

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "system/file_system.h"

namespace prox {

class ListingWriter {
 public:
  static constexpr std::size_t kBlockBytes = 128;
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  // A buffer's room: a full one still takes what is held back in front.
  static constexpr std::size_t kBufferRoom = kBufferBytes + kBlockBytes;
  static constexpr std::size_t kBuffers = 8;
  static constexpr std::size_t kQueued = 1024;
  static constexpr std::size_t kQueuedBytes = std::size_t{32} << 20;

  // Starts the thread; throws std::system_error when there is none to be had.
  ListingWriter(FileSystem& fs, int fd, std::atomic<std::uint64_t>& written,
                const std::atomic_flag& stop);
  // Ends the thread once what was handed is written.
  ~ListingWriter();
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;

  // Queues one of the writer's buffers, and gives back in `buffer` an empty
  // one with kBufferRoom. The first comes from the caller.
  void HandBuffer(std::string& buffer);
  // Queues a text of the caller's, and gives back in `text` one handed
  // before and written, emptied, or an empty string.
  void HandText(std::string& text);
  // Waits until every text handed over is written or dropped.
  void Drain();
  // After Drain(): puts the start of a block held back at the front of
  // `text`; returns its length (less than kBlockBytes).
  std::size_t TakeHeldBack(std::string& text);
  // Whether the file system refused a write (then `written` is final).
  bool failed() const { return failed_.load(std::memory_order_acquire); }

  // Writes all of text to fd, going on after short writes and counting in
  // `written` what the file system takes; false when it refuses some, or
  // when `stop` is given and raised.
  static bool WriteOut(FileSystem& fs, int fd, std::string_view text,
                       std::atomic<std::uint64_t>& written, const std::atomic_flag* stop = nullptr);

 private:
  struct Text {
    std::string text;
    bool buffer = false;  // one of the writer's buffers
  };

  void Queue(std::unique_lock<std::mutex>& lock, std::string& text, bool buffer);
  void Run();
  // Writes text after what is held back, in whole blocks; holds back the rest.
  bool Put(std::string_view text);

  FileSystem& fs_;
  const int fd_;
  std::atomic<std::uint64_t>& written_;
  const std::atomic_flag& stop_;
  std::atomic<bool> failed_{false};
  char held_[kBlockBytes];  // the thread's, or the caller's after Drain()
  std::size_t held_bytes_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<Text, kQueued> queue_;  // a ring: count_ from head_
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::size_t queued_bytes_ = 0;
  bool busy_ = false;  // the thread holds a text it is writing
  bool quit_ = false;
  std::size_t buffers_made_ = 0;      // the caller's first among them
  std::vector<std::string> buffers_;  // written, for HandBuffer
  std::vector<std::string> texts_;    // written, for HandText
  std::thread thread_;
};

}  // namespace prox

#endif  // PROX_SYSTEM_LISTING_WRITER_H_
