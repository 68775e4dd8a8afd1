// The data of a run read with options, before any file is created: a table
// (CSV, TSV, a statistical package's file, or the classic format's records
// of answers alone), its counts checked against those given; or, for the
// classic format with codes, the shape of its lines checked.
#ifndef PROX_DRIVER_DATA_INPUT_H_
#define PROX_DRIVER_DATA_INPUT_H_

#include <optional>
#include <string>

#include "driver/command_line.h"
#include "driver/run_parameters.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"
#include "patterns/table_options.h"

namespace prox {

class FileSystem;
class Workers;

// How the command line says the data file is read: the format by --format,
// or by the --data name's ending (FormatOfName), classic otherwise (a name
// typed in the dialogue is read in the classic format, as it always was);
// --header or --no-header, --id-column, --no-id, --item-columns, the codes
// of --missing (between commas) and the run's language.
//
// The answers are categories 0..kMaxCategory unless the run fits right and
// wrong (MaxAnswer 1, RightAndWrong): with --model rasch, and in the
// classic format without --model rsm or pcm.
TableOptions DataOptionsOf(const CommandLine& options);

// The model --model names; nullopt without it.
std::optional<RaschModel> ModelOption(const CommandLine& options);

// Whether the data are read into a table rather than by the classic reader:
// any format but the classic one, or the classic one with --no-id or with
// answers that are categories (--model rsm or pcm), whose records are then
// read into a table whose identifiers are their codes.
bool ReadsATable(const TableOptions& data);

// With ReadsATable(data), the table of the data file at the host path,
// raising kDataError (kTableCounts) when a count given disagrees with it;
// the classic records of answers alone take the counts typed, and the
// subject count must be the records'. Otherwise nullopt, the classic file's
// lines checked first (CheckClassicLines) when `check_lines` and it is a
// regular file. A classic file of categories has its lines checked first
// whatever `check_lines`. Raises what the readers raise.
std::optional<ResponseTable> ReadTableInput(FileSystem& fs, Workers& workers,
                                            const RunParameters& parameters,
                                            const std::string& path, const TableOptions& data,
                                            bool check_lines);

}  // namespace prox

#endif  // PROX_DRIVER_DATA_INPUT_H_
