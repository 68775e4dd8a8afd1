#include "report/table_rows.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/fake_file_system.h"
#include "support/raised.h"
#include "system/listing_file.h"

namespace prox::testing {
namespace {

// Row i: its number and i % 7 + 1 letters, so that rows differ in length.
void FormatRow(std::size_t i, std::string& line) {
  line = "row " + std::to_string(i) + " " + std::string(i % 7 + 1, static_cast<char>('a' + i % 26));
}

std::string Expected(std::size_t count) {
  std::string text;
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    FormatRow(i, line);
    text += line + "\r\n";
  }
  return text;
}

struct Listing {
  FakeFileSystem fs;
  ListingFile file;
  Listing() { file.Create(fs, "T.LIS", "T.DAT", 2); }
  std::string Closed() {
    file.Close();
    return fs.Content("T.LIS").value_or("?");
  }
  std::string Abandoned() {
    file.Abandon();
    return fs.Content("T.LIS").value_or("?");
  }
};

TEST(TableRowsTest, EveryBatchSizeWritesTheRowsInOrder) {
  MemoryBudget memory;
  Workers workers(8);
  for (const std::size_t count : {0, 1, 2, 5, 12, 997}) {
    for (const std::size_t batch : {0, 1, 2, 3, 4, 5, 6, 12, 13, 1000}) {
      Listing listing;
      WriteTableRows(workers, memory, {count, 16, 1, FormatRow}, listing.file, batch);
      EXPECT_EQ(listing.Closed(), Expected(count)) << count << " rows, batch " << batch;
      EXPECT_EQ(memory.Charged(), 0u) << count << " rows, batch " << batch;
    }
  }
}

// Rows worth the workers: formatted in parallel, written in order, with
// rows said to be long enough that a piece of text holds 4096, 3 or 1 of
// them, so that batches end inside pieces and on their edges.
TEST(TableRowsTest, BatchesFormattedInParallelAreWrittenInOrder) {
  MemoryBudget memory;
  Workers workers(8);
  for (const std::size_t row_bytes : {16, 65536 / 3, 65536}) {
    for (const std::size_t batch : {0, 7, 64, 5000}) {
      Listing listing;
      WriteTableRows(workers, memory, {5000, row_bytes, std::size_t{1} << 16, FormatRow},
                     listing.file, batch);
      EXPECT_EQ(listing.Closed(), Expected(5000))
          << "batch " << batch << ", row bytes " << row_bytes;
    }
  }
}

// A write that fails raises 101 on the caller's thread; the listing keeps
// whole blocks of the rows before.
TEST(TableRowsTest, AFailedWriteRaises101) {
  MemoryBudget memory;
  Workers workers(8);
  for (const std::size_t batch : {1, 10, 100000}) {
    Listing listing;
    listing.fs.Fail(FileCall::kWrite, ENOSPC, 2);
    const std::string raised = Raised([&] {
      WriteTableRows(workers, memory, {100000, 16, 1, FormatRow}, listing.file, batch);
    });
    EXPECT_EQ(raised, "Runtime error 101 at 0001:0050.") << "batch " << batch;
    const std::string kept = listing.Abandoned();
    EXPECT_EQ(kept.size() % ListingFile::kBlockSize, 0u) << "batch " << batch;
    EXPECT_EQ(kept, Expected(100000).substr(0, kept.size())) << "batch " << batch;
    EXPECT_EQ(memory.Charged(), 0u) << "batch " << batch;
  }
}

// Batches the budget does not allow: 203 before any row of the table; with
// two batches of room only the one-batch table gets through.
TEST(TableRowsTest, ABatchPastTheBudgetRaises203) {
  Workers workers(8);
  struct Case {
    std::size_t count, batch;
    std::uint64_t budget;
    bool fits;
  } cases[] = {
      {10, 10, 160, true},   // one batch, written on the calling thread
      {10, 10, 159, false},  //
      {10, 5, 160, true},    // two batches in turn
      {10, 5, 159, false},   //
      {11, 5, 159, false},
  };
  for (const Case& c : cases) {
    MemoryBudget memory(c.budget);
    Listing listing;
    listing.file.Write("before\r\n");
    const std::string raised = Raised([&] {
      WriteTableRows(workers, memory, {c.count, 16, 1, FormatRow}, listing.file, c.batch);
    });
    const std::string text = c.fits ? listing.Closed() : listing.Abandoned();
    const std::string label = std::to_string(c.count) + " rows, batch " + std::to_string(c.batch) +
                              ", budget " + std::to_string(c.budget);
    EXPECT_EQ(raised, c.fits ? "" : "Runtime error 203 at 0003:0010.") << label;
    EXPECT_EQ(text, c.fits ? "before\r\n" + Expected(c.count) : "") << label;
    EXPECT_EQ(memory.Charged(), 0u) << label;
  }
}

// A row whose formatting fails on a worker thread: the error reaches the
// caller and no later batch is written.
TEST(TableRowsTest, AFailureWhileFormattingReachesTheCaller) {
  MemoryBudget memory;
  Workers workers(8);
  Listing listing;
  const auto format = [](std::size_t i, std::string& line) {
    if (i == 3000) RaiseRuntimeError(kOutOfMemory, ErrorSite::kOutOfMemory);
    FormatRow(i, line);
  };
  const std::string raised = Raised([&] {
    WriteTableRows(workers, memory, {5000, 16, std::size_t{1} << 16, format}, listing.file, 1000);
  });
  EXPECT_EQ(raised, "Runtime error 203 at 0003:0010.");
  const std::string kept = listing.Abandoned();
  EXPECT_EQ(kept, Expected(5000).substr(0, kept.size()));
  EXPECT_LE(kept.size(), Expected(3000).size());
}

}  // namespace
}  // namespace prox::testing
