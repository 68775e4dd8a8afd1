// The run's progress as one line on a terminal (standard error as a rule):
// the stage and how far it has come, redrawn in place, erased at the end.
//
// The line appears only once the run has lasted kFirstShownMs, so that a
// short run shows nothing, and is redrawn at most every kRedrawMs. It is
// drawn with a carriage return and "ESC[K" (erase to the end of the line)
// and never ends with a line end, so erasing it leaves the terminal's line
// as it was: blank, with the cursor at its start.
//
// Escape sequences used: CR (column 1), ESC[K (erase to the end of the line).
#ifndef PROX_CONSOLE_PROGRESS_LINE_H_
#define PROX_CONSOLE_PROGRESS_LINE_H_

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "base/progress.h"
#include "system/clock.h"

namespace prox {

// The words of the line, in the run's language (UTF-8).
struct ProgressTexts {
  std::string Reading;       // "reading the data"
  std::string Listing;       // "writing the listing"
  std::string CmlEstimates;  // "CML estimates"
  std::string ResultsFiles;  // "writing the results files"
  std::string Iteration;     // "iteration"
};

// The line's text for a report: "prox: reading the data  43%", or with no
// total "prox: CML estimates, iteration 12". A share is rounded down, so
// 100% shows only when done == total.
std::string ProgressText(const ProgressTexts& texts, ProgressStage stage, std::uint64_t done,
                         std::uint64_t total);

class ProgressLine final : public Progress {
 public:
  static constexpr std::uint64_t kFirstShownMs = 500;
  static constexpr std::uint64_t kRedrawMs = 100;

  // The bytes of the line go to `write` (a terminal's descriptor, as a
  // rule); the run's start is the clock's monotonic reading now. The clock
  // must outlive the line.
  using Sink = std::function<void(const std::string& bytes)>;
  ProgressLine(ProgressTexts texts, Sink write, Clock& clock);
  // Erases the line.
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Report(ProgressStage stage, std::uint64_t done, std::uint64_t total) override;
  // Takes the line off the terminal, when it is shown; a later report draws
  // it again. Called before anything else is written to the terminal.
  void Erase();

 private:
  ProgressTexts texts_;
  Sink write_;
  Clock& clock_;
  std::mutex mutex_;
  std::uint64_t start_ms_;
  std::uint64_t drawn_ms_ = 0;
  bool shown_ = false;
};

}  // namespace prox

#endif  // PROX_CONSOLE_PROGRESS_LINE_H_
