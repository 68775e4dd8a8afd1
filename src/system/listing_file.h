// The listing file: code page 437 text with CR LF line ends.
//
// The listing is written into a new file of its own in the directory of its
// name (system/replacement_file.h: one without a name where the file system
// allows, otherwise one under a short hidden name), and put in place under
// its name at the end of the run, whichever end that is: linked to a free
// name, or else swapped at once with the old listing, which is unlinked (a
// rename where names cannot be swapped), so the name always holds one whole
// listing, the old or the new, with the old one's mode. A device, a FIFO
// named by an option, or a descriptor named as /dev/stdout, "-" or
// /dev/fd/N is written in place instead (system/output_target.h), and never
// cut back.
// An old listing of 8 MB or more is unlinked by Close() on a thread of its
// own, while the run goes on, and the ListingFile waits for it when it ends
// (or is created again). Whatever the name held before (an
// older listing, a link to another file) is replaced, never written through;
// two runs never write into one file; a run killed outright leaves the name
// as it was. It is never put in place over the data file.
//
// Text is gathered in a buffer and handed to the file system in whole
// 128-byte blocks, 64 KB at a time; the last, partial block goes out when
// the file is closed. Once a listing passes 1 MB, on a run that may use more
// than one thread, full 1 MB buffers, and long texts as they are (Pass), go
// to a writer thread of the listing's own (system/listing_writer.h), which
// writes them in whole blocks while the run goes on. The file,
// the run-time errors and their order are the same either way: a write the
// writer thread could not make is raised (101) by the first call on the
// listing that would have made it itself.
// A run that stops with a run-time error does not close the listing: it calls
// Abandon(), which puts in place exactly the whole 128-byte blocks of what
// was written before the error, as a plain 128-byte buffer would.
// Every failure raises the run-time error report (101 for a failed write).
#ifndef PROX_SYSTEM_LISTING_FILE_H_
#define PROX_SYSTEM_LISTING_FILE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "system/file_system.h"
#include "system/listing_writer.h"
#include "system/output_target.h"
#include "system/replacement_file.h"

namespace prox {

class ListingFile {
 public:
  static constexpr std::size_t kBlockSize = ListingWriter::kBlockBytes;
  static constexpr std::string_view kLineEnd = "\r\n";

  ListingFile() = default;
  // Puts in place what was written, as Abandon() does.
  ~ListingFile();
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  // Starts the listing that ends up at host_path in fs (which must outlive
  // the listing), never over the file data_path names. Raises the file
  // system's error number (3, 4, 5, ...) when the new file cannot be made,
  // or when host_path names a directory or a file that may not be written;
  // 5 at kListingNoReader for a FIFO without a reader. A FIFO at host_path
  // is replaced when fifo_replaced (the listing's own default name).
  // With threads > 1 (the run's thread limit), a long listing is written by
  // a thread of its own; otherwise on the caller's.
  void Create(FileSystem& fs, const std::string& host_path, const std::string& data_path,
              std::size_t threads, bool fifo_replaced = true);

  // Appends text; raises 101 when a block cannot be written.
  void Write(std::string_view cp437);
  // Appends text, and gives it back empty; a long one is written from its
  // own memory by the writer thread, and what comes back is then another
  // text handed before, with its room.
  void Pass(std::string& text);
  // Appends text and a CR LF line end (kLineEnd).
  void WriteLine(std::string_view cp437 = {});

  // Waits until the writer thread, if there is one, has written what it was
  // handed, and makes the writes a listing without one would have made by
  // now; raises 101 as they would have. Before any other call on the file
  // system, and before the report of a run-time error.
  void Settle();

  // Writes what is left and puts the listing in place; raises 101 when the
  // text cannot be written, the number for the name when it cannot be
  // replaced.
  void Close();

  // After a run-time error: writes the whole blocks still in the buffer and
  // puts the listing in place, cut back to its whole blocks; raises nothing.
  void Abandon();

  bool is_open() const { return fd_ >= 0; }

  // For a signal handler (async-signal-safe): puts the listing being
  // written, if any, in place as it stands in the file, cut back to whole
  // blocks. Text still in the buffer is lost, as it is at a run-time error.
  static void PutInPlaceNow();

 private:
  // Hands the first `bytes` of the buffer to the file system and drops
  // them; false when it refused some.
  bool Hand(std::size_t bytes);
  // Hand() that raises 101 on failure (and drops the rest of the buffer).
  void Flush(std::size_t bytes);
  // Write() with the writer thread: full buffers go to it.
  void Gather(std::string_view cp437);
  // Moves the point 64 KB at a time would have written up to; CheckWriter().
  void Marked();
  // Starts the writer thread when the listing has come to be long enough
  // for it; the listing goes on without one when there is none to be had.
  void StartWriter();
  // Raises 101 (once) when the writer thread was refused a write that a
  // listing written 64 KB at a time would have made by now.
  void CheckWriter();
  // Waits for the writer thread and ends it; whether it was refused a write.
  bool StopWriter();
  // Cuts the file back to whole blocks when `cut`, gives it the listing's
  // name (unless that is the data file now). Returns 0 or the failure of
  // the naming. Nothing for a listing written in place. Async-signal-safe.
  int PutInPlace(bool cut);
  // Gives the new file the listing's name; an old listing swapped out is
  // unlinked. Returns 0 or the failure. Async-signal-safe unless `later`,
  // which lets a large old listing be unlinked aside.
  int Replace(bool later);
  // Unlinks the old listing's hidden name on a thread of its own, joined by
  // JoinUnlinking(); false when no thread is to be had.
  bool UnlinkAside();
  // Releases the descriptor written to (not one of the process's own).
  int CloseTarget();
  void JoinUnlinking();

  static constexpr std::size_t kGatherBlocks = 512;
  static constexpr std::uint64_t kWriterAfter = std::uint64_t{1} << 20;
  static constexpr std::size_t kPassOn = 8192;  // Pass(): a text this long goes as it is
  // An old listing this large is unlinked aside: freeing its blocks takes
  // the file system about a millisecond a megabyte.
  static constexpr std::uint64_t kUnlinkedAside = std::uint64_t{8} << 20;

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  OutputWay way_ = OutputWay::kReplaced;
  ReplacementFile new_file_;               // for a listing replaced
  std::string final_path_;                 // the listing's name
  std::string data_path_;                  // what it must never replace
  std::atomic<std::uint64_t> written_{0};  // bytes the file system took
  std::atomic_flag placed_;                // set once the listing is put in place
  std::string buffer_;
  std::uint64_t offset_ = 0;     // where buffer_ starts in the listing
  std::uint64_t sync_mark_ = 0;  // how far 64 KB at a time would have written
  bool own_writer_ = false;      // a writer thread may be started
  bool writer_tried_ = false;
  bool refused_ = false;  // the writer thread's refusal was raised
  std::unique_ptr<ListingWriter> writer_;
  std::thread unlinking_;  // unlinks the old listing while the run goes on
};

}  // namespace prox

#endif  // PROX_SYSTEM_LISTING_FILE_H_
