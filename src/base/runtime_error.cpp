/*
 * Formats the report once, at construction, as what(); the notice stays out of that text, so a
 * catcher has to fetch it separately.
 */
#include "base/runtime_error.h"

#include <cerrno>
#include <cstdio>

namespace prox {

RuntimeError::RuntimeError(int number, ErrorSite site, std::string notice)
    : std::runtime_error(FormatRuntimeError(number, site)),
      number_(number),
      site_(site),
      notice_(std::move(notice)) {}

void RaiseRuntimeError(int number, ErrorSite site, std::string notice) {
  throw RuntimeError(number, site, std::move(notice));
}

std::string FormatRuntimeError(int number, ErrorSite site) {
  // The high 16 bits print as the segment, the low 16 as the offset: number 5 at 0x000400A0 gives
  // "Runtime error 005 at 0004:00A0."
  const auto value = static_cast<std::uint32_t>(site);
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", number,
                static_cast<unsigned>(value >> 16), static_cast<unsigned>(value & 0xFFFF));
  return text;
}

int ErrorNumberForOpen(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDiskWriteError;
    case ENOMEM: return kOutOfMemory;
    // Unlisted values, 0 included, end here too, so the result is never 0.
    default:  // EACCES, EPERM, EISDIR, EROFS, ETXTBSY and the rest
      return kAccessDenied;
  }
}

}  // namespace prox
