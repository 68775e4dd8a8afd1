// What an output file (the listing, a results file) is written into, found
// once, before anything is read or written.
//
// Only a regular file is replaced: the output goes into a new file of its
// own, which takes the name when complete (system/replacement_file.h). A
// name that is free, or that holds a link, gets a new file too: the link
// itself is replaced, never written through. A character or block device
// and a FIFO are written in place, as tee writes them; a FIFO without a
// reader is refused rather than waited on. "-", /dev/stdout, /dev/stderr,
// /dev/fd/N and /proc/self/fd/N are the open descriptor they name, written
// as it is, whatever it is.
//
// What was found is looked at on a descriptor opened with O_PATH and
// O_NOFOLLOW, and a target written in place is opened with O_NOFOLLOW and
// checked to be that same file, so no change of the name between the look
// and the open can send a write elsewhere.
#ifndef PROX_SYSTEM_OUTPUT_TARGET_H_
#define PROX_SYSTEM_OUTPUT_TARGET_H_

#include <optional>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace prox {

enum class OutputWay {
  kReplaced,    // a new file takes the name
  kInPlace,     // a device or FIFO, opened for writing (Fd)
  kDescriptor,  // a descriptor of the process (Fd), never closed by the output
};

// Why a target cannot be written.
enum class TargetProblem {
  kNone,
  kNamesNoFile,  // the last part of the name is empty, "." or ".."
  kNoFolder,     // the folder of the name does not exist (or is no folder)
  kIsDirectory,  // the name is a folder
  kNoRight,      // the file, or its folder, may not be written
  kNoReader,     // a FIFO that no process reads
  kDescriptorNotOpen,
  kOther,  // some other failure, Error says which
};

struct OutputTarget {
  OutputWay Way = OutputWay::kReplaced;
  std::string Path;       // the name as given
  std::string Directory;  // kReplaced: the folder of the name, "" for the current one
  int Fd = -1;            // kInPlace (owned by the target's user) and kDescriptor
  // kReplaced: the regular file found at the name, whose mode and owner the
  // new file takes; nullopt when the name is free or holds a link.
  std::optional<FileStatus> Old;
};

struct FoundTarget {
  OutputTarget Target;
  TargetProblem Problem = TargetProblem::kNone;
  int Error = 0;  // the errno value behind a problem
};

// The descriptor that "-", "/dev/stdout" (1), "/dev/stderr" (2),
// "/dev/fd/N" or "/proc/self/fd/N" names; nullopt for any other name.
std::optional<int> NamedDescriptor(std::string_view path);

// Looks at what path names in fs and says how an output is to be written
// into it. A FIFO is replaced when fifo_replaced (the listing's own default
// name), written in place otherwise. With Problem kNone and Way kInPlace,
// Target.Fd is open for writing, blocking, and the caller closes it.
FoundTarget FindOutputTarget(FileSystem& fs, const std::string& path, bool fifo_replaced = false);

// The run-time error number for what FindOutputTarget found wrong: 3 for a
// folder that does not exist, the open's number (ErrorNumberForOpen) for
// another failure, 5 for the rest.
int TargetErrorNumber(const FoundTarget& found);

// True when the output is put in place under its name (Way kReplaced).
inline bool IsReplaced(const OutputTarget& target) { return target.Way == OutputWay::kReplaced; }

}  // namespace prox

#endif  // PROX_SYSTEM_OUTPUT_TARGET_H_
