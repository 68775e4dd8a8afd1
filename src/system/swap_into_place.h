// A new file given its final name in one step.
#ifndef PROX_SYSTEM_SWAP_INTO_PLACE_H_
#define PROX_SYSTEM_SWAP_INTO_PLACE_H_

#include <string>

#include "system/file_system.h"

namespace prox {

inline constexpr int kSwapped = 1;

// Gives the complete new file named `from` the name `to`. The two names are
// swapped at once where the file system can: that costs it much less than a
// rename over an older file, which has it write the new file out first and
// free the old one's blocks on the spot. After a swap `from` names what `to`
// named; a directory that came there is given its name back (-EISDIR).
// Where names cannot be swapped, or `to` is free, the new file is renamed.
// Returns kSwapped when `from` now names the older file (not a directory),
// which *displaced describes (its Type kOther when it cannot be looked at)
// and the caller removes; 0 after a rename; or the failure, negated.
// Async-signal-safe with the real file system.
int SwapIntoPlace(FileSystem& fs, const std::string& from, const std::string& to,
                  FileStatus* displaced);

}  // namespace prox

#endif  // PROX_SYSTEM_SWAP_INTO_PLACE_H_
