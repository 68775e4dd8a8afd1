#include "report/screening_report.h"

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

void WriteScreeningReport(Workers& workers, const PatternSet& set, const ScreeningTexts& texts,
                          ListingFile& listing) {
  const std::vector<std::string> head = ScreeningReportHead(set, texts);
  for (std::size_t k = 0; k < head.size(); ++k) {
    listing.Write(head[k]);
    if (k == kAllWrongLine) WriteMissingCodes(set.Notes.MissingRecords, listing);
    listing.WriteLine();
  }
  // The pattern lines are formatted a batch at a time in parallel, each run
  // of kPiece lines into one text with their line ends, and the texts are
  // passed to the listing in order; they come back empty, their room kept
  // for the next batch.
  constexpr std::size_t kBatch = 8192, kPiece = 128;
  const PatternList& patterns = set.PatternList;
  std::vector<std::string> pieces((std::min(kBatch, patterns.size()) + kPiece - 1) / kPiece);
  for (std::size_t first = 1; first <= patterns.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, patterns.size() - first + 1);
    const std::size_t used = (count + kPiece - 1) / kPiece;
    const std::size_t work = count * (std::size_t{set.ItemCount} + 64);
    workers.For(used, work, [&](std::size_t begin, std::size_t end) {
      for (std::size_t p = begin; p < end; ++p) {
        for (std::size_t k = p * kPiece; k < std::min(count, (p + 1) * kPiece); ++k) {
          AppendPatternLine(*patterns.Nth(first + k), first + k, set.ItemCount, pieces[p]);
          pieces[p] += ListingFile::kLineEnd;
        }
      }
    });
    for (std::size_t p = 0; p < used; ++p) listing.Pass(pieces[p]);
  }
  for (const std::string& line : ScreeningReportTail(set, texts)) listing.WriteLine(line);
}

}  // namespace prox
