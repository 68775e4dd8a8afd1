// A file written whole or not at all.
//
// The content goes into a new file beside the target (its name with
// ".tmp-", the process id, "-" and a number added, created exclusively),
// which takes the target's name once complete (the two names swapped, the
// older file then removed; renamed where names cannot be swapped). The target then holds
// either the whole new content or what it held before; a failure leaves no
// file behind. A
// target that exists and is neither a regular file nor a directory (a
// device, a pipe) is written in place.
//
// WholeFile writes the content as it comes, through a buffer of 64 kB, so
// that a large file is never held whole; WriteWholeFile writes a content
// held already. Every call goes through the FileSystem given, which must
// outlive the WholeFile.
#ifndef PROX_SYSTEM_WHOLE_FILE_H_
#define PROX_SYSTEM_WHOLE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "system/file_system.h"

namespace prox {

// A file being written whole. Every failure raises at `site`: the file
// system's error number when the new file cannot be created (3 for a
// directory that does not exist, 5 for access refused, ...), 101 when it
// cannot be written or put in place.
class WholeFile {
 public:
  // Starts the new file for `path` in fs.
  WholeFile(FileSystem& fs, const std::string& path, ErrorSite site);
  // Without Commit(), the new file is removed and the target stays as it was
  // (a target written in place keeps what it was given).
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  void Write(std::string_view text);
  // Writes what is left and puts the file in place.
  void Commit();

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

  // Hands the buffer to the file; raises 101 when it refuses some.
  void Flush();
  // Closes the new file and removes it; true when the close went well.
  bool Discard();
  // Gives the closed new file the target's name: 0, or -errno with the
  // target as it was and the new file still at its temporary name.
  int PutInPlace();

  FileSystem& fs_;
  std::string path_;
  std::string temporary_;  // the new file's name; empty when written in place
  ErrorSite site_;
  int fd_ = -1;
  std::string buffer_;
};

// The whole content, as WholeFile writes it.
void WriteWholeFile(FileSystem& fs, const std::string& path, std::string_view content,
                    ErrorSite site);

}  // namespace prox

#endif  // PROX_SYSTEM_WHOLE_FILE_H_
