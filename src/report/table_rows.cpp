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

// Writes batches of text to the listing on a thread of its own, one batch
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

  // Waits until the batch before is written, then has pieces[0..n) written.
  // The pieces must stay as they are until the next Hand() or Finish().
  void Hand(const std::vector<std::string>& pieces, std::size_t n) {
    if (!thread_.joinable()) return Write(pieces, n);
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
    pieces_ = &pieces;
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
    changed_.wait(lock, [this] { return pieces_ == nullptr; });
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }

  void Write(const std::vector<std::string>& pieces, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) listing_.Write(pieces[i]);
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || pieces_ != nullptr; });
      if (pieces_ == nullptr) return;
      const std::vector<std::string>& pieces = *pieces_;
      lock.unlock();
      std::exception_ptr error;
      try {
        Write(pieces, count_);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      error_ = error;
      pieces_ = nullptr;
      changed_.notify_all();
    }
  }

  ListingFile& listing_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::vector<std::string>* pieces_ = nullptr;  // the batch being written
  std::size_t count_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

// A batch's rows are formatted a piece of about kPieceBytes at a time, each
// piece one text of its rows with their line ends, so that the writing takes
// a few large texts and nothing is allocated per row.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

std::size_t PieceRows(const TableRows& rows) {
  return std::max<std::size_t>(1, kPieceBytes / rows.row_bytes);
}

// Rows first .. first + n - 1 into pieces[0 ..), PieceRows() rows a piece;
// returns the number of pieces filled.
std::size_t FormatBatch(const TableRows& rows, std::size_t first, std::size_t n,
                        std::vector<std::string>& pieces) {
  const std::size_t per_piece = PieceRows(rows);
  const std::size_t count = (n + per_piece - 1) / per_piece;
  if (pieces.size() < count) pieces.resize(count);
  ParallelFor(count, n * rows.row_work, [&](std::size_t begin, std::size_t end) {
    std::string line;
    for (std::size_t p = begin; p < end; ++p) {
      std::string& piece = pieces[p];
      piece.clear();
      for (std::size_t i = p * per_piece; i < std::min(n, (p + 1) * per_piece); ++i) {
        rows.format(first + i, line);
        piece += line;
        piece += ListingFile::kLineEnd;
      }
    }
  });
  return count;
}

}  // namespace

void WriteTableRows(const TableRows& rows, ListingFile& listing, std::size_t batch_rows) {
  if (rows.count == 0) return;
  const std::size_t batch = std::min(
      rows.count,
      batch_rows != 0 ? batch_rows : std::max<std::size_t>(1, kTableBatchBytes / rows.row_bytes));
  std::vector<std::string> pieces[2];
  if (batch == rows.count) {  // one batch: written here, no thread needed
    const MemoryCharge charge(std::uint64_t{batch} * rows.row_bytes);
    const std::size_t n = FormatBatch(rows, 0, batch, pieces[0]);
    for (std::size_t p = 0; p < n; ++p) listing.Write(pieces[0][p]);
    return;
  }
  const MemoryCharge charge(2 * std::uint64_t{batch} * rows.row_bytes);
  BatchWriter writer(listing);
  for (std::size_t first = 0, b = 0; first < rows.count; first += batch, b ^= 1) {
    const std::size_t n = std::min(batch, rows.count - first);
    writer.Hand(pieces[b], FormatBatch(rows, first, n, pieces[b]));
  }
  writer.Finish();
}

}  // namespace prox
