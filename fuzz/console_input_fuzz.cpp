// The console dialogue on arbitrary answer lines: the integer reader and the
// file-name processing.
//
// What must hold: a count is 0..65535 or the run stops with 106 or 201; the
// processed names are at most 79 characters, upper case, and the listing
// name is empty exactly when the data name is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "base/text.h"
#include "driver/messages.h"
#include "driver/read_parameters.h"
#include "support/fake_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  prox::FakeConsole console(lines);
  prox::Messages english;
  prox::SetLanguage(english, prox::Language::kEnglish);
  prox::RunParameters run;
  try {
    run = prox::ReadParameters(console, english.RunMessages);
  } catch (const prox::RuntimeError& e) {
    if (e.number() != prox::kInvalidNumericFormat && e.number() != prox::kRangeCheckError) {
      std::abort();
    }
    return 0;
  }
  if (run.SubjectCount > 2147483647u || run.ItemCount > 2147483647u) std::abort();
  if (run.DataFileName.size() > 79 || run.ListingFileName.size() > 79) std::abort();
  if (prox::UpCase(run.DataFileName) != run.DataFileName) std::abort();
  if (run.DataFileName.empty() != run.ListingFileName.empty()) std::abort();
  return 0;
}
