#include "report/table_rows.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "system/listing_file.h"

namespace prox {
namespace {

// Writes batches of lines to the listing on a thread of its own, one batch
// at a time, in the order handed over. An error of the writing is kept and
// raised on the caller's thread by the next Hand() or by Finish().
class BatchWriter {
 public:
  // Without a thread to be had, or when the run is held to one thread, the
  // batches are written on the caller's.
  explicit BatchWriter(ListingFile& listing) : listing_(listing) {
    if (ThreadLimit() == 1) return;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }

  // Waits for the batch being written; an error it met is dropped (the
  // caller is already on its way out with another).
  ~BatchWriter() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  BatchWriter(const BatchWriter&) = delete;
  BatchWriter& operator=(const BatchWriter&) = delete;

  // Waits until the batch before is written, then has lines[0..n) written.
  // The lines must stay as they are until the next Hand() or Finish().
  void Hand(const std::vector<std::string>& lines, std::size_t n) {
    if (!thread_.joinable()) return Write(lines, n);
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
    lines_ = &lines;
    count_ = n;
    lock.unlock();
    changed_.notify_all();
  }

  // Waits until everything handed over is written.
  void Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
  }

 private:
  void WaitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return lines_ == nullptr; });
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }

  void Write(const std::vector<std::string>& lines, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) listing_.WriteLine(lines[i]);
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || lines_ != nullptr; });
      if (lines_ == nullptr) return;
      const std::vector<std::string>& lines = *lines_;
      lock.unlock();
      std::exception_ptr error;
      try {
        Write(lines, count_);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      error_ = error;
      lines_ = nullptr;
      changed_.notify_all();
    }
  }

  ListingFile& listing_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::vector<std::string>* lines_ = nullptr;  // the batch being written
  std::size_t count_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

void FormatBatch(const TableRows& rows, std::size_t first, std::size_t n,
                 std::vector<std::string>& lines) {
  ParallelFor(n, n * rows.row_work, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) rows.format(first + i, lines[i]);
  });
}

}  // namespace

void WriteTableRows(const TableRows& rows, ListingFile& listing, std::size_t batch_rows) {
  if (rows.count == 0) return;
  const std::size_t batch = std::min(
      rows.count,
      batch_rows != 0 ? batch_rows : std::max<std::size_t>(1, kTableBatchBytes / rows.row_bytes));
  std::vector<std::string> lines[2];
  if (batch == rows.count) {  // one batch: written here, no thread needed
    const MemoryCharge charge(std::uint64_t{batch} * rows.row_bytes);
    lines[0].resize(batch);
    FormatBatch(rows, 0, batch, lines[0]);
    for (const std::string& line : lines[0]) listing.WriteLine(line);
    return;
  }
  const MemoryCharge charge(2 * std::uint64_t{batch} * rows.row_bytes);
  lines[0].resize(batch);
  lines[1].resize(batch);
  BatchWriter writer(listing);
  for (std::size_t first = 0, b = 0; first < rows.count; first += batch, b ^= 1) {
    const std::size_t n = std::min(batch, rows.count - first);
    FormatBatch(rows, first, n, lines[b]);
    writer.Hand(lines[b], n);
  }
  writer.Finish();
}

}  // namespace prox
