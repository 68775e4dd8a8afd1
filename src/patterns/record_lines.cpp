#include "patterns/record_lines.h"

namespace prox {
namespace {

constexpr unsigned char kEndOfData = 0x1A;

}  // namespace

LineTally TallyLines(std::string_view bytes, std::uint32_t item_count) {
  const std::uint64_t expected = std::uint64_t{item_count} + 1;
  LineTally tally;
  std::uint64_t values = 0;
  bool in_token = false;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == kEndOfData) {
      tally.data_end = true;
      break;
    }
    const bool token = c > 0x20;
    values += static_cast<std::uint64_t>(token && !in_token);
    in_token = token;
    if (c != '\n') continue;
    if (tally.line_ends == 0) {
      tally.head_values = values;
    } else if (values != 0) {
      ++tally.whole_lines;
      if (values != expected && tally.wrong_lines++ == 0) tally.first_wrong = tally.line_ends;
    }
    ++tally.line_ends;
    values = 0;
  }
  if (tally.line_ends == 0) {
    tally.head_values = values;
  } else {
    tally.tail_values = values;
  }
  return tally;
}

LineCheck::LineCheck(std::uint32_t subject_count, std::uint32_t item_count)
    : subject_count_(subject_count), expected_(std::uint64_t{item_count} + 1) {}

// Ends a line; the first line with values decides whether the file holds
// one record per line.
void LineCheck::EndLine() {
  if (values_ != 0) {
    if (lines_seen_ == 0) one_per_line_ = values_ == expected_;
    if (one_per_line_ && values_ != expected_ && result_.WrongLines++ == 0) {
      result_.FirstWrongLine = line_;
    }
    done_ = ++lines_seen_ == subject_count_ || !one_per_line_;
  }
  values_ = 0;
  ++line_;
}

void LineCheck::Take(std::string_view bytes) {
  for (std::size_t k = 0; k < bytes.size() && !done_; ++k) {
    const auto c = static_cast<unsigned char>(bytes[k]);
    if (c == kEndOfData) {
      if (values_ != 0) EndLine();
      done_ = true;
    } else if (c > 0x20) {
      if (!in_token_) ++values_;
      in_token_ = true;
    } else {
      in_token_ = false;
      if (c == '\n') EndLine();
    }
  }
}

// The tally stands for the bytes while the check is under way, its first
// line behind it, and the bytes' lines end short of the last one looked at.
void LineCheck::Take(std::string_view bytes, const LineTally& tally) {
  if (done_) return;
  const std::uint64_t ending =
      tally.line_ends == 0 ? 0 : (values_ + tally.head_values != 0 ? 1 : 0) + tally.whole_lines;
  if (in_token_ || lines_seen_ == 0 || tally.data_end || lines_seen_ + ending >= subject_count_) {
    Take(bytes);
    return;
  }
  values_ += tally.head_values;
  if (tally.line_ends == 0) {
    in_token_ = !bytes.empty() && static_cast<unsigned char>(bytes.back()) > 0x20;
    return;
  }
  EndLine();
  if (tally.wrong_lines != 0 && result_.WrongLines == 0) {
    result_.FirstWrongLine = line_ - 1 + tally.first_wrong;
  }
  result_.WrongLines += tally.wrong_lines;
  lines_seen_ += tally.whole_lines;
  line_ += tally.line_ends - 1;
  values_ = tally.tail_values;
  in_token_ = static_cast<unsigned char>(bytes.back()) > 0x20;
}

RecordLines LineCheck::Finish() {
  if (!done_ && values_ != 0) EndLine();
  done_ = true;
  return result_;
}

}  // namespace prox
