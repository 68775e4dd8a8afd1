// How far the long stages of a run have come, told by the steps that run
// them to whoever shows it.
//
// A step reports from the thread that runs it, at points of its own choosing
// (a piece of the data file read, a block of lines written, an iteration
// done), a few hundred times at most; what the reports become (a line on a
// terminal, nothing) is the receiver's business. Reports never change a
// step's results.
#ifndef PROX_BASE_PROGRESS_METER_H_
#define PROX_BASE_PROGRESS_METER_H_

#include <cstdint>

namespace prox {

enum class ProgressStage {
  kReading,       // the data file: bytes read of its size
  kListing,       // the listing's pattern lines: lines written of all
  kCmlEstimates,  // the CML iterations: the iterations done (no total)
  kResultsFiles,  // the results files: rows written of all
};

class ProgressMeter {
 public:
  virtual ~ProgressMeter() = default;
  // `done` of `total` units of `stage` are behind; total 0 when the stage
  // has no known end (done is then a count). Safe to call from any thread.
  virtual void Report(ProgressStage stage, std::uint64_t done, std::uint64_t total) = 0;
  // Takes what is shown away, before anything else is written where it
  // shows; a later report shows it again.
  virtual void Erase() = 0;
};

// A meter that shows nothing, for runs and tests that want none.
class NoProgress final : public ProgressMeter {
 public:
  void Report(ProgressStage, std::uint64_t, std::uint64_t) override {}
  void Erase() override {}
};

}  // namespace prox

#endif  // PROX_BASE_PROGRESS_METER_H_
