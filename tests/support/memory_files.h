// The data file and the listing of a fuzzed run, as files in memory: a fake
// file system holding the data file, where the listing is put in place.
#ifndef PROX_SUPPORT_MEMORY_FILES_H_
#define PROX_SUPPORT_MEMORY_FILES_H_

#include <cstdint>
#include <string>

#include "support/fake_file_system.h"

namespace prox::fuzzing {

class MemoryFiles {
 public:
  MemoryFiles(const std::uint8_t* data, std::size_t size) {
    fs_.AddFile(data_path(), std::string(reinterpret_cast<const char*>(data), size));
  }

  FileSystem& fs() { return fs_; }
  std::string data_path() const { return "FUZZ.DAT"; }
  std::string listing_path() const { return "FUZZ.LIS"; }

  // The listing put in place; "" when there is none.
  std::string Listing() const { return fs_.Content(listing_path()).value_or(""); }

 private:
  FakeFileSystem fs_;
};

}  // namespace prox::fuzzing

#endif  // PROX_SUPPORT_MEMORY_FILES_H_
