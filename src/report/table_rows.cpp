#include "report/table_rows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "system/listing_file.h"

namespace prox {
namespace {

// A batch's rows are formatted a piece of about kPieceBytes at a time, each
// piece one text of its rows with their line ends, so that the writing takes
// a few large texts and nothing is allocated per row.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

std::size_t PieceRows(const TableRows& rows) {
  return std::max<std::size_t>(1, kPieceBytes / rows.RowBytes);
}

// Rows first .. first + n - 1 into pieces[0 ..), PieceRows() rows a piece;
// returns the number of pieces filled.
std::size_t FormatBatch(Workers& workers, const TableRows& rows, std::string_view line_end,
                        std::size_t first, std::size_t n, std::vector<std::string>& pieces) {
  const std::size_t per_piece = PieceRows(rows);
  const std::size_t count = (n + per_piece - 1) / per_piece;
  if (pieces.size() < count) pieces.resize(count);
  workers.For(count, n * rows.RowWork, [&](std::size_t begin, std::size_t end) {
    std::string line;
    for (std::size_t p = begin; p < end; ++p) {
      std::string& piece = pieces[p];
      piece.clear();
      for (std::size_t i = p * per_piece; i < std::min(n, (p + 1) * per_piece); ++i) {
        rows.format(first + i, line);
        piece += line;
        piece += line_end;
      }
    }
  });
  return count;
}

}  // namespace

void WriteTableRows(Workers& workers, MemoryBudget& memory, const TableRows& rows,
                    ListingFile& listing, std::size_t batch_rows) {
  WriteRows(
      workers, memory, rows, ListingFile::kLineEnd, [&](std::string& text) { listing.Pass(text); },
      batch_rows);
}

void WriteRows(Workers& workers, MemoryBudget& memory, const TableRows& rows,
               std::string_view line_end, const std::function<void(std::string& text)>& write,
               std::size_t batch_rows) {
  if (rows.Count == 0) return;
  const std::size_t batch = std::min(
      rows.Count,
      batch_rows != 0 ? batch_rows : std::max<std::size_t>(1, kTableBatchBytes / rows.RowBytes));
  // The batch in hand, and one batch's worth waiting for the listing's
  // writer thread.
  const MemoryCharge charge(memory,
                            (batch == rows.Count ? 1 : 2) * std::uint64_t{batch} * rows.RowBytes);
  // Each batch is written on the calling thread while the next is
  // formatted, so that the two costs overlap; the outcome is the one of
  // doing them in turn (Workers::Alongside).
  std::vector<std::string> pieces, next;
  const auto format = [&](std::size_t first, std::vector<std::string>& into) {
    return FormatBatch(workers, rows, line_end, first, std::min(batch, rows.Count - first), into);
  };
  std::size_t n = format(0, pieces);
  for (std::size_t first = 0; first < rows.Count; first += batch) {
    const auto write_batch = [&] {
      for (std::size_t p = 0; p < n; ++p) write(pieces[p]);
    };
    const std::size_t following = first + batch;
    if (following >= rows.Count) {
      write_batch();
      break;
    }
    std::size_t next_n = 0;
    workers.Alongside(std::min(batch, rows.Count - following) * rows.RowWork, write_batch,
                      [&] { next_n = format(following, next); });
    std::swap(pieces, next);
    n = next_n;
  }
}

}  // namespace prox
