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

#include "base/progress_meter.h"
#include "console/console.h"
#include "system/clock.h"
#include "texts/catalogue.h"

namespace prox {

// The line's text for a report, in the words of the run's language (the
// catalogue's, UTF-8): "prox: reading the data  43%", or with no total
// "prox: CML estimates, iteration 12". A share is rounded down, so 100%
// shows only when done == total.
std::string ProgressText(const ProgressWords& texts, ProgressStage stage, std::uint64_t done,
                         std::uint64_t total);

class ProgressLine final : public ProgressMeter {
 public:
  static constexpr std::uint64_t kFirstShownMs = 500;
  static constexpr std::uint64_t kRedrawMs = 100;

  // The bytes of the line go to `write` (a terminal's descriptor, as a
  // rule); the run's start is the clock's monotonic reading now. The clock
  // must outlive the line.
  using Sink = std::function<void(const std::string& bytes)>;
  ProgressLine(const ProgressWords& texts, Sink write, Clock& clock);
  // Erases the line.
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Report(ProgressStage stage, std::uint64_t done, std::uint64_t total) override;
  // Takes the line off the terminal, when it is shown; a later report draws
  // it again. Called before anything else is written to the terminal.
  void Erase() override;

 private:
  ProgressWords texts_;
  Sink write_;
  Clock& clock_;
  std::mutex mutex_;
  std::uint64_t start_ms_;
  std::uint64_t drawn_ms_ = 0;
  bool shown_ = false;
};

// A console that takes the meter's line off the terminal before each of its
// writes and reads, so that the progress line never mixes with the
// dialogue or the run's last lines. Both are borrowed.
class ErasingConsole final : public Console {
 public:
  ErasingConsole(Console& console, ProgressMeter& meter) : console_(console), meter_(meter) {}

  void Write(std::string_view cp437) override {
    meter_.Erase();
    console_.Write(cp437);
  }
  void WriteCharacters(std::string_view cp437) override {
    meter_.Erase();
    console_.WriteCharacters(cp437);
  }
  std::optional<std::string> ReadLine() override {
    meter_.Erase();
    return console_.ReadLine();
  }
  void ClearScreen() override {
    meter_.Erase();
    console_.ClearScreen();
  }
  void DialogueOver() override { console_.DialogueOver(); }
  Screen* screen() override { return console_.screen(); }

 private:
  Console& console_;
  ProgressMeter& meter_;
};

}  // namespace prox

#endif  // PROX_CONSOLE_PROGRESS_LINE_H_
