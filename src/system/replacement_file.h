// The new file that takes the place of a replaced output once complete.
//
// It is made in the folder of the output's name with no name at all
// (O_TMPFILE) where the file system allows, or else under a short hidden
// name of its own, ".prox-" and 12 hexadecimal digits, so that any name the
// system accepts for the output works. It gets the mode of the file it
// replaces, and its owner and group where the process may set them.
//
// When complete, a new file without a name is linked straight to a free
// output name, leaving nothing else behind at any moment. Over an older
// file it first gets its hidden name, which then swaps with the output's
// name (system/swap_into_place.h); the older file, under the hidden name
// then, is the caller's to unlink. Only in the instants between those calls
// does a hidden name exist that a run killed outright (SIGKILL) leaves; a
// run ended by any signal it can catch removes what it has named
// (RemoveNamedNewFiles).
#ifndef PROX_SYSTEM_REPLACEMENT_FILE_H_
#define PROX_SYSTEM_REPLACEMENT_FILE_H_

#include <string>

#include "system/file_system.h"
#include "system/output_target.h"

namespace prox {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  // Unlinks the hidden name the new file has, if any, and closes it.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the new file for `target` (Way kReplaced) in fs, which must outlive
  // it. Returns 0, or the failure negated (-ENOENT when the folder does not
  // exist, -EACCES, ...), with nothing made.
  int Make(FileSystem& fs, const OutputTarget& target);

  int fd() const { return fd_; }
  // The hidden name, when the new file has one.
  const std::string& hidden_path() const { return hidden_; }
  bool named() const { return named_; }

  // Gives the complete new file the output's name `path`. Returns 0 when
  // done; kSwapped (system/swap_into_place.h) when hidden_path() now names
  // the file that held the name, for the caller to unlink (Forget() after);
  // or the failure negated, with the name as it was and no hidden name left.
  // The descriptor stays open. Async-signal-safe with the real file system.
  int PutInPlace(const std::string& path);

  // Closes the descriptor (its result returned) and forgets the hidden
  // name without unlinking it.
  int Close();
  void Forget();

  // Unlinks the hidden name of the new file, if it has one; async-signal-safe.
  void RemoveName();

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  bool named_ = false;  // hidden_ names the new file (or, after a swap, the old)
  std::string hidden_;  // the hidden name, chosen beforehand
};

// For a signal handler: unlinks the hidden names of every ReplacementFile
// that has one now. Async-signal-safe.
void RemoveNamedNewFiles();

}  // namespace prox

#endif  // PROX_SYSTEM_REPLACEMENT_FILE_H_
