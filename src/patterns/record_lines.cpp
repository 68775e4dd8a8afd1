#include "patterns/record_lines.h"

#include <bit>
#include <cstring>

namespace prox {
namespace {

constexpr unsigned char kEndOfData = 0x1A;

// The tally is kept as bytes go by, eight at a time where no 1Ah stands
// among them.
class Tallier {
 public:
  explicit Tallier(std::uint32_t item_count) : expected_(std::uint64_t{item_count} + 1) {}

  // A line end after the values counted.
  void LineEnd() {
    if (tally_.LineEnds == 0) {
      tally_.HeadValues = values_;
    } else if (values_ != 0) {
      ++tally_.WholeLines;
      if (values_ != expected_ && tally_.WrongLines++ == 0) tally_.FirstWrong = tally_.LineEnds;
    }
    ++tally_.LineEnds;
    values_ = 0;
  }

  // One byte; false at 1Ah.
  bool Byte(unsigned char c) {
    if (c == kEndOfData) {
      tally_.DataEnd = true;
      return false;
    }
    const bool token = c > 0x20;
    values_ += static_cast<std::uint64_t>(token && !in_token_);
    in_token_ = token;
    if (c == '\n') LineEnd();
    return true;
  }

  // Eight bytes, the first in the low byte of `word`; false when 1Ah is
  // among them (none is taken then).
  bool Word(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu, kHigh = 0x8080808080808080u;
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    // The high bit of each byte: above 20h; equal to a given byte.
    const std::uint64_t token = (((word & kLow7) + 0x5F * kOnes) | word) & kHigh;
    const auto equal = [&](std::uint64_t byte) {
      const std::uint64_t y = word ^ (byte * kOnes);
      return ~(((y & kLow7) + kLow7) | y) & kHigh;
    };
    if (equal(kEndOfData) != 0) return false;
    std::uint64_t starts = token & ~(token << 8 | (in_token_ ? 0x80u : 0u));
    in_token_ = (token >> 63) != 0;
    for (std::uint64_t ends = equal('\n'); ends != 0; ends &= ends - 1) {
      const std::uint64_t before = (ends & (~ends + 1)) - 1;
      values_ += HighBits(starts & before);
      starts &= ~before;
      LineEnd();
    }
    values_ += HighBits(starts);
    return true;
  }

  // The count of bytes whose high bit is set in a word that has no other
  // bit set: each such byte's bit moved to its low end, the eight summed in
  // the top byte by one product (std::popcount is a library call where the
  // processor's instruction cannot be assumed).
  static std::uint64_t HighBits(std::uint64_t high) {
    return ((high >> 7) * 0x0101010101010101u) >> 56;
  }

  LineTally Finish() {
    if (tally_.LineEnds == 0) {
      tally_.HeadValues = values_;
    } else {
      tally_.TailValues = values_;
    }
    return tally_;
  }

 private:
  std::uint64_t expected_;
  LineTally tally_;
  std::uint64_t values_ = 0;
  bool in_token_ = false;
};

}  // namespace

LineTally TallyLines(std::string_view bytes, std::uint32_t item_count) {
  static_assert(std::endian::native == std::endian::little);
  Tallier tallier(item_count);
  std::size_t k = 0;
  for (; k + 8 <= bytes.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + k, sizeof word);
    if (!tallier.Word(word)) break;
  }
  for (; k < bytes.size(); ++k) {
    if (!tallier.Byte(static_cast<unsigned char>(bytes[k]))) break;
  }
  return tallier.Finish();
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
      tally.LineEnds == 0 ? 0 : (values_ + tally.HeadValues != 0 ? 1 : 0) + tally.WholeLines;
  if (in_token_ || lines_seen_ == 0 || tally.DataEnd || lines_seen_ + ending >= subject_count_) {
    Take(bytes);
    return;
  }
  values_ += tally.HeadValues;
  if (tally.LineEnds == 0) {
    in_token_ = !bytes.empty() && static_cast<unsigned char>(bytes.back()) > 0x20;
    return;
  }
  EndLine();
  if (tally.WrongLines != 0 && result_.WrongLines == 0) {
    result_.FirstWrongLine = line_ - 1 + tally.FirstWrong;
  }
  result_.WrongLines += tally.WrongLines;
  lines_seen_ += tally.WholeLines;
  line_ += tally.LineEnds - 1;
  values_ = tally.TailValues;
  in_token_ = static_cast<unsigned char>(bytes.back()) > 0x20;
}

RecordLines LineCheck::Finish() {
  if (!done_ && values_ != 0) EndLine();
  done_ = true;
  return result_;
}

}  // namespace prox
