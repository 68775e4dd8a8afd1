// Whether a data file written one record per line has lines of the wrong
// length. Line breaks mean nothing to the reader; but a file whose first
// line holds a code and one answer per item is taken to hold one record per
// line, and a line with more or fewer values then shows a record that the
// reader runs into its neighbour.
//
// The check looks at the first subject_count lines that hold values, with
// the reader's separators and its end of data (1Ah or the end of the file).
// It is fed the file's bytes in order as the reader goes through them, so
// that the file is read once: either the bytes themselves, or a stretch of
// them with its LineTally, made beforehand on any thread.
#ifndef PROX_PATTERNS_RECORD_LINES_H_
#define PROX_PATTERNS_RECORD_LINES_H_

#include <cstdint>
#include <string_view>

namespace prox {

struct RecordLines {
  std::uint64_t WrongLines = 0;      // lines with values whose count is not item_count + 1
  std::uint64_t FirstWrongLine = 0;  // its number, 1-based
};

// What a stretch of bytes holds of lines: the values (tokens) before its
// first line end, after its last, and on the whole lines between.
struct LineTally {
  std::uint64_t LineEnds = 0;
  std::uint64_t HeadValues = 0;  // all of them when there is no line end
  std::uint64_t TailValues = 0;  // after the last line end
  std::uint64_t WholeLines = 0;  // whole lines between that hold values
  std::uint64_t WrongLines = 0;  // those of them without item_count + 1 values
  std::uint64_t FirstWrong = 0;  // line ends before the first of those
  bool DataEnd = false;          // a byte 1Ah is among them
};

// REQUIRES: the bytes do not begin inside a token (they begin the file, or
// the byte before them is a separator).
LineTally TallyLines(std::string_view bytes, std::uint32_t item_count);

class LineCheck {
 public:
  LineCheck(std::uint32_t subject_count, std::uint32_t item_count);

  // Takes the next bytes of the file.
  void Take(std::string_view bytes);
  // Takes the next bytes, whose tally is given; they are looked at again
  // only where the check begins or ends among them.
  void Take(std::string_view bytes, const LineTally& tally);

  // Whether more bytes can change the result: the data have ended, the
  // lines have been looked at, or the file is not one record per line.
  bool Done() const { return done_; }

  // The result, with the data ending after the bytes taken. Nothing wrong
  // when the first line with values does not hold item_count + 1.
  RecordLines Finish();

 private:
  void EndLine();

  std::uint64_t subject_count_;
  std::uint64_t expected_;
  RecordLines result_;
  std::uint64_t line_ = 1, values_ = 0, lines_seen_ = 0;
  bool in_token_ = false, one_per_line_ = false, done_ = false;
};

}  // namespace prox

#endif  // PROX_PATTERNS_RECORD_LINES_H_
