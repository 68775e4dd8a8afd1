// The run-time error report: the one way a failed check ends the run.
//
// A check that fails raises a RuntimeError carrying the error number and the
// site of the check; the program's top level catches it once, writes
//   Runtime error NNN at SSSS:OOOO.
// to the console (preceded by a notice line when the error carries one) and
// ends with the error number as exit code. The listing is not closed on the
// way out: it keeps only the whole 128-byte blocks already written.
#ifndef PROX_BASE_RUNTIME_ERROR_H_
#define PROX_BASE_RUNTIME_ERROR_H_

#include <cstdint>
#include <stdexcept>
#include <string>

namespace prox {

// Run-time error numbers; each is also the exit code of the run it ends.
enum ErrorNumber : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  // An error in a table's data (a value that is not an answer, a row of
  // the wrong length, counts that disagree with the file): the notice says
  // what to change. Found before any output file is created.
  kDataError = 65,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kInvalidNumericFormat = 106,
  kRangeCheckError = 201,
  kOutOfMemory = 203,
};

// The location printed in the report, segment:offset style. Each check site
// has its own stable value; the README lists them.
enum class ErrorSite : std::uint32_t {
  kSubjectCountRead = 0x0001'0010,
  kItemCountRead = 0x0001'0020,
  kDataFileName = 0x0001'0030,
  kListingCreate = 0x0001'0040,
  kListingWrite = 0x0001'0050,
  kListingClose = 0x0001'0060,
  kListingIsDataFile = 0x0001'0070,
  kListingNoReader = 0x0001'0080,
  kDataFileOpen = 0x0002'0010,
  kDataFileToken = 0x0002'0020,
  kDataFileRead = 0x0002'0030,
  kDataFileClose = 0x0002'0040,
  kOutOfMemory = 0x0003'0010,
  kItemTableWrite = 0x0004'0010,
  kPersonTableWrite = 0x0004'0020,
  kSummaryWrite = 0x0004'0030,
  kOutputsClash = 0x0004'0040,
  kReportWrite = 0x0004'0050,
  // The checks of the results files' names, made before the data are read.
  kOutputNamesNoFile = 0x0004'0060,
  kOutputNoFolder = 0x0004'0070,
  kOutputIsFolder = 0x0004'0080,
  kOutputNoRight = 0x0004'0090,
  kOutputNoReader = 0x0004'00A0,
  kOutputNotOpen = 0x0004'00B0,
  kOutputOther = 0x0004'00C0,
  kCategoryTableWrite = 0x0004'00D0,
  kDifTableWrite = 0x0004'00E0,
  // The data errors of tables and of the classic format read with options.
  kTableRead = 0x0005'0010,
  kTableHeader = 0x0005'0020,
  kTableValue = 0x0005'0030,
  kTableRowLength = 0x0005'0040,
  kTableColumns = 0x0005'0050,
  kTableCounts = 0x0005'0060,
  kClassicLines = 0x0005'0070,
  kStatisticalFile = 0x0005'0080,  // a statistical package's file its reader cannot parse
  // The data errors of ordered categories.
  kCategoryGap = 0x0005'0090,     // a value no subject gave between values given
  kModelOfAnswers = 0x0005'00A0,  // an option that does not go with the answers' model
};

class RuntimeError : public std::runtime_error {
 public:
  // notice: an optional line (code page 437) written before the report.
  RuntimeError(int number, ErrorSite site, std::string notice = {});

  int number() const { return number_; }
  ErrorSite site() const { return site_; }
  const std::string& notice() const { return notice_; }

 private:
  int number_;
  ErrorSite site_;
  std::string notice_;
};

[[noreturn]] void RaiseRuntimeError(int number, ErrorSite site, std::string notice = {});

// "Runtime error 002 at 0002:0010." without a line end.
std::string FormatRuntimeError(int number, ErrorSite site);

// The run-time error number for a failed open(2) of a file, from errno.
// ENOENT is "file not found" (2); the caller tells it apart from "path not
// found" (3), which needs a look at the directory.
int ErrorNumberForOpen(int err);

}  // namespace prox

#endif  // PROX_BASE_RUNTIME_ERROR_H_
