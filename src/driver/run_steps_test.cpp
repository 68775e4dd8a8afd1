#include "driver/run_steps.h"

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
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

// A data file of kSubjects records: a subject code, then kItems answers.
std::string DataFile() {
  const std::vector<std::string> rows =
      testing::SimulateRasch(testing::EvenDifficulties(kItems, -1.5, 1.5), kSubjects, 1.0, 7);
  std::string text;
  for (std::size_t v = 0; v < rows.size(); ++v) {
    text += std::to_string(100 + v);
    for (const char answer : rows[v]) text += std::string(" ") + answer;
    text += "\n";
  }
  return text;
}

using testing::kResultsFiles;
using testing::Old;
using testing::ResultsFault;
using testing::ResultsFile;

// A run asking for all four results files, each of which holds an older
// version; the data file and the results files in the fake's current
// directory. Returns the run-time error raised, if any.
std::optional<RuntimeError> RunWithResults(FakeFileSystem& fs) {
  fs.AddFile("DATI.TXT", DataFile());
  RunFiles files;
  files.DataFilePath = "DATI.TXT";
  files.ListingPath = "DATI.LIS";
  for (const ResultsFile& file : kResultsFiles) {
    fs.AddFile(file.name, Old(file));
    files.*file.path = file.name;
  }
  RunParameters parameters{.SubjectCount = kSubjects,
                           .ItemCount = kItems,
                           .DataFileName = "DATI.TXT",
                           .ListingFileName = "DATI.LIS",
                           .TypedFileName = "DATI.TXT"};
  Messages messages;
  SetLanguage(messages, Language::kEnglish);
  FakeConsole console;
  ListingFile listing;
  Workers workers(2);
  MemoryBudget memory;
  testing::FixedClock clock(0);
  NoProgress meter;
  const RunEnvironment env{fs, workers, memory, clock, meter};
  try {
    RunSteps(parameters, files, messages, console, listing, env,
             {.Extended = true, .Language = Language::kEnglish});
  } catch (const RuntimeError& error) {
    listing.Abandon();
    return error;
  }
  return std::nullopt;
}

// Each results file under each fault: the run ends with the error at that
// file's site, the file holds its older version, no temporary is left and
// no descriptor open; the files written before it are new, those after it
// untouched.
TEST(RunStepsTest, AFailedResultsFileLeavesItsOldVersion) {
  const std::vector<ResultsFault> faults = testing::ResultsFaults();
  for (const ResultsFault& fault : faults) {
    for (std::size_t k = 0; k < std::size(kResultsFiles); ++k) {
      const ResultsFile& failing = kResultsFiles[k];
      const std::string what = std::string(fault.what) + " on " + failing.name;
      FakeFileSystem fs;
      fault.arm(fs, failing);
      const std::optional<RuntimeError> error = RunWithResults(fs);
      ASSERT_TRUE(error.has_value()) << what;
      EXPECT_EQ(error->number(), fault.number) << what;
      EXPECT_EQ(error->site(), failing.site) << what;
      for (std::size_t j = 0; j < std::size(kResultsFiles); ++j) {
        const ResultsFile& file = kResultsFiles[j];
        const std::optional<std::string> content = fs.Content(file.name);
        ASSERT_TRUE(content.has_value()) << what << ": " << file.name;
        EXPECT_EQ(*content == Old(file), j >= k) << what << ": " << file.name;
      }
      EXPECT_EQ(fs.Names(), (std::vector<std::string>{"DATI.LIS", "DATI.TXT", "i", "i/items.csv",
                                                      "p", "p/persons.csv", "r", "r/report.html",
                                                      "s", "s/summary.json"}))
          << what << ": no temporary left";
      EXPECT_EQ(fs.open_descriptors(), 0u) << what;
    }
  }
}

// The same run without a fault writes every file anew and leaves nothing else.
TEST(RunStepsTest, ResultsFilesReplaceTheirOldVersions) {
  FakeFileSystem fs;
  EXPECT_FALSE(RunWithResults(fs).has_value());
  for (const ResultsFile& file : kResultsFiles) {
    const std::optional<std::string> content = fs.Content(file.name);
    ASSERT_TRUE(content.has_value()) << file.name;
    EXPECT_NE(*content, Old(file)) << file.name;
    EXPECT_GT(content->size(), 3u * 64) << file.name << ": written in several pieces";
  }
  EXPECT_EQ(fs.Names().size(), 10u);
  EXPECT_EQ(fs.open_descriptors(), 0u);
}

// A run of the data file with the results files named as given, in fs;
// the console's lines go to `console`.
std::optional<RuntimeError> RunNaming(FakeFileSystem& fs, const RunFiles& named,
                                      FakeConsole& console) {
  fs.AddFile("DATI.TXT", DataFile());
  RunFiles files = named;
  files.DataFilePath = "DATI.TXT";
  files.ListingPath = "DATI.LIS";
  RunParameters parameters{.SubjectCount = kSubjects,
                           .ItemCount = kItems,
                           .DataFileName = "DATI.TXT",
                           .ListingFileName = "DATI.LIS",
                           .TypedFileName = "DATI.TXT"};
  Messages messages;
  SetLanguage(messages, Language::kEnglish);
  ListingFile listing;
  Workers workers(2);
  MemoryBudget memory;
  testing::FixedClock clock(0);
  NoProgress meter;
  const RunEnvironment env{fs, workers, memory, clock, meter};
  try {
    RunSteps(parameters, files, messages, console, listing, env,
             {.Extended = true, .Language = Language::kEnglish});
  } catch (const RuntimeError& error) {
    listing.Abandon();
    return error;
  }
  return std::nullopt;
}

// What is wrong with a results file's name is found before the data file
// is opened and the listing made, and said with the file's kind and name.
TEST(RunStepsTest, AResultsFileNameIsLookedAtFirst) {
  const struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> make;
    const char* name;
    int number;
    ErrorSite site;
    const char* notice;
  } cases[] = {
      {"a folder", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "d", kAccessDenied,
       ErrorSite::kOutputIsFolder, "The summary cannot be written to d: it is a folder."},
      {"a name ending in /", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "d/", kAccessDenied,
       ErrorSite::kOutputNamesNoFile,
       "The summary cannot be written to d/: the name names no file."},
      {"a missing folder", [](FakeFileSystem&) {}, "no/s.json", kPathNotFound,
       ErrorSite::kOutputNoFolder,
       "The summary cannot be written to no/s.json: its folder does not exist."},
      {"a folder not to be written",
       [](FakeFileSystem& fs) {
         fs.AddDirectory("d");
         fs.SetMode("d", 0555);
       },
       "d/s.json", kAccessDenied, ErrorSite::kOutputNoRight,
       "The summary cannot be written to d/s.json: there is no right to write there."},
      {"a FIFO without a reader", [](FakeFileSystem& fs) { fs.AddFifo("p", false); }, "p",
       kAccessDenied, ErrorSite::kOutputNoReader,
       "The summary cannot be written to p: the named pipe has no reader."},
      {"a descriptor not open", [](FakeFileSystem&) {}, "/dev/fd/8", kAccessDenied,
       ErrorSite::kOutputNotOpen,
       "The summary cannot be written to /dev/fd/8: that descriptor is not open."},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    c.make(fs);
    fs.Fail(FileCall::kOpen, EIO, 0, "DATI.TXT");  // a read of the data would be error 100
    RunFiles files;
    files.ItemTablePath = "items.csv";
    files.SummaryPath = c.name;
    FakeConsole console;
    const std::optional<RuntimeError> error = RunNaming(fs, files, console);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->number(), c.number) << c.what;
    EXPECT_EQ(error->site(), c.site) << c.what;
    EXPECT_EQ(error->notice(), c.notice) << c.what;
    EXPECT_FALSE(fs.Exists("DATI.LIS")) << c.what << ": nothing made";
    EXPECT_FALSE(fs.Exists("items.csv")) << c.what;
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
  }
}

// Devices, FIFOs and descriptors are written as they are, and may be named
// more than once; files that are replaced still may not be one another.
TEST(RunStepsTest, OnlyReplacedFilesMustBeApart) {
  FakeFileSystem fs;
  fs.AddDevice("nul");
  fs.AddFifo("pipe", true);
  fs.AddOpenDescriptor(1, "shell.out");
  RunFiles files;
  files.ItemTablePath = "nul";
  files.PersonTablePath = "nul";
  files.SummaryPath = "/dev/stdout";
  files.ReportPath = "pipe";
  FakeConsole console;
  EXPECT_FALSE(RunNaming(fs, files, console).has_value());
  EXPECT_EQ(fs.Content("nul")->substr(0, 5), "item,") << "the item table, then the persons";
  EXPECT_NE(fs.Content("nul")->find("subject,"), std::string::npos);
  EXPECT_EQ(fs.Content("shell.out")->substr(0, 1), "{");
  EXPECT_EQ(fs.Content("pipe")->substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(fs.StatusOf("nul")->Type, FileType::kDevice);
  EXPECT_EQ(fs.StatusOf("pipe")->Type, FileType::kFifo);
  EXPECT_EQ(fs.open_descriptors(), 1u) << "standard output stays open, the rest is closed";

  FakeFileSystem twice;
  RunFiles clash;
  clash.ItemTablePath = "same.csv";
  clash.PersonTablePath = "same.csv";
  const std::optional<RuntimeError> error = RunNaming(twice, clash, console);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->site(), ErrorSite::kOutputsClash);
}

}  // namespace
}  // namespace prox
