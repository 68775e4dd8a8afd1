// The whole analysis on arbitrary small data: the run's steps (RunSteps)
// from the listing's title lines to the final console line, with the data
// file and the listing in memory.
//
// Input: byte 0 chooses the subjects (1..32) and the language, byte 1 the
// items (1..12), the rest is the data file. What must hold: the run ends
// either complete or with run-time error 106; a complete listing holds no
// "nan" or "inf" and ends with the result tables, or with the no-estimate
// notice that the console shows too; a stopped one holds whole 128-byte
// blocks only.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/runtime_error.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run_steps.h"
#include "support/fake_console.h"
#include "support/memory_files.h"
#include "system/listing_file.h"

namespace {

bool HasNonNumber(const std::string& text) {
  for (const char* word : {"nan", "NAN", "inf", "INF", "NaN", "Inf"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The console line before the listing's name: the no-estimate notice.
std::string NoticeOf(const std::string& console) {
  const std::size_t listing = console.rfind("Listing => ");
  if (listing == std::string::npos || listing == 0) std::abort();
  const std::size_t start = console.rfind('\n', listing - 2);
  return console.substr(start + 1, listing - 1 - (start + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  prox::fuzzing::MemoryFiles files(data + 2, size - 2);

  prox::FakeConsole console;
  prox::Messages messages;
  prox::SetLanguage(messages,
                    (data[0] >> 7) != 0 ? prox::Language::kEnglish : prox::Language::kItalian);
  prox::RunParameters parameters;
  parameters.SubjectCount = data[0] % 32 + 1;
  parameters.ItemCount = data[1] % 12 + 1;
  parameters.DataFileName = "FUZZ.DAT";
  parameters.ListingFileName = "FUZZ.LIS";
  prox::ListingFile listing;
  int status = prox::kExitSuccess;
  bool complete = true;
  try {
    status = prox::RunSteps(parameters, {files.data_path(), files.listing_path()}, messages,
                            console, listing, files.fs());
  } catch (const prox::RuntimeError& e) {
    if (e.number() != prox::kInvalidNumericFormat) std::abort();
    listing.Abandon();
    complete = false;
  }
  const std::string text = files.Listing();
  if (complete) {
    if (HasNonNumber(text)) std::abort();
    const bool tables =
        text.find(std::string(messages.RunMessages[prox::kMatrixTitle])) != std::string::npos;
    if (tables != (status == prox::kExitSuccess)) std::abort();
    if (!tables && !EndsWith(text, "\r\n\r\n" + NoticeOf(console.written()) + "\r\n")) {
      std::abort();
    }
    if (!EndsWith(text, "\r\n")) std::abort();
  } else if (text.size() % 128 != 0) {
    std::abort();
  }
  return 0;
}
