#include "patterns/table_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/cp437.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "patterns/csv_scanner.h"
#include "system/file_bytes.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// What an item field is, besides an answer 0..254.
constexpr std::uint8_t kNotAnAnswer = 0xFE;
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
    for (unsigned c = 0; c <= max_ && c < 10; ++c) by_byte_['0' + c] = static_cast<std::uint8_t>(c);
    for (unsigned b = 0; b < 256; ++b) {
      if (IsCode(std::string_view(reinterpret_cast<const char*>(&b), 1))) {
        by_byte_[b] = kMissingAnswer;
      }
    }
  }

  // The answer, kMissingAnswer, or kNotAnAnswer.
  std::uint8_t Read(std::string_view field) const {
    if (field.size() == 1) return by_byte_[static_cast<unsigned char>(field[0])];
    if (field.empty()) return kMissingAnswer;
    return ReadLonger(field);
  }

 private:
  bool IsCode(std::string_view text) const {
    return std::find(codes_.begin(), codes_.end(), text) != codes_.end();
  }

  std::uint8_t ReadLonger(std::string_view field) const {
    if (IsCode(field)) return kMissingAnswer;
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) return kMissingAnswer;
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    if (field.size() == 1) return by_byte_[static_cast<unsigned char>(field[0])];
    return IsCode(field) ? kMissingAnswer : kNotAnAnswer;
  }

  unsigned max_;
  std::vector<std::string> codes_;
  std::array<std::uint8_t, 256> by_byte_{};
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
struct Part {
  std::vector<std::uint8_t> Answers;
  std::vector<std::string> Ids;
  std::uint64_t Rows = 0;
  std::uint64_t Missing = 0;
  std::uint8_t MaxAnswer = 0;
  std::uint64_t LineEnds = 0;  // the lines the part spans
  bool Irregular = false;
  PartFault Fault;
};

// How the rows are read: the columns chosen, the field rules.
struct RowPlan {
  char Delimiter = ',';
  std::size_t ColumnCount = 0;
  ColumnChoice Columns;
  const FieldReader* Fields = nullptr;
};

void ReadPart(std::string_view bytes, const RowPlan& plan, std::size_t row_bytes, Part& part) {
  CsvScanner scanner(bytes, plan.Delimiter);
  const std::size_t items = plan.Columns.ItemColumns.size();
  const std::size_t expected_rows = bytes.size() / std::max<std::size_t>(row_bytes, 1) + 16;
  part.Answers.reserve(expected_rows * items);
  if (plan.Columns.IdColumn) part.Ids.reserve(expected_rows);
  CsvRow row;
  while (scanner.Next(&row)) {
    if (row.Fields.size() != plan.ColumnCount) {
      part.Fault = {Fault::kRowLength, row.Line, 0, {}, row.Fields.size()};
      break;
    }
    const std::size_t at = part.Answers.size();
    part.Answers.resize(at + items);
    std::uint8_t* answers = part.Answers.data() + at;
    for (std::size_t j = 0; j < items; ++j) {
      const std::size_t column = plan.Columns.ItemColumns[j];
      const std::uint8_t answer = plan.Fields->Read(row.Fields[column]);
      if (answer == kMissingAnswer) {
        ++part.Missing;
      } else if (answer == kNotAnAnswer) {
        part.Fault = {Fault::kValue, row.Line, column, std::string(row.Fields[column]), 0};
        break;
      } else {
        part.MaxAnswer = std::max(part.MaxAnswer, answer);
      }
      answers[j] = answer;
    }
    if (part.Fault.Kind != Fault::kNone) break;
    if (plan.Columns.IdColumn) part.Ids.emplace_back(row.Fields[*plan.Columns.IdColumn]);
    ++part.Rows;
  }
  if (part.Fault.Kind == Fault::kNone && scanner.Unclosed()) {
    part.Fault = {Fault::kUnclosed, scanner.UnclosedLine(), 0, {}, 0};
  }
  part.Irregular = scanner.Irregular();
  part.LineEnds = scanner.Line() - 1;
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
  std::size_t Bytes = 0;  // the first row's bytes, line end included
  std::size_t End = 0;    // where the row after it begins
  std::uint64_t NextLine = 1;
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
  first.Bytes = first.End;
  first.NextLine = scanner.Line();
  const std::vector<std::string> numbers = NumberNames(row.Fields.size());
  if (options.Header) {
    first.Header = *options.Header;
  } else if (!ChosenByNumbers(numbers, options)) {
    first.Header = true;  // a column is named: only a header has names
  } else {
    const ColumnChoice columns = ChooseColumns(numbers, options);
    first.Header = 2 * NotAnswers(row, columns, fields).first > columns.ItemColumns.size();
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
        RaiseData(ErrorSite::kTableValue,
                  FillIn(hint ? texts.NotAnAnswerFirst : texts.NotAnAnswer,
                         {line, Shown(first.Names[fault.Column]), Shown(fault.Value),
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

// Reads the rows of `bytes` in parts cut between rows, on the workers.
std::vector<Part> ReadParts(Workers& workers, std::string_view bytes, const RowPlan& plan,
                            std::size_t row_bytes) {
  const std::size_t shares = workers.Shares(bytes.size(), bytes.size());
  const std::size_t wanted = shares <= 1 ? 1 : kPartsPerThread * shares;
  std::vector<std::size_t> cuts = RowCuts(bytes, wanted);
  std::vector<Part> parts(std::max<std::size_t>(cuts.size(), 2) - 1);
  const auto read = [&](std::size_t k) {
    ReadPart(bytes.substr(cuts[k], cuts[k + 1] - cuts[k]), plan, row_bytes, parts[k]);
  };
  if (cuts.size() <= 2) {
    if (cuts.size() < 2) cuts.push_back(bytes.size());
    read(0);
    return parts;
  }
  workers.ForEach(parts.size(), parts.size() * kWorkPerThread, read);
  // Quotes that break the rules may have hidden where rows end: the cuts
  // then hold only when every part read was regular.
  const bool irregular =
      std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.Irregular; });
  if (irregular) {
    parts.assign(1, Part{});
    ReadPart(bytes, plan, row_bytes, parts[0]);
  }
  return parts;
}

// The parts' rows one after the other.
ResponseTable Joined(Workers& workers, std::vector<Part>& parts, std::size_t items, bool ids) {
  ResponseTable table;
  std::vector<std::uint64_t> first_row(parts.size() + 1, 0);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    first_row[k + 1] = first_row[k] + parts[k].Rows;
    table.MissingCount += parts[k].Missing;
    table.MaxAnswer = std::max(table.MaxAnswer, parts[k].MaxAnswer);
  }
  const std::uint64_t rows = first_row.back();
  table.SubjectCount = static_cast<std::uint32_t>(rows);
  table.ItemCount = static_cast<std::uint32_t>(items);
  if (parts.size() == 1) {
    table.Answers = std::move(parts[0].Answers);
    table.SubjectIds = std::move(parts[0].Ids);
    return table;
  }
  table.Answers.resize(rows * items);
  if (ids) table.SubjectIds.resize(rows);
  workers.ForEach(parts.size(), rows * items, [&](std::size_t k) {
    Part& part = parts[k];
    if (!part.Answers.empty()) {
      std::memcpy(table.Answers.data() + first_row[k] * items, part.Answers.data(),
                  part.Answers.size());
    }
    std::move(part.Ids.begin(), part.Ids.end(), table.SubjectIds.begin() + first_row[k]);
    part = Part{};  // freed on the thread that read it
  });
  return table;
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

}  // namespace

ResponseTable TableOfBytes(Workers& workers, std::string_view bytes, const TableOptions& options) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const FieldReader fields(options);
  const char delimiter = options.Format == DataFormat::kTsv ? '\t' : ',';
  const FirstRow first = ReadFirstRow(bytes, delimiter, options, fields);
  const RowPlan plan{delimiter, first.Names.size(), first.Columns, &fields};
  std::vector<Part> parts = ReadParts(workers, bytes.substr(first.End), plan, first.Bytes);
  RaiseFirstFault(parts, first.NextLine, first, options);
  ResponseTable table =
      Joined(workers, parts, first.Columns.ItemColumns.size(), first.Columns.IdColumn.has_value());
  if (table.SubjectCount == 0) {
    RaiseData(ErrorSite::kTableRead, std::string(CatalogueOf(options.Language).DataErrors.NoRows));
  }
  table.ItemNames = ItemNames(first);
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
