// The command line: the language argument and the options.
//
// Options begin with "--" and may stand anywhere; a value follows as the next
// argument or after "=" ("--data dati.txt", "--data=dati.txt"). An argument
// "--" alone ends the options: every later one is a plain argument. The first
// plain argument decides the language: "/E" in any case
// gives English, anything else Italian, none Italian. Without options,
// further plain arguments are ignored; with options, each is a usage error.
//
// The answers to the dialogue (--subjects, --items, --data) are kept as the
// text given, so that they go through the same checks as a typed answer. An
// unknown option, a missing or empty value, a value on a flag, a method
// other than prox or cml, a model other than rasch, rsm or pcm, a thread count other than 1 to 64,
// a format not named above, --header with --no-header, --no-id with --id-column, an option given
// twice, --method prox with --model rsm or pcm (which are fitted by conditional maximum likelihood
// alone), --category-table with --model rasch, --dif-table without --group, and an argument that
// begins with a dash other than the hyphen (U+2010 to U+2015, U+2212) followed by a letter, as a
// word processor makes of "--", is a usage error; the language is still decided, so the message can
// be in the run's language.
#ifndef PROX_DRIVER_COMMAND_LINE_H_
#define PROX_DRIVER_COMMAND_LINE_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "texts/language.h"

namespace prox {

enum class UsageProblem {
  kUnknownOption,
  kMissingValue,
  kUnexpectedValue,  // a value given to a flag ("--help=x")
  kGivenTwice,
  kBadValue,       // a value the option does not take ("--method x")
  kNotAnOption,    // "\u2014subjects": Value is the option meant, "--subjects"
  kStrayArgument,  // a plain argument besides the language argument, with options
  kConflict,       // two options that exclude each other; Value names the other
  kNotATable,      // an option of tables with data read in the classic format; Value
                   // names the data file, or is empty when --format classic says so
  kNeeds,          // an option given without the one it needs; Value names it
};

struct UsageError {
  UsageProblem Problem;
  std::string Option;      // as written, without any "=value"; the argument itself
                           // for kStrayArgument
  std::string Value = {};  // the value refused, for kBadValue
};

struct CommandLine {
  prox::Language Language = prox::Language::kItalian;
  bool Help = false;
  bool Version = false;
  // Answers to the dialogue's questions, as given.
  std::optional<std::string> Subjects;
  std::optional<std::string> Items;
  std::optional<std::string> Data;
  // Files to write: host names, as given.
  std::optional<std::string> Listing;
  std::optional<std::string> ItemTable;
  std::optional<std::string> PersonTable;
  std::optional<std::string> CategoryTable;  // of a run on ordered categories
  std::optional<std::string> Summary;
  // The estimates of the results files: "prox" (the default) or "cml".
  std::optional<std::string> Method;
  // The model: "rasch" (right and wrong), "rsm" (rating scale), "pcm"
  // (partial credit); unset: by the answers (driver/run_polytomous.h).
  std::optional<std::string> Model;
  std::optional<std::string> Report;
  // The most threads the run's parallel loops use, "1" to "64" (base/parallel.h).
  // It changes no result, so it does not count as an option that changes the run.
  std::optional<std::string> Threads;
  // How the data file is read: its format ("classic", "csv", "tsv", "spss",
  // "stata", "sas"; unset: by the name's ending), and for a table its
  // header, its identifier and item columns and its missing codes, as given.
  std::optional<std::string> Format;
  bool Header = false;
  bool NoHeader = false;
  std::optional<std::string> IdColumn;
  bool NoId = false;
  std::optional<std::string> ItemColumns;
  std::optional<std::string> Missing;  // a comma list
  // --group: the column of the subjects' groups; --dif-table: the table of
  // the groups' tests, which needs --group.
  std::optional<std::string> Group;
  std::optional<std::string> DifTable;

  std::optional<UsageError> Error;  // the first usage error found, if any
};

// Whether the command line holds an option that changes what a run does
// (all but --threads, --help and --version): the run then says more than
// the classic one (warnings, the progress of long stages).
bool ChangesTheRun(const CommandLine& options);

// The arguments after the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> args);
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The one-line message of a usage error and the usage line, each ending in
// "\n", in the given language (UTF-8).
std::string UsageErrorText(const UsageError& error, Language language);

// The text of --help (UTF-8), in the given language.
std::string HelpText(Language language);

}  // namespace prox

#endif  // PROX_DRIVER_COMMAND_LINE_H_
