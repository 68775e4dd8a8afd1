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

void WriteScreeningReport(const PatternSet& set, const ScreeningTexts& texts,
                          ListingFile& listing) {
  for (const std::string& line : ScreeningReportHead(set, texts)) listing.WriteLine(line);
  // The pattern lines are formatted a batch at a time in parallel, then
  // written in order.
  constexpr std::size_t kBatch = 8192;
  const PatternList& patterns = set.PatternList;
  std::vector<std::string> lines;
  for (std::size_t first = 1; first <= patterns.size(); first += kBatch) {
    lines.resize(std::min(kBatch, patterns.size() - first + 1));
    const std::size_t work = lines.size() * (std::size_t{set.ItemCount} + 64);
    ParallelFor(lines.size(), work, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        lines[k] = FormatPatternLine(*patterns.Nth(first + k), first + k, set.ItemCount);
      }
    });
    for (const std::string& line : lines) listing.WriteLine(line);
  }
  for (const std::string& line : ScreeningReportTail(set, texts)) listing.WriteLine(line);
}

}  // namespace prox
