// A file written whole or not at all.
//
// The content goes into a new file beside the target (its name with
// ".tmp-" and a number added, created exclusively), which is renamed over
// the target once complete. The target then holds either the whole new
// content or what it held before; a failure leaves no file behind. A
// target that exists and is neither a regular file nor a directory (a
// device, a pipe) is written in place.
#ifndef PROX_SYSTEM_WHOLE_FILE_H_
#define PROX_SYSTEM_WHOLE_FILE_H_

#include <string>
#include <string_view>

#include "base/runtime_error.h"

namespace prox {

// Raises the file system's error number when the new file cannot be
// created (3 for a directory that does not exist, 5 for access refused,
// ...), and 101 when it cannot be written or put in place, at `site`.
void WriteWholeFile(const std::string& path, std::string_view content, ErrorSite site);

}  // namespace prox

#endif  // PROX_SYSTEM_WHOLE_FILE_H_
