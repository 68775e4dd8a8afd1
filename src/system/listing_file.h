// The listing file: code page 437 text with CR LF line ends.
//
// Text is gathered in a buffer and handed to the file system in whole
// 128-byte blocks; the last, partial block goes out when the file is closed.
// A run that stops with a run-time error does not close the listing: it calls
// Abandon(), which leaves in the file exactly the whole 128-byte blocks of
// what was written before the error, as a plain 128-byte buffer would.
// Every failure raises the run-time error report (101 for a failed write).
#ifndef PROX_SYSTEM_LISTING_FILE_H_
#define PROX_SYSTEM_LISTING_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace prox {

class ListingFile {
 public:
  static constexpr std::size_t kBlockSize = 128;

  ListingFile() = default;
  ~ListingFile();
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  // Creates (or empties) the file at host_path in fs, which must outlive
  // the listing. Raises the file system's error number (3, 4, 5, ...) when
  // it cannot.
  void Create(FileSystem& fs, const std::string& host_path);

  // Appends text; raises 101 when a block cannot be written.
  void Write(std::string_view cp437);
  // Appends text and a CR LF line end.
  void WriteLine(std::string_view cp437 = {});

  // Writes what is left and closes the file; raises 101 on failure.
  void Close();

  // After a run-time error: writes the whole blocks still in the buffer,
  // drops the rest and the descriptor, raises nothing.
  void Abandon();

  bool is_open() const { return fd_ >= 0; }

 private:
  // Hands the first `bytes` of the buffer to the file system.
  void Flush(std::size_t bytes);

  static constexpr std::size_t kGatherBlocks = 512;

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace prox

#endif  // PROX_SYSTEM_LISTING_FILE_H_
