// The rows of a listing table, formatted and written a batch at a time, so
// that a table of any size holds only a bounded amount of text.
//
// A batch of rows is formatted (over the worker threads when it is worth
// it) into texts of about 64 kB, which are passed to the listing in order
// (ListingFile::Pass): on a long listing its writer thread writes them while
// the next batch is formatted. The batch in hand and one more are charged to
// the memory budget (base/memory_budget.h). The bytes written are those of
// the rows one after the other, each with its line end, whatever the batch
// size.
#ifndef PROX_REPORT_TABLE_ROWS_H_
#define PROX_REPORT_TABLE_ROWS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace prox {

class ListingFile;
class MemoryBudget;
class Workers;

// How the rows of a table are formatted. `format(i, line)` fills line (whose
// content is to be replaced; its room may be kept) with row i; it must be
// safe to call for different rows at once.
struct TableRows {
  std::size_t Count = 0;     // rows
  std::size_t RowBytes = 1;  // about how long a row is, line end included
  std::size_t RowWork = 1;   // the steps of formatting one (base/parallel.h)
  std::function<void(std::size_t row, std::string& line)> format;
};

// About how much text one batch holds when the caller does not say.
inline constexpr std::size_t kTableBatchBytes = std::size_t{8} << 20;

// Writes rows 0 .. count-1, batch_rows at a time (0: as many as make about
// kTableBatchBytes, at least one). Raises 101 when the listing cannot be
// written, 203 when the budget does not allow a batch, and whatever `format`
// raises; the rows before the failing batch are written, none after it.
// The rows are formatted on `workers`, the batches charged to `memory`.
void WriteTableRows(Workers& workers, MemoryBudget& memory, const TableRows& rows,
                    ListingFile& listing, std::size_t batch_rows = 0);

// The same for any other text: each row followed by `line_end`, the texts
// handed to `write` in order (which may take what they hold). Raises 203
// when the budget does not allow a batch, and whatever `format` or `write`
// raises.
void WriteRows(Workers& workers, MemoryBudget& memory, const TableRows& rows,
               std::string_view line_end, const std::function<void(std::string& text)>& write,
               std::size_t batch_rows = 0);

}  // namespace prox

#endif  // PROX_REPORT_TABLE_ROWS_H_
