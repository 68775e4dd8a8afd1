#include "patterns/table_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/cp437.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "patterns/csv_scanner.h"
#include "patterns/group_column.h"
#include "system/file_bytes.h"
#include "system/huge_pages.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// What an item field is, besides an answer 0..254 and kMissingAnswer:
// a value above every byte.
constexpr std::uint16_t kNotAnAnswer = 0x100;
// The most characters of a value a notice shows.
constexpr std::size_t kShownValueChars = 40;
// Bytes of the table below which it is read in one part.
constexpr std::size_t kPartsPerThread = 4;

// How item fields are read: a table for the one-byte fields, which most
// are, and the rules for the others.
class FieldReader {
 public:
  explicit FieldReader(const TableOptions& options)
      : max_(options.MaxAnswer), codes_(options.MissingCodes) {
    codes_.push_back("NA");
    codes_.push_back(".");
    by_byte_.fill(kNotAnAnswer);
    for (unsigned c = 0; c <= max_ && c < 10; ++c)
      by_byte_['0' + c] = static_cast<std::uint16_t>(c);
    for (unsigned b = 0; b < 256; ++b) {
      if (IsCode(std::string_view(reinterpret_cast<const char*>(&b), 1))) {
        by_byte_[b] = kMissingAnswer;
      }
    }
  }

  // The answer, kMissingAnswer, or kNotAnAnswer.
  std::uint16_t Read(std::string_view field) const {
    if (field.size() == 1) return by_byte_[static_cast<unsigned char>(field[0])];
    if (field.empty()) return kMissingAnswer;
    return ReadLonger(field);
  }

 private:
  bool IsCode(std::string_view text) const {
    return std::find(codes_.begin(), codes_.end(), text) != codes_.end();
  }

  std::uint16_t ReadLonger(std::string_view field) const {
    if (IsCode(field)) return kMissingAnswer;
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) return kMissingAnswer;
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    if (field.size() == 1) return by_byte_[static_cast<unsigned char>(field[0])];
    if (IsCode(field)) return kMissingAnswer;
    return WholeNumber(field);
  }

  // Digits, and a point and zeros after them as a package writes a whole
  // number ("2.0"), of a value 0..max_; kNotAnAnswer otherwise.
  std::uint16_t WholeNumber(std::string_view field) const {
    const std::size_t point = std::min(field.find('.'), field.size());
    if (point == 0 || field.find_first_not_of('0', point + 1) != std::string_view::npos) {
      return kNotAnAnswer;
    }
    unsigned value = 0;
    for (std::size_t i = 0; i < point; ++i) {
      const char c = field[i];
      if (c < '0' || c > '9') return kNotAnAnswer;
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > max_) return kNotAnAnswer;
    }
    return static_cast<std::uint16_t>(value);
  }

  unsigned max_;
  std::vector<std::string> codes_;
  std::array<std::uint16_t, 256> by_byte_{};
};

enum class Fault { kNone, kValue, kRowLength, kUnclosed };

// The first fault of a part of the rows, its line counted in the part.
struct PartFault {
  Fault Kind = Fault::kNone;
  std::uint64_t Line = 0;
  std::size_t Column = 0;  // for kValue
  std::string Value;       // for kValue
  std::size_t Fields = 0;  // for kRowLength
};

// The rows of a part, read.
// The rows of a part, read into the table's place for them: at most
// Capacity rows (the part's lines), from row First of the table.
struct Part {
  std::uint64_t First = 0;
  std::uint64_t Capacity = 0;
  std::uint8_t* Answers = nullptr;  // the table's answers of row First on
  std::string* Ids = nullptr;       // its identifiers of row First on, when it has them
  std::string* Groups = nullptr;    // its group values of row First on, with a group column
  std::uint64_t Rows = 0;
  std::uint64_t Missing = 0;
  std::uint8_t MaxAnswer = 0;
  std::uint64_t LineEnds = 0;  // the lines the part spans
  bool Irregular = false;
  PartFault Fault;
};

// What a column is to the rows' reader: an item (its index from 0), the
// identifier, the group, or neither.
constexpr std::int32_t kOtherColumn = -1;
constexpr std::int32_t kIdColumn = -2;
constexpr std::int32_t kGroupColumn = -3;

// How the rows are read: the columns chosen, the field rules.
struct RowPlan {
  char Delimiter = ',';
  std::size_t ColumnCount = 0;
  ColumnChoice Columns;
  std::vector<std::int32_t> Roles;  // by column
  const FieldReader* Fields = nullptr;
  // When the items are the columns First.. First + ItemCount - 1 and "0"
  // and "1" are their answers: such a row's items are read eight bytes at
  // a time while they are one digit each, 0 to BlockTop.
  bool Block = false;
  std::size_t First = 0;
  unsigned BlockTop = 1;
};

// Reads a row's fields one by one into the part: the answers, the
// identifier, or the first fault of the row.
class RowTaker {
 public:
  RowTaker(const RowPlan& plan, Part& part, std::uint64_t line)
      : plan_(plan),
        part_(part),
        line_(line),
        answers_(part.Answers + part.Rows * plan.Columns.ItemColumns.size()) {}

  // The answers of the block of items, when the row from p holds them one
  // digit each, 0 to plan_.BlockTop, one delimiter between them and one
  // after the last (or the row's end at `end`); then the place after them.
  const char* TakeBlock(const char* p, const char* end) {
    const std::size_t items = plan_.Columns.ItemColumns.size();
    const std::size_t bytes = 2 * items - 1;
    if (static_cast<std::size_t>(end - p) < bytes || fault_) return nullptr;
    if (p + bytes != end && p[bytes] != plan_.Delimiter) return nullptr;
    // Little-endian words: answers at the even bytes, delimiters at the odd;
    // each answer and the delimiter after it a 16-bit lane.
    const std::uint64_t d = static_cast<unsigned char>(plan_.Delimiter);
    const std::uint64_t delimiters = d * 0x0100'0100'0100'0100ULL;
    constexpr std::uint64_t kLanes = 0x0001'0001'0001'0001ULL;
    constexpr std::uint64_t kAnswerBits = kLanes;
    constexpr std::uint64_t kOddBytes = 0xFF00'FF00'FF00'FF00ULL;
    constexpr std::uint64_t kLaneTops = 0x8000 * kLanes;
    const std::uint64_t pattern = 0x30 * kLanes | delimiters;
    const std::uint64_t top = plan_.BlockTop;
    std::uint8_t* answers = answers_;
    std::size_t j = 0;
    for (; 2 * j + 8 <= bytes; j += 4) {
      std::uint64_t word;
      std::memcpy(&word, p + 2 * j, 8);
      std::uint64_t values;
      if ((word & ~kAnswerBits) == pattern) {
        values = word & kAnswerBits;  // all "0" and "1", as most rows are
      } else {
        // Digits '0' to '0' + top: each lane's top bit set by the first
        // sum when the byte is at least '0', by the second when above the
        // top digit; no lane carries into the next.
        if (top == 1 || (word & kOddBytes) != delimiters) return nullptr;
        const std::uint64_t digits = word & ~kOddBytes;
        const std::uint64_t at_least = (digits | kLaneTops) - 0x30 * kLanes;
        const std::uint64_t above = digits + (0x7FFF - 0x30 - top) * kLanes;
        if ((at_least & ~above & kLaneTops) != kLaneTops) return nullptr;
        values = digits - 0x30 * kLanes;
      }
      answers[j] = static_cast<std::uint8_t>(values);
      answers[j + 1] = static_cast<std::uint8_t>(values >> 16);
      answers[j + 2] = static_cast<std::uint8_t>(values >> 32);
      answers[j + 3] = static_cast<std::uint8_t>(values >> 48);
    }
    for (; j < items; ++j) {
      const char c = p[2 * j];
      if (c < '0' || static_cast<unsigned>(c - '0') > top ||
          (j + 1 < items && p[2 * j + 1] != plan_.Delimiter)) {
        return nullptr;
      }
      answers[j] = static_cast<std::uint8_t>(c - '0');
    }
    if (items > 0) part_.MaxAnswer = std::max<std::uint8_t>(part_.MaxAnswer, 1);
    if (top > 1) {
      part_.MaxAnswer = std::max(part_.MaxAnswer, *std::max_element(answers, answers + items));
    }
    column_ += items;
    return p + bytes;
  }

  std::size_t Column() const { return column_; }

  void Take(std::string_view field) {
    if (column_ < plan_.ColumnCount && !fault_) {
      const std::int32_t role = plan_.Roles[column_];
      if (role >= 0) {
        const std::uint16_t read = plan_.Fields->Read(field);
        const auto answer = static_cast<std::uint8_t>(read);
        if (read == kNotAnAnswer) {
          fault_ = true;
          part_.Fault = {Fault::kValue, line_, column_, std::string(field), 0};
        } else if (answer == kMissingAnswer) {
          ++part_.Missing;
        } else {
          part_.MaxAnswer = std::max(part_.MaxAnswer, answer);
        }
        answers_[role] = answer;
      } else if (role == kIdColumn) {
        id_ = field;
      } else if (role == kGroupColumn) {
        group_ = field;
      }
    }
    ++column_;
  }

  // Ends the row; false when it has a fault, which the part then holds (a
  // wrong number of fields before a wrong value).
  bool Finish() {
    if (column_ != plan_.ColumnCount) {
      part_.Fault = {Fault::kRowLength, line_, 0, {}, column_};
      fault_ = true;
    }
    if (fault_) return false;
    if (plan_.Columns.IdColumn) part_.Ids[part_.Rows].assign(id_);
    if (plan_.Columns.GroupColumn) part_.Groups[part_.Rows].assign(group_);
    ++part_.Rows;
    return true;
  }

 private:
  const RowPlan& plan_;
  Part& part_;
  std::uint64_t line_;
  std::uint8_t* answers_;  // the row's
  std::size_t column_ = 0;
  std::string_view id_;
  std::string_view group_;
  bool fault_ = false;
};

// A line without quotes or lone CRs, [p, end) without its line end, read
// field by field; most fields are one byte.
bool TakeSimpleRow(const char* p, const char* end, std::uint64_t line, const RowPlan& plan,
                   Part& part) {
  RowTaker row(plan, part, line);
  const char delimiter = plan.Delimiter;
  for (;;) {
    if (plan.Block && row.Column() == plan.First) {
      if (const char* after = row.TakeBlock(p, end)) {
        if (after == end) break;
        p = after + 1;
        continue;
      }
    }
    // A one-byte field is the common one: a byte that is not the delimiter
    // and a delimiter after it; an empty field is found by the search.
    const char* q = p + 1;
    if (q >= end || *q != delimiter || *p == delimiter) {
      q = static_cast<const char*>(std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
      if (q == nullptr) q = end;
    }
    row.Take(std::string_view(p, static_cast<std::size_t>(q - p)));
    if (q == end) break;
    p = q + 1;
  }
  return row.Finish();
}

// Reads the part's rows: a line without quotes or lone CRs directly, any
// other by the scanner, which takes the rules of quotes whole.
void ReadPart(std::string_view bytes, const RowPlan& plan, Part& part) {
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  std::uint64_t line = 1;
  CsvRow row;
  while (at < size) {
    const char* begin = data + at;
    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', size - at));
    const char* end = lf != nullptr ? lf : data + size;
    const std::size_t next = lf != nullptr ? static_cast<std::size_t>(lf - data) + 1 : size;
    const char* content_end = end > begin && end[-1] == '\r' ? end - 1 : end;
    const auto length = static_cast<std::size_t>(content_end - begin);
    if (std::memchr(begin, '"', length) == nullptr && std::memchr(begin, '\r', length) == nullptr) {
      if (length > 0 && !TakeSimpleRow(begin, content_end, line, plan, part)) break;
      at = next;
      if (lf != nullptr) ++line;
      continue;
    }
    CsvScanner scanner(bytes.substr(at), plan.Delimiter, line);
    const bool read = scanner.Next(&row);
    part.Irregular |= scanner.Irregular();
    if (!read) {
      if (scanner.Unclosed()) part.Fault = {Fault::kUnclosed, scanner.UnclosedLine(), 0, {}, 0};
      line = scanner.Line();
      break;
    }
    RowTaker taker(plan, part, row.Line);
    for (std::string_view field : row.Fields) taker.Take(field);
    if (!taker.Finish()) break;
    at += scanner.Offset();
    line = scanner.Line();
  }
  part.LineEnds = line - 1;
}

// A value as a notice shows it, on one line: at most kShownValueChars
// characters, a line end or tab as \n, \r, \t and any other control byte
// as '?'.
std::string Shown(std::string_view value) {
  const std::size_t bytes = Utf8PrefixBytes(value, kShownValueChars);
  std::string shown;
  for (const char c : value.substr(0, bytes)) {
    if (c == '\n' || c == '\r' || c == '\t') {
      shown += '\\';
      shown += c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
    } else {
      shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
  }
  return bytes < value.size() ? shown + "..." : shown;
}

[[noreturn]] void RaiseData(ErrorSite site, const std::string& notice) {
  RaiseRuntimeError(kDataError, site, Utf8ToCp437(notice));
}

// The table's first row, and how the rows after it are to be read.
struct FirstRow {
  bool Header = false;
  std::vector<std::string> Names;  // the columns' names
  ColumnChoice Columns;
  std::size_t End = 0;  // where the row after it begins
  std::uint64_t NextLine = 1;
  // Read as answers, it would be a header of a table of right and wrong
  // answers (numbers as names: "1", "2", ...): it is one when every answer
  // after it is 0 or 1. Its fields are kept for that.
  bool HeaderIfRightAndWrong = false;
  std::vector<std::string> Fields;
};

std::vector<std::string> NumberNames(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t c = 1; c <= count; ++c) names.push_back(std::to_string(c));
  return names;
}

// How many of the row's item fields are neither answers nor missing, and
// the first of them.
std::pair<std::size_t, std::string_view> NotAnswers(const CsvRow& row, const ColumnChoice& columns,
                                                    const FieldReader& fields) {
  std::size_t count = 0;
  std::string_view first;
  for (std::size_t column : columns.ItemColumns) {
    if (fields.Read(row.Fields[column]) != kNotAnAnswer) continue;
    if (count++ == 0) first = row.Fields[column];
  }
  return {count, first};
}

// Whether the columns can be chosen by their numbers alone.
bool ChosenByNumbers(const std::vector<std::string>& numbers, const TableOptions& options) {
  try {
    ChooseColumns(numbers, options);
    return true;
  } catch (const RuntimeError& error) {
    if (error.number() != kDataError) throw;
    return false;
  }
}

FirstRow ReadFirstRow(std::string_view bytes, char delimiter, const TableOptions& options,
                      const FieldReader& fields) {
  const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
  CsvScanner scanner(bytes, delimiter);
  CsvRow row;
  if (!scanner.Next(&row)) {
    if (scanner.Unclosed()) {
      RaiseData(ErrorSite::kTableRead,
                FillIn(texts.UnclosedQuote, {std::to_string(scanner.UnclosedLine())}));
    }
    RaiseData(ErrorSite::kTableRead, std::string(texts.NoRows));
  }
  FirstRow first;
  first.End = scanner.Offset();
  first.NextLine = scanner.Line();
  const std::vector<std::string> numbers = NumberNames(row.Fields.size());
  if (options.Header) {
    first.Header = *options.Header;
  } else if (!ChosenByNumbers(numbers, options)) {
    first.Header = true;  // a column is named: only a header has names
  } else {
    const ColumnChoice columns = ChooseColumns(numbers, options);
    first.Header = 2 * NotAnswers(row, columns, fields).first > columns.ItemColumns.size();
    if (!first.Header && options.MaxAnswer > 1) {
      TableOptions right_and_wrong = options;
      right_and_wrong.MaxAnswer = 1;
      const FieldReader zero_one(right_and_wrong);
      if (2 * NotAnswers(row, columns, zero_one).first > columns.ItemColumns.size()) {
        first.HeaderIfRightAndWrong = true;
        first.Fields.assign(row.Fields.begin(), row.Fields.end());
      }
    }
  }
  if (first.Header) {
    first.Names.assign(row.Fields.begin(), row.Fields.end());
  } else {
    first.Names = numbers;
  }
  first.Columns = ChooseColumns(first.Names, options);
  const auto [not_answers, example] = NotAnswers(row, first.Columns, fields);
  if (options.Header == true && not_answers == 0) {
    RaiseData(ErrorSite::kTableHeader, std::string(texts.LooksLikeData));
  }
  if (options.Header == false && 2 * not_answers > first.Columns.ItemColumns.size()) {
    RaiseData(ErrorSite::kTableHeader, FillIn(texts.LooksLikeHeader, {Shown(example)}));
  }
  if (!first.Header) {
    first.End = 0;
    first.NextLine = 1;
  }
  return first;
}

// The first fault of the parts, raised with its line in the file.
void RaiseFirstFault(const std::vector<Part>& parts, std::uint64_t first_line,
                     const FirstRow& first, const TableOptions& options) {
  const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
  std::uint64_t line_base = first_line - 1;
  for (const Part& part : parts) {
    const PartFault& fault = part.Fault;
    const std::string line = std::to_string(line_base + fault.Line);
    switch (fault.Kind) {
      case Fault::kNone: line_base += part.LineEnds; continue;
      case Fault::kValue: {
        const bool hint = !options.Header && line_base + fault.Line == 1;
        const std::string_view text = options.RightAndWrong ? texts.NotRightOrWrong
                                      : hint                ? texts.NotAnAnswerFirst
                                                            : texts.NotAnAnswer;
        RaiseData(ErrorSite::kTableValue,
                  FillIn(text, {line, Shown(first.Names[fault.Column]), Shown(fault.Value),
                                std::to_string(options.MaxAnswer)}));
      }
      case Fault::kRowLength:
        RaiseData(ErrorSite::kTableRowLength,
                  FillIn(texts.RowLength,
                         {line, std::to_string(fault.Fields), std::to_string(first.Names.size())}));
      case Fault::kUnclosed: RaiseData(ErrorSite::kTableRead, FillIn(texts.UnclosedQuote, {line}));
    }
  }
}

// The most rows `bytes` can hold: its lines, each ended by LF, CR LF or a
// CR alone, or by the end of the bytes.
std::uint64_t LinesIn(std::string_view bytes) {
  if (bytes.empty()) return 0;
  std::uint64_t lines = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  const char* const end = bytes.data() + bytes.size();
  for (const char* cr = bytes.data();
       (cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr)))) !=
       nullptr;
       ++cr) {
    if (cr + 1 == end || cr[1] != '\n') ++lines;
  }
  return lines + (bytes.back() == '\n' || bytes.back() == '\r' ? 0 : 1);
}

// One part for each piece of `bytes` between the cuts, with room for as
// many rows as the piece has lines; true when some piece holds a quote.
bool CountLines(Workers& workers, std::string_view bytes, const std::vector<std::size_t>& cuts,
                std::vector<Part>& parts) {
  parts.assign(cuts.size() - 1, Part{});
  std::vector<char> quoted(parts.size(), 0);
  workers.ForEach(parts.size(), bytes.size(), [&](std::size_t k) {
    const std::string_view piece = bytes.substr(cuts[k], cuts[k + 1] - cuts[k]);
    parts[k].Capacity = LinesIn(piece);
    quoted[k] = piece.find('"') != std::string_view::npos;
  });
  std::uint64_t rows = 0;
  for (Part& part : parts) {
    part.First = rows;
    rows += part.Capacity;
  }
  return std::find(quoted.begin(), quoted.end(), 1) != quoted.end();
}

// Gives each part its place in the table and reads its rows there.
void ReadPlaced(Workers& workers, std::string_view bytes, const std::vector<std::size_t>& cuts,
                const RowPlan& plan, ResponseTable& table, std::vector<std::string>& groups,
                std::vector<Part>& parts) {
  const std::size_t items = plan.Columns.ItemColumns.size();
  const std::uint64_t rows = parts.back().First + parts.back().Capacity;
  // The answers are written by the parts' threads, after one zeroing pass
  // here that maps their pages: huge pages make that pass short.
  table.Answers.reserve(rows * items);
  AdviseHugePages(table.Answers.data(), rows * items);
  table.Answers.resize(rows * items);
  if (plan.Columns.IdColumn) {
    table.SubjectIds.reserve(rows);
    AdviseHugePages(table.SubjectIds.data(), rows * sizeof(std::string));
    table.SubjectIds.resize(rows);
  }
  if (plan.Columns.GroupColumn) groups.assign(rows, std::string());
  for (Part& part : parts) {
    part.Answers = table.Answers.data() + part.First * items;
    if (plan.Columns.IdColumn) part.Ids = table.SubjectIds.data() + part.First;
    if (plan.Columns.GroupColumn) part.Groups = groups.data() + part.First;
  }
  workers.ForEach(parts.size(), parts.size() * kWorkPerThread, [&](std::size_t k) {
    ReadPart(bytes.substr(cuts[k], cuts[k + 1] - cuts[k]), plan, parts[k]);
  });
}

// Reads the rows of `bytes` in parts cut between rows, on the workers, into
// the table's answers and identifiers, one part's rows after the other's.
// The pieces are cut first just after a LF, which is between rows when the
// file has no quotes (the pieces' first reading, in parallel, tells); with
// quotes, where the count of quotes before the LF is even.
std::vector<Part> ReadParts(Workers& workers, std::string_view bytes, const RowPlan& plan,
                            ResponseTable& table, std::vector<std::string>& groups) {
  const std::size_t shares = workers.Shares(bytes.size(), bytes.size());
  const std::size_t wanted = shares <= 1 ? 1 : kPartsPerThread * shares;
  std::vector<std::size_t> cuts = LineCuts(bytes, wanted);
  if (cuts.size() < 2) cuts.push_back(bytes.size());  // one part, if empty
  std::vector<Part> parts;
  if (CountLines(workers, bytes, cuts, parts) && parts.size() > 1) {
    cuts = RowCuts(bytes, wanted);
    CountLines(workers, bytes, cuts, parts);
  }
  ReadPlaced(workers, bytes, cuts, plan, table, groups, parts);
  // Quotes that break the rules may have hidden where rows end: the cuts
  // then hold only when every part read was regular.
  const bool irregular =
      std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.Irregular; });
  if (irregular && parts.size() > 1) {
    cuts = {0, bytes.size()};
    CountLines(workers, bytes, cuts, parts);
    ReadPlaced(workers, bytes, cuts, plan, table, groups, parts);
  }
  return parts;
}

// The parts' rows one after the other, where parts held fewer rows than
// lines (blank lines, line ends inside quotes), and the counts.
void Close(std::vector<Part>& parts, std::size_t items, ResponseTable& table,
           std::vector<std::string>& groups) {
  std::uint64_t rows = 0;
  for (const Part& part : parts) {
    if (part.First != rows) {
      std::memmove(table.Answers.data() + rows * items, part.Answers, part.Rows * items);
      if (part.Ids != nullptr) {
        std::move(part.Ids, part.Ids + part.Rows, table.SubjectIds.begin() + rows);
      }
      if (part.Groups != nullptr) {
        std::move(part.Groups, part.Groups + part.Rows,
                  groups.begin() + static_cast<std::ptrdiff_t>(rows));
      }
    }
    rows += part.Rows;
    table.MissingCount += part.Missing;
    table.MaxAnswer = std::max(table.MaxAnswer, part.MaxAnswer);
  }
  table.Answers.resize(rows * items);
  if (!table.SubjectIds.empty()) table.SubjectIds.resize(rows);
  if (!groups.empty()) groups.resize(rows);
  table.SubjectCount = static_cast<std::uint32_t>(rows);
  table.ItemCount = static_cast<std::uint32_t>(items);
}

std::vector<std::string> ItemNames(const FirstRow& first) {
  std::vector<std::string> names(first.Columns.ItemColumns.size() + 1);
  for (std::size_t j = 1; j < names.size(); ++j) {
    const std::string& name = first.Names[first.Columns.ItemColumns[j - 1]];
    if (first.Header && !name.empty()) {
      names[j] = name;
    } else {
      names[j] = std::to_string(j);
      names[j].insert(names[j].begin(), 'I');
    }
  }
  return names;
}

// Whether every answer of the rows after the first is 0 or 1 (or missing).
bool RestIsRightAndWrong(const ResponseTable& table) {
  const std::size_t items = table.ItemCount;
  return std::all_of(table.Answers.begin() + static_cast<std::ptrdiff_t>(items),
                     table.Answers.end(),
                     [](std::uint8_t answer) { return answer <= 1 || answer == kMissingAnswer; });
}

// The first row read as answers made the header it is, with the table's
// counts for the rows left.
void TakeFirstRowAsHeader(ResponseTable& table, std::vector<std::string>& groups, FirstRow& first) {
  const auto items = static_cast<std::ptrdiff_t>(table.ItemCount);
  table.MissingCount -= static_cast<std::uint64_t>(
      std::count(table.Answers.begin(), table.Answers.begin() + items, kMissingAnswer));
  table.Answers.erase(table.Answers.begin(), table.Answers.begin() + items);
  if (!table.SubjectIds.empty()) table.SubjectIds.erase(table.SubjectIds.begin());
  if (!groups.empty()) groups.erase(groups.begin());
  --table.SubjectCount;
  table.MaxAnswer = 0;
  for (const std::uint8_t answer : table.Answers) {
    if (answer != kMissingAnswer) table.MaxAnswer = std::max(table.MaxAnswer, answer);
  }
  first.Header = true;
  first.Names = std::move(first.Fields);
}

}  // namespace

ResponseTable TableOfBytes(Workers& workers, std::string_view bytes, const TableOptions& options) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const FieldReader fields(options);
  const char delimiter = options.Format == DataFormat::kTsv ? '\t' : ',';
  FirstRow first = ReadFirstRow(bytes, delimiter, options, fields);
  RowPlan plan{delimiter, first.Names.size(), first.Columns,
               std::vector<std::int32_t>(first.Names.size(), kOtherColumn), &fields};
  for (std::size_t j = 0; j < first.Columns.ItemColumns.size(); ++j) {
    plan.Roles[first.Columns.ItemColumns[j]] = static_cast<std::int32_t>(j);
  }
  if (first.Columns.IdColumn) plan.Roles[*first.Columns.IdColumn] = kIdColumn;
  if (first.Columns.GroupColumn) plan.Roles[*first.Columns.GroupColumn] = kGroupColumn;
  const std::vector<std::size_t>& items = first.Columns.ItemColumns;
  plan.First = items.front();
  // The digits the block reads: up to the first that is not its own answer
  // (beyond the greatest answer, or a missing code).
  while (plan.BlockTop < 9 &&
         fields.Read(std::string(1, static_cast<char>('1' + plan.BlockTop))) == plan.BlockTop + 1) {
    ++plan.BlockTop;
  }
  plan.Block = items.back() - items.front() + 1 == items.size() && fields.Read("0") == 0 &&
               fields.Read("1") == 1;
  ResponseTable table;
  std::vector<std::string> groups;  // the group column's fields, by subject
  std::vector<Part> parts = ReadParts(workers, bytes.substr(first.End), plan, table, groups);
  RaiseFirstFault(parts, first.NextLine, first, options);
  Close(parts, first.Columns.ItemColumns.size(), table, groups);
  if (first.HeaderIfRightAndWrong && RestIsRightAndWrong(table)) {
    TakeFirstRowAsHeader(table, groups, first);
  }
  if (table.SubjectCount == 0) {
    RaiseData(ErrorSite::kTableRead, std::string(CatalogueOf(options.Language).DataErrors.NoRows));
  }
  table.ItemNames = ItemNames(first);
  if (first.Columns.GroupColumn) {
    TakeGroups(groups, first.Names[*first.Columns.GroupColumn], options, table);
  }
  return table;
}

ResponseTable ReadTable(FileSystem& fs, Workers& workers, const std::string& path,
                        const TableOptions& options) {
  FileBytes file(fs, path);
  ResponseTable table = TableOfBytes(workers, file.View(), options);
  file.Close();
  return table;
}

}  // namespace prox
