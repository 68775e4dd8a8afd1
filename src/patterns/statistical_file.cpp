/*
 * Reads an SPSS, Stata or SAS file into a ResponseTable with the ReadStat library. The file is
 * first read whole through FileSystem, and the parser then works on the bytes in memory through
 * its I/O handlers. The parser's callbacks share one Reading: variables are gathered first, the
 * first value settles which columns are wanted, and values are then stored by row and column. A
 * variable or value callback that fails keeps its exception there and stops the parser, and
 * ReadStatisticalTable throws it again. Missing answers are counted and groups formed once the
 * parser is done.
 */
#include "patterns/statistical_file.h"

#include <readstat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "patterns/group_column.h"
#include "system/host_files.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// The whole file, read through the seam.
std::string ReadWhole(FileSystem& fs, const std::string& path) {
  const int fd = OpenForReading(fs, path, ErrorSite::kDataFileOpen);
  std::string content;
  FileStatus status;
  // The size just spares reallocations. The loop below reads until a read gives 0, so the content
  // does not depend on the size being known or right.
  if (fs.FStat(fd, &status) == 0 && status.Type == FileType::kRegular) {
    content.reserve(status.Size);
  }
  char buffer[1 << 16];
  for (;;) {
    const long n = fs.Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // Closed first, because raising the error leaves the function and the descriptor would stay
      // open.
      fs.Close(fd);
      RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileRead);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  if (fs.Close(fd) != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
  return content;
}

// The file held in memory, as the parser's I/O handlers see it.
struct MemoryFile {
  std::string_view bytes;
  std::size_t at = 0;
};

// The bytes are in memory before the parser starts, so opening and closing have nothing to do but
// report success.
int OpenMemory(const char*, void*) { return 0; }
int CloseMemory(void*) { return 0; }

ssize_t ReadMemory(void* buffer, std::size_t size, void* io) {
  auto& file = *static_cast<MemoryFile*>(io);
  // A read near the end is cut short: with 10 bytes left and 64 asked for, 10 are copied, and at
  // the end the result is 0. The subtraction cannot wrap, since SeekMemory keeps the position
  // within the bytes.
  const std::size_t n = std::min(size, file.bytes.size() - file.at);
  std::memcpy(buffer, file.bytes.data() + file.at, n);
  file.at += n;
  return static_cast<ssize_t>(n);
}

readstat_off_t SeekMemory(readstat_off_t offset, readstat_io_flags_t whence, void* io) {
  auto& file = *static_cast<MemoryFile*>(io);
  // Stays 0 for a seek from the start of the file.
  readstat_off_t base = 0;
  if (whence == READSTAT_SEEK_CUR) base = static_cast<readstat_off_t>(file.at);
  if (whence == READSTAT_SEEK_END) base = static_cast<readstat_off_t>(file.bytes.size());
  const readstat_off_t target = base + offset;
  // The position just after the last byte is allowed. A target outside the bytes gives -1 and
  // leaves the position as it was.
  if (target < 0 || target > static_cast<readstat_off_t>(file.bytes.size())) return -1;
  file.at = static_cast<std::size_t>(target);
  return target;
}

readstat_error_t UpdateMemory(long, readstat_progress_handler, void*, void*) { return READSTAT_OK; }

// A number in its shortest decimal form; a whole number without decimals.
std::string NumberText(double value) {
  char text[32];
  std::to_chars_result written;
  // The bound keeps the cast to 64 bits defined and lies below 2^53, up to which a double holds
  // every whole number exactly. So 3.0 gives "3" and 2.5 gives "2.5"; infinity and NaN fail the
  // test and take the other branch.
  if (std::trunc(value) == value && std::fabs(value) < 9.0e15) {
    written = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value));
  } else {
    written = std::to_chars(text, text + sizeof text, value);
  }
  return std::string(text, written.ptr);
}

struct Variable {
  std::string Name;
  std::string Label;
  bool DefinesMissing = false;  // user-missing values or ranges
};

// What the parser's handlers gather, and the first failure they meet (an
// exception may not cross the parser's C frames: it waits here until the
// parser has returned).
struct Reading {
  // Held by reference, so the caller's options must outlive the reading.
  const TableOptions& Options;
  std::vector<double> MissingCodes;
  std::vector<Variable> Variables;
  // Empty until the first value arrives or, in a file without rows, until the parser has returned.
  std::optional<ColumnChoice> Choice;
  // By variable index: the item's position from 0, or -1 (the identifier,
  // a column not read).
  std::vector<long> ItemOf;
  ResponseTable Table;
  std::vector<std::string> GroupValues;  // the group variable's values, by row
  std::string ParserWords;               // the parser's own account of a failure
  std::exception_ptr Failure;
};

[[noreturn]] void RaiseValueError(const Reading& reading, std::size_t row, std::size_t variable,
                                  std::string_view value, bool text) {
  const StatisticalFileTexts& texts = CatalogueOf(reading.Options.Language).StatisticalFile;
  const std::string_view message = text                            ? texts.TextAnswer
                                   : reading.Options.RightAndWrong ? texts.NotRightOrWrong
                                                                   : texts.NotAnAnswer;
  // Rows are counted from 0 here and from 1 in the message. The notice is put together in UTF-8
  // and converted as a whole, so the variable's name and the value are converted with it.
  const std::string notice =
      FillIn(message, {std::to_string(row + 1), reading.Variables[variable].Name, value,
                       std::to_string(reading.Options.MaxAnswer)});
  RaiseRuntimeError(kDataError, ErrorSite::kTableValue, Utf8ToCp437(notice));
}

// The columns chosen, once every variable is known.
void Choose(Reading& reading) {
  // In the order of Variables, so that a column number from ChooseColumns is an index into
  // Variables and ItemOf alike.
  std::vector<std::string> names;
  for (const Variable& variable : reading.Variables) names.push_back(variable.Name);
  reading.Choice = ChooseColumns(names, reading.Options);
  ResponseTable& table = reading.Table;
  table.ItemCount = static_cast<std::uint32_t>(reading.Choice->ItemColumns.size());
  table.ItemNames.assign(1, std::string());
  // With the variables id, q1, x, q2 and the items q1 and q2, ItemOf becomes -1, 0, -1, 1.
  reading.ItemOf.assign(names.size(), -1);
  for (std::size_t j = 0; j < reading.Choice->ItemColumns.size(); ++j) {
    const Variable& variable = reading.Variables[reading.Choice->ItemColumns[j]];
    table.ItemNames.push_back(variable.Label.empty() ? variable.Name : variable.Label);
    reading.ItemOf[reading.Choice->ItemColumns[j]] = static_cast<long>(j);
  }
}

// Makes room for row `row`: its answers missing, its identifier empty,
// until the values come.
void Reach(Reading& reading, std::size_t row) {
  ResponseTable& table = reading.Table;
  if (row < table.SubjectCount) return;
  table.SubjectCount = static_cast<std::uint32_t>(row + 1);
  // Entries already there keep their values. With 3 items, reaching row 4 after row 1 grows the
  // answers from 6 to 15, and the rows passed over count as missing throughout.
  table.Answers.resize(std::size_t{table.SubjectCount} * table.ItemCount, kMissingAnswer);
  if (reading.Choice->IdColumn) table.SubjectIds.resize(table.SubjectCount);
  if (reading.Choice->GroupColumn) reading.GroupValues.resize(table.SubjectCount);
}

bool IsMissingCode(const Reading& reading, double value) {
  // An exact comparison of doubles: the code "-9" matches a cell that holds -9.
  return std::find(reading.MissingCodes.begin(), reading.MissingCodes.end(), value) !=
         reading.MissingCodes.end();
}

// The number a numeric value holds. The value's fields are read as they
// stand: this runs for every cell of the file.
double NumberOf(const readstat_value_t& value) {
  switch (value.type) {
    case READSTAT_TYPE_INT8: return value.v.i8_value;
    case READSTAT_TYPE_INT16: return value.v.i16_value;
    case READSTAT_TYPE_INT32: return value.v.i32_value;
    case READSTAT_TYPE_FLOAT: return value.v.float_value;
    // Takes doubles. Callers must have ruled out text with IsText, because a text value has no
    // number in this union.
    default: return value.v.double_value;
  }
}

bool IsText(const readstat_value_t& value) {
  return value.type == READSTAT_TYPE_STRING || value.type == READSTAT_TYPE_STRING_REF;
}

// A value as text: a text as written, a number as NumberText writes it,
// a missing value empty.
void TakeText(std::string& id, readstat_variable_t* variable, readstat_value_t value) {
  if (IsText(value)) {
    const char* text = readstat_string_value(value);
    id = text == nullptr ? "" : text;
  } else if (!readstat_value_is_missing(value, variable)) {
    // A missing value does not get here and leaves the text empty, as Reach made it. The number
    // 12.0 becomes "12", which ListingCode can still use as a code.
    id = NumberText(NumberOf(value));
  }
}

void TakeIdentifier(Reading& reading, std::size_t row, readstat_variable_t* variable,
                    readstat_value_t value) {
  // Needs Reach to have been called for this row with an identifier column chosen; otherwise
  // SubjectIds has no such entry.
  TakeText(reading.Table.SubjectIds[row], variable, value);
}

void TakeAnswer(Reading& reading, std::size_t row, std::size_t column, long item,
                readstat_variable_t* variable, readstat_value_t value) {
  // Text is refused before the tests for missing values, so even an empty text in an item column
  // is an error.
  if (IsText(value)) {
    const char* text = readstat_string_value(value);
    RaiseValueError(reading, row, column, text == nullptr ? "" : text, true);
  }
  // Returning is enough to mark the answer missing, since Reach has already put kMissingAnswer in
  // the cell.
  if (value.is_system_missing || value.is_tagged_missing) return;
  // The flag spares a library call per cell for variables that define no missing values.
  if (reading.Variables[column].DefinesMissing &&
      readstat_value_is_defined_missing(value, variable)) {
    return;
  }
  const double number = NumberOf(value);
  // Has to come before the range test: a missing code such as -9 or 99 would otherwise be reported
  // as a wrong answer.
  if (IsMissingCode(reading, number)) return;
  // Negated as a whole so that NaN, for which every comparison here is false, is refused too. With
  // MaxAnswer 4, the number 4 passes while 5, -1 and 2.5 are refused.
  if (!(number >= 0 && number <= reading.Options.MaxAnswer && std::trunc(number) == number)) {
    RaiseValueError(reading, row, column, NumberText(number), false);
  }
  ResponseTable& table = reading.Table;
  // Exact as long as MaxAnswer is at most kMaxCategory; 255 would read as a missing answer.
  const auto answer = static_cast<std::uint8_t>(number);
  // The item counts from 0 here, unlike in ResponseTable::Answer, so nothing is taken off. With 3
  // items, row 2 and item 1 give entry 7.
  table.Answers[row * table.ItemCount + static_cast<std::size_t>(item)] = answer;
  table.MaxAnswer = std::max(table.MaxAnswer, answer);
}

int OnVariable(int, readstat_variable_t* variable, const char*, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  try {
    const char* label = readstat_variable_get_label(variable);
    // Every variable is added, wanted or not, because OnValue finds it again by the parser's
    // index, which must match its place in this list.
    reading.Variables.push_back({readstat_variable_get_name(variable),
                                 label == nullptr ? "" : label,
                                 readstat_variable_get_missing_ranges_count(variable) > 0});
  } catch (...) {
    reading.Failure = std::current_exception();
    return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

int OnValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  try {
    if (!reading.Choice) Choose(reading);
    const auto at = static_cast<std::size_t>(row);
    Reach(reading, at);
    const auto column = static_cast<std::size_t>(readstat_variable_get_index(variable));
    // An optional without a value is unequal to any column number, so a table without an
    // identifier or group column goes on to the next test.
    if (reading.Choice->IdColumn == column) {
      TakeIdentifier(reading, at, variable, value);
    } else if (reading.Choice->GroupColumn == column) {
      TakeText(reading.GroupValues[at], variable, value);
    } else if (reading.ItemOf[column] >= 0) {
      TakeAnswer(reading, at, column, reading.ItemOf[column], variable, value);
    }
  } catch (...) {
    reading.Failure = std::current_exception();
    return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

void OnError(const char* message, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  if (message == nullptr) return;
  std::string_view words(message);
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.remove_suffix(1);
  // Copied, since the message belongs to the parser. A later message replaces an earlier one.
  reading.ParserWords = words;
}

// The parser that suits the file: an SPSS portable file is told by the
// word "SPSSPORT" after its 200-byte header and its 256-byte table of
// characters (line breaks may come between them); any other SPSS file is
// taken as a system file (.sav, .zsav).
using Parse = readstat_error_t (*)(readstat_parser_t*, const char*, void*);
Parse ParserFor(DataFormat format, std::string_view bytes) {
  switch (format) {
    case DataFormat::kStata: return readstat_parse_dta;
    case DataFormat::kSas: return readstat_parse_sas7bdat;
    default:
      // Without line breaks the word starts at byte 200 + 256 = 456, so 1024 bytes leave room for
      // breaks before it.
      return bytes.substr(0, 1024).find("SPSSPORT") != std::string_view::npos ? readstat_parse_por
                                                                              : readstat_parse_sav;
  }
}

std::string_view PackageName(DataFormat format) {
  switch (format) {
    case DataFormat::kStata: return "Stata";
    case DataFormat::kSas: return "SAS";
    default: return "SPSS";
  }
}

// Runs the parser over the bytes; the error it ends with.
readstat_error_t RunParser(std::string_view bytes, const std::string& path, Reading& reading) {
  MemoryFile file{bytes};
  readstat_parser_t* parser = readstat_parser_init();
  if (parser == nullptr) throw std::bad_alloc();
  readstat_set_open_handler(parser, OpenMemory);
  readstat_set_close_handler(parser, CloseMemory);
  readstat_set_read_handler(parser, ReadMemory);
  readstat_set_seek_handler(parser, SeekMemory);
  readstat_set_update_handler(parser, UpdateMemory);
  // The parser keeps this pointer, so file must live until the parse is over. The variable, value
  // and error handlers get the Reading instead, passed as the last argument of the parse call.
  readstat_set_io_ctx(parser, &file);
  readstat_set_variable_handler(parser, OnVariable);
  readstat_set_value_handler(parser, OnValue);
  readstat_set_error_handler(parser, OnError);
  const readstat_error_t error =
      ParserFor(reading.Options.Format, bytes)(parser, path.c_str(), &reading);
  // Reached after an aborted parse as well, because OnVariable and OnValue let no exception out.
  readstat_parser_free(parser);
  return error;
}

std::vector<double> MissingNumbers(const std::vector<std::string>& codes) {
  std::vector<double> numbers;
  for (const std::string& code : codes) {
    double number = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
    // A code counts when the whole of it is a number: "-9" is kept, while "NA" and "9x" are
    // dropped, as no numeric cell could equal them.
    if (error == std::errc() && end == code.data() + code.size()) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace

ResponseTable ReadStatisticalTable(FileSystem& fs, const std::string& path,
                                   const TableOptions& options) {
  const std::string bytes = ReadWhole(fs, path);
  Reading reading{options, MissingNumbers(options.MissingCodes), {}, {}, {}, {}, {}, {}, {}};
  const readstat_error_t error = RunParser(bytes, path, reading);
  // Looked at before the error code: a handler that aborts makes the parser return an error too,
  // and its general message would hide the real cause.
  if (reading.Failure) std::rethrow_exception(reading.Failure);
  if (error != READSTAT_OK) {
    // Running out of memory is passed on as such and not reported as an unreadable file.
    if (error == READSTAT_ERROR_MALLOC) throw std::bad_alloc();
    std::string words = readstat_error_message(error);
    if (!reading.ParserWords.empty()) words += ": " + reading.ParserWords;
    const std::string_view package = PackageName(options.Format);
    const std::string notice =
        FillIn(CatalogueOf(options.Language).StatisticalFile.Unreadable, {path, package, words});
    RaiseRuntimeError(kDataError, ErrorSite::kStatisticalFile, Utf8ToCp437(notice));
  }
  if (!reading.Choice) Choose(reading);  // a file without rows
  ResponseTable& table = reading.Table;
  // Counted over the finished table, so that cells for which the parser gave no value are
  // included.
  table.MissingCount = static_cast<std::uint64_t>(
      std::count(table.Answers.begin(), table.Answers.end(), kMissingAnswer));
  if (reading.Choice->GroupColumn) {
    reading.GroupValues.resize(table.SubjectCount);
    TakeGroups(reading.GroupValues, reading.Variables[*reading.Choice->GroupColumn].Name, options,
               table);
  }
  // The name is a reference to a member of reading, so without the move the whole table would be
  // copied.
  return std::move(table);
}

}  // namespace prox
