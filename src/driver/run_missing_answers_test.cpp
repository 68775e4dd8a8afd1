#include "driver/run_missing_answers.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run_environment.h"
#include "support/fake_console.h"
#include "support/fake_file_system.h"
#include "support/fixed_clock.h"
#include "support/rasch_sample.h"
#include "support/results_file_faults.h"
#include "system/listing_file.h"

namespace prox {
namespace {

constexpr std::uint32_t kSubjects = 60;
constexpr std::uint32_t kItems = 8;

// A CSV table of kSubjects rows with a header, an identifier and kItems
// answers, about one in seven of them NA.
std::string TableWithMissingAnswers() {
  const std::vector<std::string> rows =
      testing::SimulateRasch(testing::EvenDifficulties(kItems, -1.5, 1.5), kSubjects, 1.0, 7);
  std::string text = "id";
  for (std::uint32_t j = 1; j <= kItems; ++j) {
    text += ",Q";
    text += std::to_string(j);
  }
  text += "\n";
  for (std::size_t v = 0; v < rows.size(); ++v) {
    text += 'S';
    text += std::to_string(100 + v);
    for (std::size_t j = 0; j < rows[v].size(); ++j) {
      text += ',';
      if ((v * kItems + j) % 7 == 3) {
        text += "NA";
      } else {
        text += rows[v][j];
      }
    }
    text += "\n";
  }
  return text;
}

using testing::kResultsFiles;
using testing::Old;
using testing::ResultsFault;
using testing::ResultsFile;

struct Outcome {
  std::optional<RuntimeError> Error;
  int ExitCode = -1;
};

// A run of the table asking for all four results files, each of which
// holds an older version, by the method asked for.
Outcome RunTable(FakeFileSystem& fs, bool cml) {
  fs.AddFile("dati.csv", TableWithMissingAnswers());
  RunFiles files;
  files.DataFilePath = "dati.csv";
  files.ListingPath = "DATI.LIS";
  for (const ResultsFile& file : kResultsFiles) {
    fs.AddFile(file.name, Old(file));
    files.*file.path = file.name;
  }
  RunParameters parameters{.CountsFromFile = true,
                           .DataFileName = "dati.csv",
                           .ListingFileName = "DATI.LIS",
                           .TypedFileName = "dati.csv"};
  Messages messages;
  SetLanguage(messages, Language::kEnglish);
  FakeConsole console;
  ListingFile listing;
  Workers workers(2);
  MemoryBudget memory;
  testing::FixedClock clock(0);
  NoProgress meter;
  const RunEnvironment env{fs, workers, memory, clock, meter};
  RunOptions options{.Extended = true, .Language = Language::kEnglish, .Cml = cml};
  options.Data.Format = DataFormat::kCsv;
  options.Data.Language = Language::kEnglish;
  Outcome outcome;
  try {
    outcome.ExitCode = RunSteps(parameters, files, messages, console, listing, env, options);
  } catch (const RuntimeError& error) {
    listing.Abandon();
    outcome.Error = error;
  }
  return outcome;
}

const std::vector<std::string> kNames = {"dati.csv",      "i", "i/items.csv",   "p",
                                         "p/persons.csv", "r", "r/report.html", "s",
                                         "s/summary.json"};

// Each results file under each fault, by either method: the run ends with
// the error at that file's site, the file holds its older version, no
// temporary is left, no descriptor open and no listing made; the files
// written before it are new, those after it untouched.
TEST(RunMissingAnswersTest, AFailedResultsFileLeavesItsOldVersion) {
  const std::vector<ResultsFault> faults = testing::ResultsFaults();
  for (const bool cml : {false, true}) {
    for (const ResultsFault& fault : faults) {
      for (std::size_t k = 0; k < std::size(kResultsFiles); ++k) {
        const ResultsFile& failing = kResultsFiles[k];
        const std::string what =
            std::string(cml ? "CML, " : "PROX, ") + fault.what + " on " + failing.name;
        FakeFileSystem fs;
        fault.arm(fs, failing);
        const Outcome outcome = RunTable(fs, cml);
        ASSERT_TRUE(outcome.Error.has_value()) << what;
        EXPECT_EQ(outcome.Error->number(), fault.number) << what;
        EXPECT_EQ(outcome.Error->site(), failing.site) << what;
        for (std::size_t j = 0; j < std::size(kResultsFiles); ++j) {
          const ResultsFile& file = kResultsFiles[j];
          const std::optional<std::string> content = fs.Content(file.name);
          ASSERT_TRUE(content.has_value()) << what << ": " << file.name;
          EXPECT_EQ(*content == Old(file), j >= k) << what << ": " << file.name;
        }
        EXPECT_EQ(fs.Names(), kNames) << what << ": no temporary and no listing left";
        EXPECT_EQ(fs.open_descriptors(), 0u) << what;
        EXPECT_EQ(fs.mapped_windows(), 0u) << what;
      }
    }
  }
}

// The same run without a fault writes every file anew, in several pieces,
// and leaves nothing else: no listing.
TEST(RunMissingAnswersTest, ResultsFilesReplaceTheirOldVersions) {
  for (const bool cml : {false, true}) {
    FakeFileSystem fs;
    fs.LimitTransfers(64);
    const Outcome outcome = RunTable(fs, cml);
    EXPECT_FALSE(outcome.Error.has_value()) << cml;
    EXPECT_EQ(outcome.ExitCode, kExitSuccess) << cml;
    for (const ResultsFile& file : kResultsFiles) {
      const std::optional<std::string> content = fs.Content(file.name);
      ASSERT_TRUE(content.has_value()) << file.name;
      EXPECT_NE(*content, Old(file)) << file.name;
      EXPECT_GT(content->size(), 3u * 64) << file.name << ": written in several pieces";
    }
    EXPECT_EQ(fs.Names(), kNames) << cml;
    EXPECT_EQ(fs.open_descriptors(), 0u) << cml;
  }
}

}  // namespace
}  // namespace prox
