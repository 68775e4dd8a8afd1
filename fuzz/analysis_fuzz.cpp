// The whole analysis on arbitrary small data: read, estimate, fit and the
// result tables, with the listing written to memory.
//
// Input: byte 0 chooses the subjects (1..32) and the language, byte 1 the
// items (1..12), the rest is the data file. What must hold: the run ends
// either complete or with run-time error 106; a complete listing ends with
// the result tables or one notice line and holds no "nan" or "inf"; a
// stopped one holds whole 128-byte blocks only.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "driver/run.h"
#include "estimate/allocate_workspace.h"
#include "estimate/compute_fit.h"
#include "estimate/estimate_prox.h"
#include "patterns/read_responses.h"
#include "report/write_results.h"
#include "support/fake_console.h"
#include "support/memory_files.h"
#include "base/runtime_error.h"

namespace {

bool HasNonNumber(const std::string& text) {
  for (const char* word : {"nan", "NAN", "inf", "INF", "NaN", "Inf"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  prox::fuzzing::MemoryFiles files(data + 2, size - 2);

  prox::FakeConsole console;
  prox::Run run(console);
  prox::SetLanguage(run, data[0] >> 7);
  run.SubjectCount = data[0] % 32 + 1;
  run.ItemCount = data[1] % 12 + 1;
  run.DataFilePath = files.data_path();
  run.Listing.Create(files.listing_fs(), files.listing_path(), files.data_path());
  bool complete = true;
  try {
    prox::AllocateWorkspace(run);
    prox::ReadResponses(run);
    prox::EstimateProx(run);
    prox::ComputeFit(run);
    prox::WriteResults(run);
    prox::FreeWorkspace(run);
    run.Listing.Close();
  } catch (const prox::RuntimeError& e) {
    if (e.number() != prox::kInvalidNumericFormat) std::abort();
    run.Listing.Abandon();
    complete = false;
  }
  const std::string listing = files.Listing();
  if (complete) {
    if (HasNonNumber(listing)) std::abort();
    const bool tables = listing.find(std::string(run.RunMessages[prox::kMatrixTitle])) != std::string::npos;
    const bool notice = run.NoEstimate != 0 &&
        listing.find(std::string(run.RunMessages[run.NoEstimate]) + "\r\n") != std::string::npos;
    if (tables == notice) std::abort();
    if (listing.size() < 2 || listing.substr(listing.size() - 2) != "\r\n") std::abort();
  } else if (listing.size() % 128 != 0) {
    std::abort();
  }
  return 0;
}
