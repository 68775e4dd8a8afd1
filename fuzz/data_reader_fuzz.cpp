// The data reader and the pattern report on arbitrary bytes.
//
// Input: byte 0 and byte 1 choose the counts (1..16 subjects, 1..16 items),
// the rest is the data file. What must hold: the run either completes the
// report or stops with a documented run-time error; a stopped listing holds
// whole 128-byte blocks only; the subjects add up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "driver/run.h"
#include "estimate/allocate_workspace.h"
#include "patterns/read_responses.h"
#include "toolkit/fake_console.h"
#include "toolkit/runtime_error.h"

namespace {

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int data_fd = ::memfd_create("data", 0);
  const int listing_fd = ::memfd_create("listing", 0);
  if (::write(data_fd, data + 2, size - 2) != static_cast<ssize_t>(size - 2)) std::abort();

  prox::FakeConsole console;
  prox::Run run(console);
  prox::SetLanguage(run, data[0] & 1);
  run.SubjectCount = data[0] % 16 + 1;
  run.ItemCount = data[1] % 16 + 1;
  run.DataFilePath = FdPath(data_fd);
  run.Listing.Create(FdPath(listing_fd));
  bool complete = true;
  try {
    prox::AllocateWorkspace(run);
    prox::ReadResponses(run);
    run.Listing.Close();
  } catch (const prox::RuntimeError& e) {
    if (e.number() != prox::kInvalidNumericFormat) std::abort();
    run.Listing.Abandon();
    complete = false;
  }
  const off_t listed = ::lseek(listing_fd, 0, SEEK_END);
  if (complete) {
    std::uint32_t patterned = 0;
    for (const prox::PatternNode& node : run.PatternList) {
      if (node.RawScore == 0 || node.RawScore >= run.ItemCount) std::abort();
      patterned += node.Frequency;
    }
    if (patterned != run.ValidCount || run.ValidCount > run.SubjectCount) std::abort();
  } else if (listed % 128 != 0) {
    std::abort();
  }
  ::close(data_fd);
  ::close(listing_fd);
  return 0;
}
