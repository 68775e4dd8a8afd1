/*
 * Turns the command line into table options and reads the run's data by them. DataOptionsOf
 * settles the format first, since without --model the format decides whether answers are
 * categories or right and wrong. ReadTableInput then splits its input just as ReadsATable does:
 * what needs a table is read and its counts compared with those given, while other classic input
 * gives nullopt after at most a check of its lines. Failures are raised, so a table that is
 * returned has passed its count checks.
 */
#include "driver/data_input.h"

#include "base/cp437.h"
#include "base/runtime_error.h"
#include "patterns/classic_lines.h"
#include "patterns/statistical_file.h"
#include "patterns/table_reader.h"
#include "system/file_bytes.h"
#include "system/file_system.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// A name not listed here gives the classic format.
DataFormat FormatNamed(const std::string& name) {
  if (name == "csv") return DataFormat::kCsv;
  if (name == "tsv") return DataFormat::kTsv;
  if (name == "spss") return DataFormat::kSpss;
  if (name == "stata") return DataFormat::kStata;
  if (name == "sas") return DataFormat::kSas;
  return DataFormat::kClassic;
}

// After the last comma find gives npos, which min turns into the list's end, so the last code
// takes the same path as the others. Empty pieces are dropped: "9,,NA" gives "9" and "NA", and an
// empty list gives no codes.
std::vector<std::string> CommaList(const std::string& list) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) codes.push_back(list.substr(start, comma - start));
    if (comma == list.size()) return codes;
    start = comma + 1;
  }
}

[[noreturn]] void RaiseCounts(std::string_view text, std::uint32_t given, std::uint32_t held) {
  // The values are plain digits, so the text can be filled in as UTF-8 and converted whole.
  RaiseRuntimeError(kDataError, ErrorSite::kTableCounts,
                    Utf8ToCp437(FillIn(text, {std::to_string(given), std::to_string(held)})));
}

void CheckCounts(const RunParameters& parameters, const ResponseTable& table,
                 const TableOptions& data) {
  const DataErrorTexts& texts = CatalogueOf(data.Language).DataErrors;
  // The subject count is left unchecked only when the counts come from the file and none was
  // given. The item count below is compared only when it was given.
  const bool subjects_given = !parameters.CountsFromFile || parameters.SubjectCountGiven;
  if (subjects_given && parameters.SubjectCount != table.SubjectCount) {
    RaiseCounts(texts.SubjectCount, parameters.SubjectCount, table.SubjectCount);
  }
  if (parameters.ItemCountGiven && parameters.ItemCount != table.ItemCount) {
    RaiseCounts(texts.ItemCount, parameters.ItemCount, table.ItemCount);
  }
}

// The table of a CSV, TSV or statistical package's file.
ResponseTable ReadTableFile(FileSystem& fs, Workers& workers, const std::string& path,
                            const TableOptions& data) {
  if (data.Format == DataFormat::kSpss || data.Format == DataFormat::kStata ||
      data.Format == DataFormat::kSas) {
    return ReadStatisticalTable(fs, path, data);
  }
  return ReadTable(fs, workers, path, data);
}

}  // namespace

TableOptions DataOptionsOf(const CommandLine& options) {
  TableOptions data;
  if (options.Format) {
    data.Format = FormatNamed(*options.Format);
  } else if (options.Data) {
    data.Format = FormatOfName(*options.Data);
  }
  if (options.Header) data.Header = true;
  // Tested after --header, so --no-header wins when both are set; with neither, Header keeps its
  // default.
  if (options.NoHeader) data.Header = false;
  data.IdColumn = options.IdColumn;
  data.NoId = options.NoId;
  data.ItemColumns = options.ItemColumns;
  if (options.Missing) data.MissingCodes = CommaList(*options.Missing);
  data.GroupColumn = options.Group;
  // Answers are categories unless the run fits right and wrong: by
  // --model rasch, or in the classic format without a model of categories.
  const bool categories =
      options.Model ? *options.Model != "rasch" : data.Format != DataFormat::kClassic;
  // A CSV file without --model gets kMaxCategory, and with --model rasch it gets 1; a classic file
  // without --model gets 1.
  data.MaxAnswer = categories ? kMaxCategory : 1;
  data.RightAndWrong = !categories;
  data.Language = options.Language;
  return data;
}

std::optional<RaschModel> ModelOption(const CommandLine& options) {
  if (!options.Model) return std::nullopt;
  if (*options.Model == "rsm") return RaschModel::kRatingScale;
  if (*options.Model == "pcm") return RaschModel::kPartialCredit;
  return RaschModel::kRasch;
}

bool ReadsATable(const TableOptions& data) {
  // Keep this in step with the classic branch of ReadTableInput, which tests NoId and MaxAnswer
  // the same way to choose between a table and nullopt.
  return data.Format != DataFormat::kClassic || data.NoId || data.MaxAnswer > 1;
}

std::optional<ResponseTable> ReadTableInput(FileSystem& fs, Workers& workers,
                                            const RunParameters& parameters,
                                            const std::string& path, const TableOptions& data,
                                            bool check_lines) {
  if (data.Format == DataFormat::kClassic) {
    if (data.NoId || data.MaxAnswer > 1) {
      FileBytes file(fs, path);
      if (!data.NoId) CheckClassicLines(file.View(), parameters.ItemCount, true, data.Language);
      ResponseTable table = data.NoId ? ClassicAnswers(file.View(), parameters.ItemCount, data)
                                      : ClassicCategories(file.View(), parameters.ItemCount, data);
      file.Close();
      CheckCounts(parameters, table, data);
      return table;
    }
    FileStatus status;
    // The check reads the whole file ahead of the classic reader, so it is kept to regular files:
    // a pipe gives its bytes only once. A failed Stat raises nothing here and just skips the
    // check.
    if (check_lines && fs.Stat(path, &status) == 0 && status.Type == FileType::kRegular) {
      FileBytes file(fs, path);
      CheckClassicLines(file.View(), parameters.ItemCount, true, data.Language);
      file.Close();
    }
    return std::nullopt;
  }
  ResponseTable table = ReadTableFile(fs, workers, path, data);
  CheckCounts(parameters, table, data);
  return table;
}

}  // namespace prox
