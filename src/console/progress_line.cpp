/*
 * Turns progress reports into text and limits how often that text reaches the sink. Report and
 * Erase share the shown flag and the time of the last drawing under one mutex. The mutex is held
 * while the sink runs, so a sink must not call back into the line.
 */
#include "console/progress_line.h"

#include <utility>

namespace prox {
namespace {

constexpr const char* kEraseLine = "\r\x1b[K";

std::string_view StageName(const ProgressWords& texts, ProgressStage stage) {
  switch (stage) {
    case ProgressStage::kReading: return texts.Reading;
    case ProgressStage::kListing: return texts.Listing;
    case ProgressStage::kCmlEstimates: return texts.CmlEstimates;
    case ProgressStage::kResultsFiles: break;
  }
  return texts.ResultsFiles;
}

}  // namespace

std::string ProgressText(const ProgressWords& texts, ProgressStage stage, std::uint64_t done,
                         std::uint64_t total) {
  std::string text = "prox: " + std::string(StageName(texts, stage));
  if (total == 0) return text + ", " + std::string(texts.Iteration) + " " + std::to_string(done);
  // The 128-bit product cannot overflow: 431 of 1000 gives 43100 / 1000 = 43.
  const std::uint64_t percent =
      done >= total
          ? 100
          : static_cast<std::uint64_t>(static_cast<unsigned __int128>(done) * 100 / total);
  const std::string number = std::to_string(percent);
  // Number and padding fill five columns, so a shorter text never leaves old digits behind: 43
  // gets three spaces, 100 gets two.
  return text + std::string(5 - number.size(), ' ') + number + "%";
}

ProgressLine::ProgressLine(const ProgressWords& texts, Sink write, Clock& clock)
    : texts_(texts), write_(std::move(write)), clock_(clock), start_ms_(clock.MonotonicMs()) {}

ProgressLine::~ProgressLine() { Erase(); }

void ProgressLine::Report(ProgressStage stage, std::uint64_t done, std::uint64_t total) {
  const std::scoped_lock lock(mutex_);
  const std::uint64_t now = clock_.MonotonicMs();
  if (now - start_ms_ < kFirstShownMs) return;
  // After an erase shown_ is false, so the next report draws without waiting out the interval.
  if (shown_ && now - drawn_ms_ < kRedrawMs) return;
  write_(kEraseLine + ProgressText(texts_, stage, done, total));
  shown_ = true;
  drawn_ms_ = now;
}

void ProgressLine::Erase() {
  const std::scoped_lock lock(mutex_);
  if (!shown_) return;
  write_(kEraseLine);
  shown_ = false;
}

}  // namespace prox
