// Listing text written out on a thread of its own, so that the thread that
// makes the text goes on while the file system copies it.
//
// Full buffers are handed over in order and come back empty with their room
// kept: at most kBuffers are ever made, none is freed before the writer is.
// What the file system takes is counted in `written` (a signal handler may
// read it). The first refusal stops the writing: `written` stays where it
// was, and the buffers handed after it are dropped unwritten. Between its
// start and Drain() only the writer's thread calls the file system on the
// descriptor; a raised `stop` flag (the listing put in place by a signal
// handler) ends the writing as well.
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
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  static constexpr std::size_t kBuffers = 4;

  // Starts the thread; throws std::system_error when there is none to be had.
  ListingWriter(FileSystem& fs, int fd, std::atomic<std::uint64_t>& written,
                const std::atomic_flag& stop);
  // Drains, then ends the thread.
  ~ListingWriter();
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;

  // Queues `buffer` to be written and gives back in it an empty buffer with
  // room for kBufferBytes; waits while kBuffers are queued or in use.
  void Hand(std::string& buffer);
  // Waits until every buffer handed over is written or dropped.
  void Drain();
  // Whether the file system refused a write (then `written` is final).
  bool failed() const { return failed_.load(std::memory_order_acquire); }

  // Writes all of text to fd, going on after short writes and counting in
  // `written` what the file system takes; false when it refuses some, or
  // when `stop` is given and raised.
  static bool WriteOut(FileSystem& fs, int fd, std::string_view text,
                       std::atomic<std::uint64_t>& written, const std::atomic_flag* stop = nullptr);

 private:
  void Run();

  FileSystem& fs_;
  const int fd_;
  std::atomic<std::uint64_t>& written_;
  const std::atomic_flag& stop_;
  std::atomic<bool> failed_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<std::string, kBuffers> queue_;  // a ring: count_ from head_
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool busy_ = false;           // the thread holds a buffer it is writing
  bool quit_ = false;
  std::size_t made_ = 0;        // buffers made, the caller's among them
  std::vector<std::string> free_;  // room for kBuffers: never grows
  std::thread thread_;
};

}  // namespace prox

#endif  // PROX_SYSTEM_LISTING_WRITER_H_
