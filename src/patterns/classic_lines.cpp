/*
 * Splits the bytes of a classic data file into lines of values, then either checks that the lines
 * fit the record length or builds a complete table from them. LineValues does the splitting for
 * the check and for both readers, and keeps the line numbers that go into their notices. The
 * readers start from EmptyTable and pass each answer through TakeAnswer, which only appends, so
 * answers must arrive in item order, record by record. Failures are raised as kDataError and no
 * partial table is returned.
 */
#include "patterns/classic_lines.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

constexpr char kEndOfData = 0x1A;

// 1Ah lies below 20h but ends the data, so it must not pass as a separator. The cast keeps bytes
// from 80h up from comparing as negative where char is signed.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20 && c != kEndOfData; }

// The values of one line, in turn.
class LineValues {
 public:
  explicit LineValues(std::string_view bytes) : bytes_(bytes) {}

  // The values of the next line with values into *values, its number into
  // *line; false when the data have ended.
  bool Next(std::vector<std::string_view>* values, std::uint64_t* line) {
    values->clear();
    // at_ stops on a 1Ah and never moves past it, so later calls end here too.
    while (at_ < bytes_.size() && bytes_[at_] != kEndOfData) {
      const char c = bytes_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        // Lines without values are skipped but counted. line_ has already moved on to the next
        // line, hence the 1 taken off.
        if (!values->empty()) {
          *line = line_ - 1;
          return true;
        }
      } else if (IsSeparator(c)) {
        ++at_;
      } else {
        const std::size_t begin = at_;
        while (at_ < bytes_.size() && !IsSeparator(bytes_[at_]) && bytes_[at_] != kEndOfData) {
          ++at_;
        }
        values->push_back(bytes_.substr(begin, at_ - begin));
      }
    }
    *line = line_;
    // A last line without a line end is still handed out.
    return !values->empty();
  }

 private:
  // The values handed out are views into these bytes, which must outlive them.
  std::string_view bytes_;
  std::size_t at_ = 0;
  std::uint64_t line_ = 1;
};

[[noreturn]] void RaiseLines(std::string_view text, std::uint64_t line, std::size_t values,
                             std::uint32_t item_count) {
  RaiseRuntimeError(kDataError, ErrorSite::kClassicLines,
                    Utf8ToCp437(FillIn(text, {std::to_string(line), std::to_string(values),
                                              std::to_string(item_count)})));
}

// A table of item_count items named "I1", "I2", ..., without rows.
ResponseTable EmptyTable(std::uint32_t item_count) {
  ResponseTable table;
  table.ItemCount = item_count;
  // Entry 0 stays empty, so that item j has its name at index j.
  table.ItemNames.resize(item_count + 1);
  for (std::uint32_t j = 1; j <= item_count; ++j) {
    table.ItemNames[j] = std::to_string(j);
    table.ItemNames[j].insert(table.ItemNames[j].begin(), 'I');
  }
  return table;
}

// The whole number 0..max a value writes in digits, if it does.
std::optional<std::uint8_t> AnswerOf(std::string_view value, unsigned max) {
  if (value.empty()) return std::nullopt;
  unsigned answer = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    answer = answer * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so that a long run of digits cannot overflow: with a max of 254,
    // "2550" is given up at 255. Leading zeros are accepted, and "007" is 7.
    if (answer > max) return std::nullopt;
  }
  return static_cast<std::uint8_t>(answer);
}

// Appends the answer `value` to item j of the table's last row.
void TakeAnswer(std::string_view value, std::uint32_t j, std::uint64_t line,
                const TableOptions& options, ResponseTable& table) {
  const std::optional<std::uint8_t> answer = AnswerOf(value, options.MaxAnswer);
  if (!answer) {
    const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
    RaiseRuntimeError(
        kDataError, ErrorSite::kTableValue,
        Utf8ToCp437(FillIn(
            options.RightAndWrong ? texts.NotRightOrWrong : texts.NotAnAnswer,
            {std::to_string(line), table.ItemNames[j], value, std::to_string(options.MaxAnswer)})));
  }
  table.Answers.push_back(*answer);
  // The table keeps the greatest answer met so far; options.MaxAnswer is the greatest allowed.
  table.MaxAnswer = std::max(table.MaxAnswer, *answer);
}

}  // namespace

void CheckClassicLines(std::string_view bytes, std::uint32_t item_count, bool codes,
                       Language language) {
  // Added in 64 bits, so that the code's place cannot wrap a large item count.
  const std::uint64_t record = std::uint64_t{item_count} + (codes ? 1 : 0);
  LineValues lines(bytes);
  std::vector<std::string_view> values;
  std::uint64_t line = 0, first_line = 0, looked = 0;
  std::size_t first_count = 0;
  while (looked < kLinesLooked && lines.Next(&values, &line)) {
    if (looked++ == 0) {
      first_count = values.size();
      first_line = line;
    } else if (values.size() != first_count) {
      return;  // lines of several lengths: not one record per line
    }
  }
  // The test of looked comes first, as first_count is still 0 when no line has values and must not
  // divide. With 3 items and codes a record is 4 values: lines of 2 or 8 values return here, lines
  // of 3 or 5 go on.
  if (looked == 0 || record % first_count == 0 || first_count % record == 0) return;
  // One line that holds a record or more: the records run on along it, and
  // a file that ends early is the reader's to tell.
  if (looked == 1 && first_count > record) return;
  const DataErrorTexts& texts = CatalogueOf(language).DataErrors;
  RaiseLines(codes ? texts.ClassicLines : texts.ClassicLinesNoId, first_line, first_count,
             item_count);
}

ResponseTable ClassicAnswers(std::string_view bytes, std::uint32_t item_count,
                             const TableOptions& options) {
  const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
  ResponseTable table = EmptyTable(item_count);
  LineValues lines(bytes);
  std::vector<std::string_view> values;
  std::uint64_t line = 0;
  while (lines.Next(&values, &line)) {
    // Checked before any answer is taken, so that values[j - 1] stays within the line.
    if (values.size() != item_count) {
      RaiseLines(texts.ClassicLinesNoId, line, values.size(), item_count);
    }
    for (std::uint32_t j = 1; j <= item_count; ++j) {
      TakeAnswer(values[j - 1], j, line, options, table);
    }
    table.SubjectIds.push_back(std::to_string(line));
    ++table.SubjectCount;
  }
  if (table.SubjectCount == 0) {
    RaiseRuntimeError(kDataError, ErrorSite::kTableRead, Utf8ToCp437(texts.NoRows));
  }
  return table;
}

ResponseTable ClassicCategories(std::string_view bytes, std::uint32_t item_count,
                                const TableOptions& options) {
  const DataErrorTexts& texts = CatalogueOf(options.Language).DataErrors;
  ResponseTable table = EmptyTable(item_count);
  LineValues lines(bytes);
  std::vector<std::string_view> values;
  std::uint64_t line = 0, last_line = 0;
  std::uint32_t next = 0;  // the record's next value: 0 its code, j its answer to item j
  while (lines.Next(&values, &line)) {
    // Next writes `line` even when it returns false, so the last line that had values is kept
    // apart for the notice below.
    last_line = line;
    for (const std::string_view value : values) {
      if (next == 0) {
        table.SubjectIds.emplace_back(value);
      } else {
        TakeAnswer(value, next, line, options, table);
      }
      // Compares the value before the increment: with 3 items, the answer to item 3 closes the
      // record. As next is kept from line to line, a record may end on a later line than it began.
      if (next++ == item_count) {
        next = 0;
        ++table.SubjectCount;
      }
    }
  }
  // Anything but 0 means that a code was read and its answers are not complete.
  if (next != 0) {
    RaiseRuntimeError(kDataError, ErrorSite::kClassicLines,
                      Utf8ToCp437(FillIn(texts.RecordCut,
                                         {std::to_string(last_line), std::to_string(item_count)})));
  }
  if (table.SubjectCount == 0) {
    RaiseRuntimeError(kDataError, ErrorSite::kTableRead, Utf8ToCp437(texts.NoRows));
  }
  return table;
}

}  // namespace prox
