// The results files of a run on the fake file system and the faults a test
// aims at each of them, shared by the tests of the run's two paths (complete
// answers, and a table with missing answers).
#ifndef PROX_TESTS_SUPPORT_RESULTS_FILE_FAULTS_H_
#define PROX_TESTS_SUPPORT_RESULTS_FILE_FAULTS_H_

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "driver/run_steps.h"
#include "support/fake_file_system.h"

namespace prox::testing {

// One results file: its name, where RunFiles holds it, the site of its
// errors. Each is in a folder of its own, where its new file is made without
// a name, so that a fault can be aimed at that new file by its folder.
struct ResultsFile {
  const char* name;
  std::optional<std::string> RunFiles::*path;
  ErrorSite site;
};

inline const ResultsFile kResultsFiles[] = {
    {"i/items.csv", &RunFiles::ItemTablePath, ErrorSite::kItemTableWrite},
    {"p/persons.csv", &RunFiles::PersonTablePath, ErrorSite::kPersonTableWrite},
    {"s/summary.json", &RunFiles::SummaryPath, ErrorSite::kSummaryWrite},
    {"r/report.html", &RunFiles::ReportPath, ErrorSite::kReportWrite},
};

// The older version a results file holds before the run.
inline std::string Old(const ResultsFile& file) { return std::string("old ") + file.name; }

// Where the new file of a results file is made: its folder.
inline std::string Temporary(const ResultsFile& file) {
  const std::string name = file.name;
  return name.substr(0, name.find('/'));
}

// A fault armed on the fake for one results file, and the run-time error
// number it must end the run with.
struct ResultsFault {
  const char* what;
  std::function<void(FakeFileSystem&, const ResultsFile&)> arm;
  int number;
};

inline std::vector<ResultsFault> ResultsFaults() {
  return {
      {"disk full at the 3rd write",
       [](FakeFileSystem& fs, const ResultsFile& file) {
         fs.LimitTransfers(64);
         fs.Fail(FileCall::kWrite, ENOSPC, 3, Temporary(file));
       },
       kDiskWriteError},
      {"a failed rename where names cannot be swapped",
       [](FakeFileSystem& fs, const ResultsFile& file) {
         fs.Fail(FileCall::kExchange, EINVAL, 1, file.name);
         fs.Fail(FileCall::kRename, EIO, 1, file.name);
       },
       kDiskWriteError},
      {"a failed exchange of names",
       [](FakeFileSystem& fs, const ResultsFile& file) {
         fs.Fail(FileCall::kExchange, EIO, 1, file.name);
       },
       kDiskWriteError},
      {"a refused create",
       [](FakeFileSystem& fs, const ResultsFile& file) {
         fs.Fail(FileCall::kOpen, EACCES, 1, Temporary(file));
       },
       kAccessDenied},
      {"a full directory",
       [](FakeFileSystem& fs, const ResultsFile& file) {
         fs.Fail(FileCall::kOpen, ENOSPC, 1, Temporary(file));
       },
       kDiskWriteError},
  };
}

}  // namespace prox::testing

#endif  // PROX_TESTS_SUPPORT_RESULTS_FILE_FAULTS_H_
