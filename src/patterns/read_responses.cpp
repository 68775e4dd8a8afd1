#include "patterns/read_responses.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "system/host_files.h"
#include "system/posix_file_system.h"
#include "driver/run.h"
#include "patterns/pattern_list.h"
#include "patterns/token_reader.h"
#include "console/console.h"
#include "base/parallel.h"
#include "base/text.h"

namespace prox {
namespace {

// The codes of the subjects set aside, each with a blank in front.
struct ExtremeCodes {
  std::string AllWrongCodes;
  std::string AllRightCodes;
};

// Reads every record, screens the extreme subjects and fills PatternList.
ExtremeCodes ReadRecords(Run& run, TokenReader& tokens) {
  ExtremeCodes extremes;
  run.ValidCount = run.SubjectCount;
  ResponseBits SubjectResponses(run.ItemCount);
  run.PatternList.Reserve(run.SubjectCount);
  for (std::uint32_t i = 1; i <= run.SubjectCount; ++i) {
    const std::string code = NumToStr(tokens.Next());
    SubjectResponses.ClearAll();
    tokens.ReadAnswers(SubjectResponses, 1, run.ItemCount);
    const std::uint32_t score = SubjectResponses.Count();
    if (score == 0 || score == run.ItemCount) {
      --run.ValidCount;
      (score == 0 ? extremes.AllWrongCodes : extremes.AllRightCodes) += " " + code;
      continue;
    }
    if (PatternNode* node = FindPattern(SubjectResponses, run.PatternList)) {
      AddSubject(*node, code, 1);
    } else {
      InsertPattern(run.PatternList, PatternNode(SubjectResponses, code, 1));
    }
  }
  run.PatternList.SortNow();
  return extremes;
}

}  // namespace

void ReadResponses(Run& run) {
  PosixFileSystem fs;
  const int fd = OpenForReading(fs, run.DataFilePath, ErrorSite::kDataFileOpen);
  ExtremeCodes extremes;
  try {
    TokenReader tokens(fs, fd);
    extremes = ReadRecords(run, tokens);
  } catch (...) {
    fs.Close(fd);
    throw;
  }
  if (fs.Close(fd) != 0) RaiseRuntimeError(kDiskReadError, ErrorSite::kDataFileClose);
  WriteScreeningReport(run, extremes.AllWrongCodes, extremes.AllRightCodes);
}

void WriteScreeningReport(Run& run, std::string_view all_wrong, std::string_view all_right) {
  const auto& text = run.ScreeningMessages;
  const std::size_t width = std::max<std::size_t>(7, run.ItemCount);
  run.console.WriteLine("");
  ListingFile& out = run.Listing;
  out.WriteLine(text[1]);
  out.WriteLine(std::string(text[2]) + std::string(all_wrong));
  out.WriteLine(std::string(text[3]) + std::string(all_right));
  out.WriteLine();
  out.WriteLine("     " + PadRight("Pattern", width) + "     r   Nr   " + std::string(text[6]));
  out.WriteLine();
  // The pattern lines are formatted a batch at a time in parallel, then
  // written in order.
  constexpr std::size_t kBatch = 8192;
  std::vector<std::string> lines;
  for (std::size_t first = 1; first <= run.PatternList.size(); first += kBatch) {
    lines.resize(std::min(kBatch, run.PatternList.size() - first + 1));
    ParallelFor(lines.size(), 512, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        lines[k] = FormatPatternLine(*run.PatternList.Nth(first + k), first + k, run.ItemCount);
      }
    });
    for (const std::string& line : lines) out.WriteLine(line);
  }
  out.WriteLine();
  out.WriteLine(std::string(text[7]) + NumToStr(static_cast<std::int64_t>(run.PatternList.size())) +
                std::string(text[8]) + FormatInteger(run.ValidCount, 5));
  out.WriteLine();
}

}  // namespace prox
