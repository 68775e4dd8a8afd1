// The whole analysis on arbitrary small data: the run's steps (RunSteps)
// from the listing's title lines to the final console line, with the data
// file, the listing and the results files in memory.
//
// Input: byte 0 chooses the subjects (1..32) and the language; byte 1 the
// items (1..12, its low six bits), whether the four results files are asked
// for (bit 7) and whether they hold CML's estimates (bit 6); the rest is the
// data file. What must hold: the run ends either complete or with run-time
// error 106; a complete listing holds no "nan" or "inf" and ends with the
// result tables, or with the no-estimate notice that the console shows too;
// a stopped one holds whole 128-byte blocks only. A complete run with
// results files has an item table of a header and a row per item, a person
// table of a header and a row per subject, a summary that parses as JSON
// and a whole HTML page; a stopped one leaves none. No temporary file is
// left and no descriptor open.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run_environment.h"
#include "driver/run_steps.h"
#include "support/fake_console.h"
#include "support/fixed_clock.h"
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

// The last line of a listing, without its CR LF.
std::string LastLine(const std::string& text) {
  if (!EndsWith(text, "\r\n")) std::abort();
  const std::size_t end = text.size() - 2;
  const std::size_t start = text.rfind("\r\n", end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 2, end - (start + 2));
}

std::size_t Lines(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

// The results files of a complete run, by what they must hold.
void CheckResultsFiles(const prox::fuzzing::MemoryFiles& files, std::uint32_t subjects,
                       std::uint32_t items) {
  const auto items_csv = files.Content(files.item_table_path());
  const auto persons_csv = files.Content(files.person_table_path());
  const auto summary = files.Content(files.summary_path());
  const auto report = files.Content(files.report_path());
  if (!items_csv || !persons_csv || !summary || !report) std::abort();
  if (Lines(*items_csv) != items + 1 || !EndsWith(*items_csv, "\n")) std::abort();
  if (Lines(*persons_csv) != subjects + 1 || !EndsWith(*persons_csv, "\n")) std::abort();
  if (!nlohmann::json::accept(*summary)) std::abort();
  if (report->rfind("<!DOCTYPE html>", 0) != 0 || !EndsWith(*report, "</html>\n")) std::abort();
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
  parameters.ItemCount = (data[1] & 63) % 12 + 1;
  const bool results = (data[1] & 128) != 0;
  parameters.DataFileName = "FUZZ.DAT";
  parameters.ListingFileName = "FUZZ.LIS";
  prox::Workers workers(2);
  prox::MemoryBudget memory;
  prox::testing::FixedClock clock(0);
  prox::NoProgress meter;
  const prox::RunEnvironment env{files.fs(), workers, memory, clock, meter};
  prox::ListingFile listing;
  int status = prox::kExitSuccess;
  bool complete = true;
  try {
    prox::RunFiles paths;
    paths.DataFilePath = files.data_path();
    paths.ListingPath = files.listing_path();
    prox::RunOptions options;
    if (results) {
      paths.ItemTablePath = files.item_table_path();
      paths.PersonTablePath = files.person_table_path();
      paths.SummaryPath = files.summary_path();
      paths.ReportPath = files.report_path();
      options = {
          .Extended = true,
          .Language = (data[0] >> 7) != 0 ? prox::Language::kEnglish : prox::Language::kItalian,
          .Cml = (data[1] & 64) != 0};
    }
    status = prox::RunSteps(parameters, paths, messages, console, listing, env, options);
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
    // With options, the warnings on the data come between the notice and
    // the listing's name on the console.
    if (!tables && !results && !EndsWith(text, "\r\n\r\n" + NoticeOf(console.written()) + "\r\n")) {
      std::abort();
    }
    if (!tables && results && console.written().find(LastLine(text) + "\n") == std::string::npos) {
      std::abort();
    }
    if (!EndsWith(text, "\r\n")) std::abort();
    if (results) CheckResultsFiles(files, parameters.SubjectCount, parameters.ItemCount);
  } else if (text.size() % 128 != 0) {
    std::abort();
  }
  // Only the data file and the listing, and the results files of a complete run.
  if (files.Names().size() != (complete && results ? 6u : 2u)) std::abort();
  if (files.open_descriptors() != 0) std::abort();
  return 0;
}
