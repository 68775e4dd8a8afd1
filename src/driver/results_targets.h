// The results files' targets of a run, found before its data are read and
// taken by the files as they are written (system/output_target.h).
#ifndef PROX_DRIVER_RESULTS_TARGETS_H_
#define PROX_DRIVER_RESULTS_TARGETS_H_

#include <cstddef>
#include <optional>
#include <utility>

#include "driver/extension_texts.h"
#include "system/file_system.h"
#include "system/output_target.h"

namespace prox {

// The results files' targets, found before the data are read; a device or
// FIFO opened for one is closed with them unless taken by its file.
class ResultsTargets {
 public:
  explicit ResultsTargets(FileSystem& fs) : fs_(fs) {}
  ~ResultsTargets() {
    for (std::optional<OutputTarget>& target : targets_) {
      if (target && target->Way == OutputWay::kInPlace && target->Fd >= 0) fs_.Close(target->Fd);
    }
  }
  ResultsTargets(const ResultsTargets&) = delete;
  ResultsTargets& operator=(const ResultsTargets&) = delete;

  void Set(RunFile file, OutputTarget target) { targets_[Index(file)] = std::move(target); }
  // Whether the file asked for is replaced (not written in place).
  bool Replaced(RunFile file) const {
    const std::optional<OutputTarget>& target = targets_[Index(file)];
    return !target || IsReplaced(*target);
  }
  // The target, now its file's to write and close.
  OutputTarget Take(RunFile file) {
    OutputTarget target = *targets_[Index(file)];
    targets_[Index(file)]->Fd = -1;
    return target;
  }

 private:
  static std::size_t Index(RunFile file) {
    return static_cast<std::size_t>(file) - static_cast<std::size_t>(RunFile::kItemTable);
  }

  FileSystem& fs_;
  std::optional<OutputTarget> targets_[6];
};

}  // namespace prox

#endif  // PROX_DRIVER_RESULTS_TARGETS_H_
