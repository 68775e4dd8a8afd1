// The whole analysis on arbitrary small data: the run's steps (RunSteps)
// from the listing's title lines to the final console line, with the data
// file, the listing and the results files in memory.
//
// Input: byte 0 chooses the subjects (1..32, its low five bits), the
// language (bit 7) and whether the data file is a table (bit 6); byte 1
// whether the four results files are asked for (bit 7) and whether they
// hold CML's estimates (bit 6); the rest is the data file.
//
// The classic format: byte 1's low six bits choose the items (1..12). What
// must hold: the run ends either complete or with run-time error 106 (or,
// with results files, 65 for lines that do not hold a record each); a
// complete listing holds no "nan" or "inf" and ends with the result tables
// (exit status 0, or 1 when CML gives no estimate for the results files),
// or with the no-estimate notice that the console shows too; a stopped one
// holds whole 128-byte blocks only. A complete run with results files has an
// item table of a header and a row per item, a person table of a header and
// a row per subject, a summary that parses as JSON and a whole HTML page; a
// stopped one leaves none.
//
// A table (CSV, or TSV with byte 0's bit 5), its counts its own: byte 1's
// bit 0 adds the missing code 9, bit 1 reads it without an identifier
// column, bits 2 and 3 set the header (found, there, not there). What must
// hold: the run ends complete or with the data error 65, and leaves the
// same bytes on one thread and on four (console, listing, results files,
// exit status or error). A complete run of a table with every answer has
// the listing and results files of a classic run; one with answers missing
// has no listing, exit status 0 or 1, a summary that parses as JSON and
// counts some missing answers, an item table and a person table of a header
// and a row for each item and subject it counts, and a whole HTML page. A
// stopped run leaves only the data file.
//
// No temporary file is left and no descriptor open.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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

// The records of a CSV file as RFC 4180 has them: fields in quotes may hold
// commas, quotes (doubled) and line breaks. Every record ends with LF.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (k + 1 < text.size() && text[k + 1] == '"') {
        field += '"';
        ++k;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c == '\n') {
      fields.push_back(field);
      field.clear();
      records.push_back(fields);
      fields.clear();
    } else {
      field += c;
    }
  }
  if (quoted || !fields.empty() || !field.empty()) std::abort();
  return records;
}

// A results table of a header and `rows` records of its width, whose
// fields but the texts (name, id, status) are empty or finite numbers.
void CheckResultsTable(const std::string& text, std::uint64_t rows) {
  const std::vector<std::vector<std::string>> records = CsvRecords(text);
  if (records.size() != rows + 1) std::abort();
  const std::vector<std::string>& header = records[0];
  for (const std::vector<std::string>& record : records) {
    if (record.size() != header.size()) std::abort();
    if (&record == &records[0]) continue;
    for (std::size_t k = 0; k < record.size(); ++k) {
      if (header[k] == "name" || header[k] == "id" || header[k] == "status") continue;
      if (record[k].empty()) continue;
      char* end = nullptr;
      const double value = std::strtod(record[k].c_str(), &end);
      if (end != record[k].c_str() + record[k].size() || !std::isfinite(value)) std::abort();
    }
  }
}

// What a run of a table leaves, all of it, to be compared across threads.
struct TableRun {
  int Status = -1;
  int ErrorNumber = 0;  // 0: none
  prox::ErrorSite ErrorSite{};
  std::string Notice;
  std::string Console;
  std::vector<std::string> Names;
  std::optional<std::string> Listing, Items, Persons, Summary, Report;
  std::size_t OpenDescriptors = 0;

  bool operator==(const TableRun&) const = default;
};

TableRun RunTable(const std::uint8_t* data, std::size_t size, std::size_t threads) {
  prox::fuzzing::MemoryFiles files(data + 2, size - 2);
  const prox::Language language =
      (data[0] >> 7) != 0 ? prox::Language::kEnglish : prox::Language::kItalian;
  prox::FakeConsole console;
  prox::Messages messages;
  prox::SetLanguage(messages, language);
  prox::RunParameters parameters;
  parameters.CountsFromFile = true;
  parameters.DataFileName = "FUZZ.DAT";
  parameters.ListingFileName = "FUZZ.LIS";
  parameters.TypedFileName = "FUZZ.DAT";
  prox::Workers workers(threads);
  prox::MemoryBudget memory;
  prox::testing::FixedClock clock(0);
  prox::NoProgress meter;
  const prox::RunEnvironment env{files.fs(), workers, memory, clock, meter};
  prox::ListingFile listing;
  prox::RunFiles paths;
  paths.DataFilePath = files.data_path();
  paths.ListingPath = files.listing_path();
  if ((data[1] & 128) != 0) {
    paths.ItemTablePath = files.item_table_path();
    paths.PersonTablePath = files.person_table_path();
    paths.SummaryPath = files.summary_path();
    paths.ReportPath = files.report_path();
  }
  prox::RunOptions options{.Extended = true, .Language = language, .Cml = (data[1] & 64) != 0};
  options.Data.Format = (data[0] & 32) != 0 ? prox::DataFormat::kTsv : prox::DataFormat::kCsv;
  options.Data.Language = language;
  if ((data[1] & 1) != 0) options.Data.MissingCodes = {"9"};
  options.Data.NoId = (data[1] & 2) != 0;
  const int header = (data[1] >> 2) & 3;
  if (header == 1 || header == 2) options.Data.Header = header == 1;
  TableRun run;
  try {
    run.Status = prox::RunSteps(parameters, paths, messages, console, listing, env, options);
  } catch (const prox::RuntimeError& e) {
    listing.Abandon();
    run.ErrorNumber = e.number();
    run.ErrorSite = e.site();
    run.Notice = e.notice();
  }
  run.Console = console.written();
  run.Names = files.Names();
  run.Listing = files.Content(files.listing_path());
  run.Items = files.Content(files.item_table_path());
  run.Persons = files.Content(files.person_table_path());
  run.Summary = files.Content(files.summary_path());
  run.Report = files.Content(files.report_path());
  run.OpenDescriptors = files.open_descriptors();
  return run;
}

// A count of the summary's "counts".
std::uint64_t CountOf(const nlohmann::json& summary, const char* name) {
  const nlohmann::json& value = summary.at("counts").at(name);
  if (!value.is_number_unsigned()) std::abort();
  return value.get<std::uint64_t>();
}

void CheckTable(const std::uint8_t* data, std::size_t size) {
  const TableRun run = RunTable(data, size, 1);
  if (!(RunTable(data, size, 4) == run)) std::abort();
  if (run.OpenDescriptors != 0) std::abort();
  const bool results = (data[1] & 128) != 0;
  if (run.ErrorNumber != 0) {
    if (run.ErrorNumber != prox::kDataError || run.Notice.empty()) std::abort();
    if (run.Names != std::vector<std::string>{"FUZZ.DAT"}) std::abort();
    return;
  }
  if (!run.Listing) {
    // Answers are missing: no listing, and the results files asked for.
    if (run.Status != prox::kExitSuccess && run.Status != prox::kExitNoEstimate) std::abort();
    if (run.Names.size() != (results ? 5u : 1u)) std::abort();
    if (!results) return;
    if (!run.Items || !run.Persons || !run.Summary || !run.Report) std::abort();
    const nlohmann::json summary = nlohmann::json::parse(*run.Summary, nullptr, false);
    if (summary.is_discarded() || !summary.at("listing").is_null()) std::abort();
    if (CountOf(summary, "missing_answers") == 0) std::abort();
    CheckResultsTable(*run.Items, CountOf(summary, "items"));
    CheckResultsTable(*run.Persons, CountOf(summary, "subjects"));
    if (run.Report->rfind("<!DOCTYPE html>", 0) != 0 || !EndsWith(*run.Report, "</html>\n")) {
      std::abort();
    }
    return;
  }
  // Every answer there: the classic run's listing.
  if (HasNonNumber(*run.Listing) || !EndsWith(*run.Listing, "\r\n")) std::abort();
  if (run.Names.size() != (results ? 6u : 2u)) std::abort();
  if (results) {
    const nlohmann::json summary = nlohmann::json::parse(*run.Summary, nullptr, false);
    if (summary.is_discarded() || CountOf(summary, "missing_answers") != 0) std::abort();
    CheckResultsTable(*run.Items, CountOf(summary, "items"));
    CheckResultsTable(*run.Persons, CountOf(summary, "subjects"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if ((data[0] & 64) != 0) {
    CheckTable(data, size);
    return 0;
  }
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
  bool lines_refused = false;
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
    // With options, records that do not stand one to a line as the counts
    // say stop the run before the listing is made.
    lines_refused = results && e.number() == prox::kDataError &&
                    e.site() == prox::ErrorSite::kClassicLines && !e.notice().empty();
    if (e.number() != prox::kInvalidNumericFormat && !lines_refused) std::abort();
    listing.Abandon();
    complete = false;
  }
  const std::string text = files.Listing();
  if (complete) {
    if (HasNonNumber(text)) std::abort();
    const bool tables =
        text.find(std::string(messages.RunMessages[prox::kMatrixTitle])) != std::string::npos;
    // The tables are there when PROX gave its estimates; the run then ends
    // with success, unless CML, asked for the results files, gave none.
    const bool cml = results && (data[1] & 64) != 0;
    if (!tables && status == prox::kExitSuccess) std::abort();
    if (tables && status != prox::kExitSuccess && !(cml && status == prox::kExitNoEstimate)) {
      std::abort();
    }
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
  // Only the data file and the listing, and the results files of a complete
  // run; the data file alone when its lines were refused.
  const std::size_t names = lines_refused ? 1u : complete && results ? 6u : 2u;
  if (files.Names().size() != names) std::abort();
  if (files.open_descriptors() != 0) std::abort();
  return 0;
}
