/*
 * Splits delimited text into rows, as views into the bytes except where a field's text has to be
 * rebuilt, and finds offsets at which the text can be cut for separate reading. Next drives the
 * scanner: it skips blank lines, then picks QuotedField or UnquotedField by a field's first byte,
 * and each leaves at_ on the delimiter, line end or end of bytes that stopped it. Rebuilt fields
 * gather in row->Unquoted and get their views once the row is complete. RowCuts and LineCuts share
 * Cuts, which follows the parity of the quotes instead of parsing fields.
 */
#include "patterns/csv_scanner.h"

#include <algorithm>
#include <cstring>

namespace prox {
namespace {

// The line ends in bytes [from, to): LF, and CR not followed by LF (a CR LF
// is counted at its LF), looking past `to` for the LF after a CR.
std::uint64_t LineEndsIn(std::string_view bytes, std::size_t from, std::size_t to) {
  std::uint64_t ends = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] == '\n') {
      ++ends;
    } else if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
      ++ends;
    }
  }
  return ends;
}

}  // namespace

// CR LF is taken as one line end, so line_ moves by one for it.
bool CsvScanner::SkipLineEnd() {
  if (at_ >= bytes_.size()) return false;
  if (bytes_[at_] == '\r') {
    ++at_;
    if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
  } else if (bytes_[at_] == '\n') {
    ++at_;
  } else {
    return false;
  }
  ++line_;
  return true;
}

// Next sends a leading '"' to QuotedField, so one met here stands inside the field and is enough
// to mark the text irregular.
void CsvScanner::UnquotedField(CsvRow* row) {
  const std::size_t begin = at_;
  const char* data = bytes_.data();
  const std::size_t size = bytes_.size();
  bool quote = false;
  while (at_ < size) {
    const char c = data[at_];
    if (c == delimiter_ || c == '\n' || c == '\r') break;
    quote |= c == '"';
    ++at_;
  }
  irregular_ |= quote;
  row->Fields.emplace_back(data + begin, at_ - begin);
}

void CsvScanner::QuotedField(CsvRow* row) {
  // Saved now because line_ moves on with each line end inside the quotes.
  const std::uint64_t opened_on = line_;
  const char* data = bytes_.data();
  const std::size_t size = bytes_.size();
  std::size_t begin = at_;    // of the part not yet taken
  bool put_together = false;  // whether the field is built in row->Unquoted
  std::size_t unquoted_from = row->Unquoted.size();
  for (;;) {
    const void* found = std::memchr(data + at_, '"', size - at_);
    if (found == nullptr) {
      line_ += LineEndsIn(bytes_, at_, size);
      at_ = size;
      unclosed_line_ = opened_on;
      return;
    }
    const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    line_ += LineEndsIn(bytes_, at_, quote);
    at_ = quote + 1;
    // With b,""c""" after the opening quote, the loop appends b," and then c", and the last quote,
    // standing alone, closes the field as b,"c".
    if (at_ < size && data[at_] == '"') {  // "" is one quote
      row->Unquoted.append(data + begin, at_ - begin);
      put_together = true;
      begin = ++at_;
      continue;
    }
    const bool ends =
        at_ >= size || data[at_] == delimiter_ || data[at_] == '\n' || data[at_] == '\r';
    // Without a doubled quote or trailing text, the field can stay a view into the bytes.
    if (!put_together && ends) {
      row->Fields.emplace_back(data + begin, quote - begin);
      return;
    }
    row->Unquoted.append(data + begin, quote - begin);
    if (!ends) {
      // Text after the closing quote joins the field, as Python has it.
      irregular_ = true;
      const std::size_t rest = at_;
      while (at_ < size && data[at_] != delimiter_ && data[at_] != '\n' && data[at_] != '\r') {
        ++at_;
      }
      row->Unquoted.append(data + rest, at_ - rest);
    }
    // An empty view holds the field's place: a later append may move the buffer and leave a view
    // taken now dangling.
    row->UnquotedFields.emplace_back(row->Fields.size(), unquoted_from);
    row->Fields.emplace_back();
    return;
  }
}

bool CsvScanner::Next(CsvRow* row) {
  row->Fields.clear();
  row->Unquoted.clear();
  row->UnquotedFields.clear();
  while (SkipLineEnd()) {
  }
  if (at_ >= bytes_.size()) return false;
  row->Line = line_;
  for (;;) {
    if (at_ < bytes_.size() && bytes_[at_] == '"') {
      ++at_;
      QuotedField(row);
      if (Unclosed()) return false;
    } else {
      UnquotedField(row);
    }
    // A delimiter is followed by one more field even at the end of the bytes: "a," gives a and an
    // empty field.
    if (at_ < bytes_.size() && bytes_[at_] == delimiter_) {
      ++at_;
      continue;
    }
    SkipLineEnd();
    break;
  }
  // The unquoted fields' views, now that their buffer is whole.
  for (std::size_t k = 0; k < row->UnquotedFields.size(); ++k) {
    const auto [field, offset] = row->UnquotedFields[k];
    // A rebuilt field ends where the next begins: "a""b","c""d" has offsets 0 and 3 in a buffer of
    // 6 bytes.
    const std::size_t end = k + 1 < row->UnquotedFields.size() ? row->UnquotedFields[k + 1].second
                                                               : row->Unquoted.size();
    row->Fields[field] = std::string_view(row->Unquoted).substr(offset, end - offset);
  }
  return true;
}

namespace {

std::vector<std::size_t> Cuts(std::string_view bytes, std::size_t parts, bool quotes) {
  std::vector<std::size_t> cuts = {0};
  const std::size_t size = bytes.size();
  const char* data = bytes.data();
  std::size_t at = 0;  // the quotes before `at` are counted in `odd`
  bool odd = false;
  for (std::size_t k = 1; k < parts; ++k) {
    // A long row can end past this target; the search then goes on from `at`, so no quote is
    // counted twice. For 19 bytes in 2 parts the target is 9, and a next LF at 11 gives the cut
    // 12.
    const std::size_t target = std::max(k * (size / parts), at);
    if (target >= size) break;
    if (quotes) odd ^= (std::count(data + at, data + target, '"') & 1) != 0;
    std::size_t i = target;
    if (!quotes) {
      const void* lf = std::memchr(data + i, '\n', size - i);
      i = lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
    } else {
      for (; i < size; ++i) {
        if (data[i] == '"') {
          odd = !odd;
        } else if (data[i] == '\n' && !odd) {
          ++i;
          break;
        }
      }
    }
    at = i;
    if (i >= size) break;
    if (i > cuts.back()) cuts.push_back(i);
  }
  if (cuts.back() != size) cuts.push_back(size);
  return cuts;
}

}  // namespace

std::vector<std::size_t> RowCuts(std::string_view bytes, std::size_t parts) {
  return Cuts(bytes, parts, bytes.find('"') != std::string_view::npos);
}

std::vector<std::size_t> LineCuts(std::string_view bytes, std::size_t parts) {
  return Cuts(bytes, parts, false);
}

}  // namespace prox
