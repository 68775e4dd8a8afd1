// The files of a fuzzed run, in memory: a fake file system holding the data
// file, where the listing and the results files are put in place.
#ifndef PROX_SUPPORT_MEMORY_FILES_H_
#define PROX_SUPPORT_MEMORY_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  std::string item_table_path() const { return "FUZZ_ITEMS.CSV"; }
  std::string person_table_path() const { return "FUZZ_PERSONS.CSV"; }
  std::string summary_path() const { return "FUZZ.JSON"; }
  std::string report_path() const { return "FUZZ.HTML"; }

  // The listing put in place; "" when there is none.
  std::string Listing() const { return fs_.Content(listing_path()).value_or(""); }
  // A file put in place; nullopt when there is none.
  std::optional<std::string> Content(const std::string& path) const { return fs_.Content(path); }
  // Every name there is, in byte order.
  std::vector<std::string> Names() const { return fs_.Names(); }
  std::size_t open_descriptors() const { return fs_.open_descriptors(); }

 private:
  FakeFileSystem fs_;
};

}  // namespace prox::fuzzing

#endif  // PROX_SUPPORT_MEMORY_FILES_H_
