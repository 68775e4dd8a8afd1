// The data reader and the pattern report on arbitrary bytes.
//
// Input: byte 0 and byte 1 choose the counts (1..16 subjects, 1..16 items),
// the rest is the data file. What must hold: the run either completes the
// report or stops with a documented run-time error; a stopped listing holds
// whole 128-byte blocks only; the subjects add up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "driver/run.h"
#include "estimate/allocate_workspace.h"
#include "patterns/read_responses.h"
#include "support/fake_console.h"
#include "support/memory_files.h"
#include "base/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  prox::fuzzing::MemoryFiles files(data + 2, size - 2);

  prox::FakeConsole console;
  prox::Run run(console);
  prox::SetLanguage(run, data[0] & 1);
  run.SubjectCount = data[0] % 16 + 1;
  run.ItemCount = data[1] % 16 + 1;
  run.DataFilePath = files.data_path();
  run.Listing.Create(files.listing_fs(), files.listing_path(), files.data_path());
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
  const std::size_t listed = files.Listing().size();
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
  return 0;
}
