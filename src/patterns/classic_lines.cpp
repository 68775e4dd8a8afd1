#include "patterns/classic_lines.h"

#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

constexpr char kEndOfData = 0x1A;

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20 && c != kEndOfData; }

// The values of one line, in turn.
class LineValues {
 public:
  explicit LineValues(std::string_view bytes) : bytes_(bytes) {}

  // The values of the next line with values into *values, its number into
  // *line; false when the data have ended.
  bool Next(std::vector<std::string_view>* values, std::uint64_t* line) {
    values->clear();
    while (at_ < bytes_.size() && bytes_[at_] != kEndOfData) {
      const char c = bytes_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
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
    return !values->empty();
  }

 private:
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

}  // namespace

void CheckClassicLines(std::string_view bytes, std::uint32_t item_count, bool codes,
                       Language language) {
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
  if (looked == 0 || record % first_count == 0 || first_count % record == 0) return;
  // One line that holds a record or more: the records run on along it, and
  // a file that ends early is the reader's to tell.
  if (looked == 1 && first_count > record) return;
  const DataErrorTexts& texts = CatalogueOf(language).DataErrors;
  RaiseLines(codes ? texts.ClassicLines : texts.ClassicLinesNoId, first_line, first_count,
             item_count);
}

ResponseTable ClassicAnswers(std::string_view bytes, std::uint32_t item_count, Language language) {
  const DataErrorTexts& texts = CatalogueOf(language).DataErrors;
  ResponseTable table;
  table.ItemCount = item_count;
  table.ItemNames.resize(item_count + 1);
  for (std::uint32_t j = 1; j <= item_count; ++j) {
    table.ItemNames[j] = std::to_string(j);
    table.ItemNames[j].insert(table.ItemNames[j].begin(), 'I');
  }
  LineValues lines(bytes);
  std::vector<std::string_view> values;
  std::uint64_t line = 0;
  while (lines.Next(&values, &line)) {
    if (values.size() != item_count) {
      RaiseLines(texts.ClassicLinesNoId, line, values.size(), item_count);
    }
    for (std::uint32_t j = 0; j < item_count; ++j) {
      const std::string_view value = values[j];
      if (value != "0" && value != "1") {
        RaiseRuntimeError(
            kDataError, ErrorSite::kTableValue,
            Utf8ToCp437(FillIn(texts.NotAnAnswer,
                               {std::to_string(line), table.ItemNames[j + 1], value, "1"})));
      }
      const std::uint8_t answer = value == "1" ? 1 : 0;
      table.Answers.push_back(answer);
      table.MaxAnswer = std::max(table.MaxAnswer, answer);
    }
    table.SubjectIds.push_back(std::to_string(line));
    ++table.SubjectCount;
  }
  if (table.SubjectCount == 0) {
    RaiseRuntimeError(kDataError, ErrorSite::kTableRead, Utf8ToCp437(texts.NoRows));
  }
  return table;
}

}  // namespace prox
