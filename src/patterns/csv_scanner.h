// The rows of a delimited text (CSV, TSV) as RFC 4180 has them, field by
// field, over bytes held in memory.
//
// A field is quoted when it begins with '"': it then runs to the next lone
// '"', and holds delimiters, line ends and '""' (one quote) as they stand.
// Any other field runs to the next delimiter or line end, a '"' inside it
// kept as it is. A row ends at a line end outside quotes: LF, CR LF or a CR
// alone. A line with nothing on it is no row. These are the rules of
// Python's csv module (its "excel" and "excel-tab" dialects), but for a
// field that is still open at the end of the bytes, which is an error here.
//
// The scanner only views the bytes, which must outlive it; a field that
// needed unquoting is kept in the row's own buffer.
#ifndef PROX_PATTERNS_CSV_SCANNER_H_
#define PROX_PATTERNS_CSV_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prox {

// One row's fields, valid until the next row is read into it.
struct CsvRow {
  std::vector<std::string_view> Fields;
  std::uint64_t Line = 0;  // the line the row begins on, from 1

  // Where the fields that needed unquoting are put together.
  std::string Unquoted;
  std::vector<std::pair<std::size_t, std::size_t>> UnquotedFields;  // field, offset in Unquoted
};

class CsvScanner {
 public:
  // first_line: the number of the line the bytes begin on.
  CsvScanner(std::string_view bytes, char delimiter, std::uint64_t first_line = 1)
      : bytes_(bytes), delimiter_(delimiter), line_(first_line) {}

  // Reads the next row into *row; false at the end of the bytes.
  // A quoted field still open at the end leaves Unclosed() true and gives
  // no row.
  bool Next(CsvRow* row);

  bool Unclosed() const { return unclosed_line_ != 0; }
  std::uint64_t UnclosedLine() const { return unclosed_line_; }  // where that field began
  // Whether some quote broke RFC 4180: a '"' inside an unquoted field, or
  // text after a quoted field's closing quote. Such quotes are read as
  // Python reads them, but a line end's being outside quotes can then not
  // be told from the count of quotes before it.
  bool Irregular() const { return irregular_; }
  // How far the scanner has come, and the number of the line it stands on.
  std::size_t Offset() const { return at_; }
  std::uint64_t Line() const { return line_; }

 private:
  // The field beginning at at_ (after a '"' when quoted), up to its end.
  void UnquotedField(CsvRow* row);
  void QuotedField(CsvRow* row);
  // Past a line end at at_, if there is one; true when there was.
  bool SkipLineEnd();

  std::string_view bytes_;
  char delimiter_;
  std::size_t at_ = 0;
  std::uint64_t line_;
  std::uint64_t unclosed_line_ = 0;
  bool irregular_ = false;
};

// The offsets at which `bytes` can be cut into about `parts` pieces of whole
// rows: each is just past a LF, where an even number of '"' stands before it
// (outside quotes, when the quotes keep RFC 4180). Begins with 0 and ends with
// bytes.size(), increasing, without repeats.
std::vector<std::size_t> RowCuts(std::string_view bytes, std::size_t parts);

// As RowCuts, each cut just past a LF, whatever the quotes before it: the
// cuts between rows of a text without quotes.
std::vector<std::size_t> LineCuts(std::string_view bytes, std::size_t parts);

}  // namespace prox

#endif  // PROX_PATTERNS_CSV_SCANNER_H_
