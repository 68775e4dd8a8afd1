// A file written whole or not at all.
//
// A regular file, a free name or a link is replaced: the content goes into
// a new file of its own beside the target (system/replacement_file.h),
// which takes the target's name once complete. The target then holds either
// the whole new content or what it held before, with its mode kept; a
// failure leaves no file behind. A device or a FIFO is written in place,
// and a descriptor named as /dev/stdout, "-" or /dev/fd/N is written as it
// is (system/output_target.h).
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
#include "system/output_target.h"
#include "system/replacement_file.h"

namespace prox {

// A file being written whole. Every failure raises at `site`: the file
// system's error number when the new file cannot be created (3 for a
// directory that does not exist, 5 for access refused, ...), 101 when it
// cannot be written or put in place.
class WholeFile {
 public:
  // Starts the new file for `path` in fs, raising what FindOutputTarget
  // finds wrong with it (TargetErrorNumber) at `site`.
  WholeFile(FileSystem& fs, const std::string& path, ErrorSite site);
  // Starts the file for a target found before without a problem; a
  // descriptor it holds open in place is the WholeFile's to close.
  WholeFile(FileSystem& fs, OutputTarget target, ErrorSite site);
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
  // Closes the file (a new one removed); true when the close went well.
  bool Discard();
  // Gives the new file the target's name: 0, or -errno with the target as
  // it was.
  int PutInPlace();
  void Start();

  FileSystem& fs_;
  OutputTarget target_;
  ReplacementFile new_file_;  // for a target replaced
  ErrorSite site_;
  int fd_ = -1;  // what is written to; -1 once closed
  std::string buffer_;
};

// The whole content, as WholeFile writes it, to the file at `path` or to a
// target found beforehand.
void WriteWholeFile(FileSystem& fs, const std::string& path, std::string_view content,
                    ErrorSite site);
void WriteWholeFile(FileSystem& fs, OutputTarget target, std::string_view content, ErrorSite site);

}  // namespace prox

#endif  // PROX_SYSTEM_WHOLE_FILE_H_
