// The data reader and the pattern report on arbitrary bytes.
//
// Input: byte 0 and byte 1 choose the counts (1..16 subjects, 1..16 items),
// the rest is the data file. What must hold: the run either completes the
// report or stops with a documented run-time error; a stopped listing holds
// whole 128-byte blocks only; the subjects add up.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "driver/messages.h"
#include "patterns/read_responses.h"
#include "report/screening_report.h"
#include "support/memory_files.h"
#include "system/listing_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  prox::fuzzing::MemoryFiles files(data + 2, size - 2);

  prox::Messages messages;
  prox::SetLanguage(messages, data[0] & 1);
  const std::uint32_t subjects = data[0] % 16 + 1;
  const std::uint32_t items = data[1] % 16 + 1;
  prox::ListingFile listing;
  prox::Workers workers(2);
  listing.Create(files.fs(), files.listing_path(), files.data_path(), workers.Limit());
  prox::PatternSet set;
  bool complete = true;
  try {
    set = prox::ReadResponses(files.fs(), workers, files.data_path(), subjects, items);
    prox::WriteScreeningReport(workers, set, prox::ScreeningTextsOf(messages), listing);
    listing.Close();
  } catch (const prox::RuntimeError& e) {
    if (e.number() != prox::kInvalidNumericFormat) std::abort();
    listing.Abandon();
    complete = false;
  }
  const std::size_t listed = files.Listing().size();
  if (complete) {
    std::uint32_t patterned = 0;
    for (const prox::PatternNode& node : set.PatternList) {
      if (node.RawScore == 0 || node.RawScore >= set.ItemCount) std::abort();
      patterned += node.Frequency;
    }
    if (patterned != set.ValidCount || set.ValidCount > set.SubjectCount) std::abort();
  } else if (listed % 128 != 0) {
    std::abort();
  }
  return 0;
}
