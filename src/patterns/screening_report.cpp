/*
 * Writes the screening listing: a head with the codes of the records set aside, one line per
 * pattern, and a closing total. Head and tail are built as lists of lines without line ends, which
 * WriteScreeningReport writes around the pattern lines. The codes of missing records are not in
 * the head's strings; they follow its second line before that line is ended.
 */
#include "patterns/screening_report.h"

#include <algorithm>

#include "base/parallel.h"
#include "base/text.h"
#include "system/listing_file.h"

namespace prox {

std::vector<std::string> ScreeningReportHead(const PatternSet& set, const ScreeningTexts& texts) {
  const std::size_t width = PatternColumnWidth(set.ItemCount);
  return {
      std::string(texts.DeletedSubjects),
      std::string(texts.AllWrong) + set.AllWrongCodes,
      std::string(texts.AllRight) + set.AllRightCodes,
      "",
      "     " + PadRight("Pattern", width) + "     r   Nr   " + std::string(texts.Subjects),
      "",
  };
}

std::vector<std::string> ScreeningReportTail(const PatternSet& set, const ScreeningTexts& texts) {
  return {
      "",
      std::string(texts.PatternTotal) +
          NumToStr(static_cast<std::int64_t>(set.PatternList.size())) +
          std::string(texts.ValidCases) + FormatInteger(set.ValidCount, 5),
      "",
  };
}

namespace {

constexpr std::size_t kAllWrongLine = 1;  // line 2, in ScreeningReportHead's lines

// The codes of `missing` records, " 0" each, a piece at a time.
void WriteMissingCodes(std::uint64_t missing, ListingFile& listing) {
  // For 40000 missing records the piece holds 32768 codes of two bytes, and the writes are 65536
  // and then 14464 bytes long.
  constexpr std::uint64_t kPiece = 32768;
  std::string piece;
  for (std::uint64_t k = 0; k < std::min(missing, kPiece); ++k) piece += " 0";
  for (std::uint64_t left = missing; left > 0;) {
    const std::uint64_t now = std::min(left, kPiece);
    listing.Write(std::string_view(piece).substr(0, 2 * now));
    left -= now;
  }
}

}  // namespace

void WriteScreeningReport(const PatternSet& set, const ScreeningTexts& texts,
                          ListingFile& listing) {
  const std::vector<std::string> head = ScreeningReportHead(set, texts);
  for (std::size_t k = 0; k < head.size(); ++k) {
    listing.Write(head[k]);
    if (k == kAllWrongLine) WriteMissingCodes(set.Notes.MissingRecords, listing);
    listing.WriteLine();
  }
  // The pattern lines are formatted a batch at a time in parallel, then
  // written in order.
  constexpr std::size_t kBatch = 8192;
  const PatternList& patterns = set.PatternList;
  std::vector<std::string> lines;
  for (std::size_t first = 1; first <= patterns.size(); first += kBatch) {
    // Patterns are numbered from 1. With 10000 of them the batches begin at 1 and 8193, and the
    // second shrinks lines to 10000 - 8193 + 1 = 1808, so that no line of the first is written
    // again.
    lines.resize(std::min(kBatch, patterns.size() - first + 1));
    const std::size_t work = lines.size() * (std::size_t{set.ItemCount} + 64);
    ParallelFor(lines.size(), work, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        // Slot k belongs to pattern first + k, so the order written does not depend on which range
        // is formatted first.
        lines[k] = FormatPatternLine(*patterns.Nth(first + k), first + k, set.ItemCount);
      }
    });
    for (const std::string& line : lines) listing.WriteLine(line);
  }
  for (const std::string& line : ScreeningReportTail(set, texts)) listing.WriteLine(line);
}

}  // namespace prox
