/*
 * Turns the program's arguments into a CommandLine and words its usage errors and help. One table,
 * kOptions, drives all of it: parsing finds an option's kind and target field there, and the usage
 * line and help list the rows in order. Parsing goes once from left to right and keeps the
 * earliest error by position; only when there is none are options checked against each other. The
 * parser reports errors as UsageError values and prints nothing; UsageErrorText makes the message
 * from one.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/text.h"
#include "patterns/table_options.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {
namespace {

// kFile and kText take any value but the empty one.
enum class Kind { kFlag, kAnswer, kFile, kMethod, kModel, kThreads, kFormat, kText };

// A row uses flag or value, never both: flag for Kind::kFlag, value for the other kinds.
// TakeOption goes through the one the kind calls for without a test for null, so a row that sets
// the wrong one would fail there.
struct OptionRow {
  std::string_view name;  // without the leading "--"
  Kind kind;
  std::string_view value_name;
  bool CommandLine::*flag = nullptr;
  std::optional<std::string> CommandLine::*value = nullptr;
  std::string_view OptionHelp::*help;  // its line of --help
};

// The order here is the order in the usage line and in the help. A new option needs its row, its
// fields in CommandLine and OptionHelp, and, if it affects the results, a place in ChangesTheRun.
constexpr std::array kOptions = {
    OptionRow{"subjects", Kind::kAnswer, "N", nullptr, &CommandLine::Subjects,
              &OptionHelp::Subjects},
    OptionRow{"items", Kind::kAnswer, "L", nullptr, &CommandLine::Items, &OptionHelp::Items},
    OptionRow{"data", Kind::kAnswer, "FILE", nullptr, &CommandLine::Data, &OptionHelp::Data},
    OptionRow{"listing", Kind::kFile, "FILE", nullptr, &CommandLine::Listing, &OptionHelp::Listing},
    OptionRow{"item-table", Kind::kFile, "FILE", nullptr, &CommandLine::ItemTable,
              &OptionHelp::ItemTable},
    OptionRow{"person-table", Kind::kFile, "FILE", nullptr, &CommandLine::PersonTable,
              &OptionHelp::PersonTable},
    OptionRow{"category-table", Kind::kFile, "FILE", nullptr, &CommandLine::CategoryTable,
              &OptionHelp::CategoryTable},
    OptionRow{"summary", Kind::kFile, "FILE", nullptr, &CommandLine::Summary, &OptionHelp::Summary},
    OptionRow{"method", Kind::kMethod, "prox|cml", nullptr, &CommandLine::Method,
              &OptionHelp::Method},
    OptionRow{"model", Kind::kModel, "rasch|rsm|pcm", nullptr, &CommandLine::Model,
              &OptionHelp::Model},
    OptionRow{"report", Kind::kFile, "FILE", nullptr, &CommandLine::Report, &OptionHelp::Report},
    OptionRow{"threads", Kind::kThreads, "N", nullptr, &CommandLine::Threads, &OptionHelp::Threads},
    OptionRow{"format", Kind::kFormat, "FORMAT", nullptr, &CommandLine::Format,
              &OptionHelp::Format},
    OptionRow{"header", Kind::kFlag, "", &CommandLine::Header, nullptr, &OptionHelp::Header},
    OptionRow{"no-header", Kind::kFlag, "", &CommandLine::NoHeader, nullptr, &OptionHelp::NoHeader},
    OptionRow{"id-column", Kind::kText, "COLUMN", nullptr, &CommandLine::IdColumn,
              &OptionHelp::IdColumn},
    OptionRow{"no-id", Kind::kFlag, "", &CommandLine::NoId, nullptr, &OptionHelp::NoId},
    OptionRow{"item-columns", Kind::kText, "LIST", nullptr, &CommandLine::ItemColumns,
              &OptionHelp::ItemColumns},
    OptionRow{"missing", Kind::kText, "CODES", nullptr, &CommandLine::Missing,
              &OptionHelp::Missing},
    OptionRow{"group", Kind::kText, "COLUMN", nullptr, &CommandLine::Group, &OptionHelp::Group},
    OptionRow{"dif-table", Kind::kFile, "FILE", nullptr, &CommandLine::DifTable,
              &OptionHelp::DifTable},
    OptionRow{"help", Kind::kFlag, "", &CommandLine::Help, nullptr, &OptionHelp::Help},
    OptionRow{"version", Kind::kFlag, "", &CommandLine::Version, nullptr, &OptionHelp::Version},
};

// The pointer leads into the constant table, so it stays valid and also serves as the option's
// identity in the list of those seen. nullptr for an unknown name.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// A bare "--" is not an option, nor is anything with a single hyphen.
bool IsOption(std::string_view arg) { return arg.size() > 2 && arg.substr(0, 2) == "--"; }

// The length of the dash at the start of text that is not the hyphen-minus:
// U+2010 to U+2015 (hyphen, non-breaking hyphen, figure dash, en dash, em
// dash, horizontal bar) and U+2212 (minus sign) in UTF-8; 0 for none.
std::size_t OtherDashAt(std::string_view text) {
  // All the dashes looked for take three bytes beginning with E2: U+2010 is E2 80 90, U+2015 is E2
  // 80 95 and U+2212 is E2 88 92.
  if (text.size() < 3 || text[0] != '\xE2') return 0;
  // Plain char may be signed, and 0x80 would then compare as a negative number.
  const auto second = static_cast<unsigned char>(text[1]);
  const auto third = static_cast<unsigned char>(text[2]);
  const bool dash =
      (second == 0x80 && third >= 0x90 && third <= 0x95) || (second == 0x88 && third == 0x92);
  return dash ? 3 : 0;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The option an argument like "\u2014subjects" or "\u2212\u2212data=x" was
// meant to be ("--subjects", "--data"): it begins with a dash other than the
// hyphen, any dashes and hyphens after it, then a letter. nullopt for any
// other argument.
std::optional<std::string> MeantOption(std::string_view arg) {
  // The first character must be one of the other dashes, so "-data" gives nullopt here and is
  // treated as an ordinary argument.
  std::size_t at = OtherDashAt(arg);
  if (at == 0) return std::nullopt;
  for (;;) {
    if (at < arg.size() && arg[at] == '-') {
      ++at;
    } else if (const std::size_t dash = OtherDashAt(arg.substr(at))) {
      at += dash;
    } else {
      break;
    }
  }
  // Without a letter next it is no option name, so a lone dash or a dash before a digit stays an
  // ordinary argument.
  if (at == arg.size() || !IsAsciiLetter(arg[at])) return std::nullopt;
  // For an em dash before "data=x", at is 3 and the '=' is at 7, so four characters are taken.
  // Without '=' the count is huge and the name runs to the end.
  const std::string_view name = arg.substr(at, arg.find('=', at) - at);
  return "--" + std::string(name);
}

// "1" to "64", digits only.
bool IsThreadCount(std::string_view value) {
  // At most two digits, so n cannot overflow. "08" is accepted as 8, "064" is too long, and "00"
  // and "65" fail the range below.
  if (value.empty() || value.size() > 2) return false;
  unsigned n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n >= 1 && n <= 64;
}

bool IsFormatName(std::string_view value) {
  for (std::string_view name : {"classic", "csv", "tsv", "spss", "stata", "sas"}) {
    if (value == name) return true;
  }
  return false;
}

bool IsEnglishArgument(std::string_view arg) { return UpCase(std::string(arg)) == "/E"; }

// Takes one option starting at args[i]; moves i past its value. Returns the
// usage error it makes, if any.
std::optional<UsageError> TakeOption(std::span<const std::string_view> args, std::size_t& i,
                                     std::vector<const OptionRow*>& seen, CommandLine& line) {
  const std::string_view arg = args[i];
  const std::size_t equals = arg.find('=');
  // Up to the '=' or, without one, the whole argument. Error messages name the option in this
  // form, without its value.
  const std::string option(arg.substr(0, equals));
  const OptionRow* row = FindOption(std::string_view(option).substr(2));
  // Leaves i alone, since nothing tells whether an unknown option takes a value. The next argument
  // is then judged on its own.
  if (row == nullptr) return UsageError{UsageProblem::kUnknownOption, option};
  const bool twice = std::find(seen.begin(), seen.end(), row) != seen.end();
  // Noted before the checks, so an option counts as given even when this use of it is wrong.
  seen.push_back(row);
  if (row->kind == Kind::kFlag) {
    if (twice) return UsageError{UsageProblem::kGivenTwice, option};
    // "--header=" is refused too: the '=' alone counts as a value.
    if (equals != std::string_view::npos) {
      return UsageError{UsageProblem::kUnexpectedValue, option};
    }
    line.*(row->flag) = true;
    return std::nullopt;
  }
  // The value is taken even when the option is wrong, so that it is not
  // mistaken for the language argument.
  std::string_view value;
  if (equals != std::string_view::npos) {
    // The only way to give a value that itself looks like an option, as the branch below does not
    // take one from the next argument.
    value = arg.substr(equals + 1);
  } else if (i + 1 < args.size() && !IsOption(args[i + 1]) && !MeantOption(args[i + 1])) {
    // Moves i onto the value, and the caller's loop then steps past it.
    value = args[++i];
  } else {
    return UsageError{UsageProblem::kMissingValue, option};
  }
  if (twice) return UsageError{UsageProblem::kGivenTwice, option};
  // Reached by "--data=" and by an empty argument after the option alike, so a stored value is
  // never empty.
  if (value.empty()) return UsageError{UsageProblem::kMissingValue, option};
  if ((row->kind == Kind::kMethod && value != "prox" && value != "cml") ||
      (row->kind == Kind::kModel && value != "rasch" && value != "rsm" && value != "pcm") ||
      (row->kind == Kind::kThreads && !IsThreadCount(value)) ||
      (row->kind == Kind::kFormat && !IsFormatName(value))) {
    return UsageError{UsageProblem::kBadValue, option, std::string(value)};
  }
  line.*(row->value) = std::string(value);
  return std::nullopt;
}

std::string UsageLine(Language language) {
  std::string line(CatalogueOf(language).Usage.Usage);
  line += ": prox [/E]";
  for (const OptionRow& row : kOptions) {
    line += " [--";
    line += row.name;
    if (row.kind != Kind::kFlag) {
      line += ' ';
      line += row.value_name;
    }
    line += ']';
  }
  return line + "\n";
}

// The option as written, with its control bytes shown as \xNN, so that
// the message stays one line and sends no control sequence to a terminal.
std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable. An escape byte becomes
    // the four characters \x1B.
    if (b < 0x20 || b == 0x7F) {
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

// Options that exclude each other.
std::optional<UsageError> Conflict(const CommandLine& line) {
  // The first rule broken is the one reported, so the order of these tests decides the message
  // when there are several.
  if (line.Header && line.NoHeader) {
    return UsageError{UsageProblem::kConflict, "--no-header", "--header"};
  }
  if (line.NoId && line.IdColumn) {
    return UsageError{UsageProblem::kConflict, "--no-id", "--id-column"};
  }
  // Without --model this is false. An unset Method does not equal "prox" either, so only values
  // actually given can clash here and in the next rule.
  const bool polytomous = line.Model && *line.Model != "rasch";
  if (polytomous && line.Method == "prox") {
    return UsageError{UsageProblem::kConflict, "--method", "--model " + *line.Model};
  }
  if (line.CategoryTable && line.Model == "rasch") {
    return UsageError{UsageProblem::kConflict, "--category-table", "--model rasch"};
  }
  if (line.DifTable && !line.Group) {
    return UsageError{UsageProblem::kNeeds, "--dif-table", "--group"};
  }
  // The options of tables (all but --no-id, which the classic format takes
  // too) with a data file that is read in the classic format.
  const char* table_option = line.Header        ? "--header"
                             : line.NoHeader    ? "--no-header"
                             : line.IdColumn    ? "--id-column"
                             : line.ItemColumns ? "--item-columns"
                             : line.Missing     ? "--missing"
                             : line.Group       ? "--group"
                                                : nullptr;
  if (table_option != nullptr) {
    if (line.Format && *line.Format == "classic") {
      // The empty value tells UsageErrorText to use the wording about the format instead of the
      // one that names a data file.
      return UsageError{UsageProblem::kNotATable, table_option, ""};
    }
    // The file's name counts only when --format is absent. With neither option given there is
    // nothing to judge by, and no error is made.
    if (!line.Format && line.Data && FormatOfName(*line.Data) == DataFormat::kClassic) {
      return UsageError{UsageProblem::kNotATable, table_option, *line.Data};
    }
  }
  return std::nullopt;
}

// Takes an argument meant as an option (MeantOption) at args[i], and the
// value after it when the option meant takes one and has no "=value".
UsageError TakeMistypedOption(std::span<const std::string_view> args, std::size_t& i,
                              const std::string& meant) {
  const std::string_view arg = args[i];
  const OptionRow* row = FindOption(std::string_view(meant).substr(2));
  if (row != nullptr && row->kind != Kind::kFlag && arg.find('=') == std::string_view::npos &&
      i + 1 < args.size() && !IsOption(args[i + 1]) && !MeantOption(args[i + 1])) {
    // Skips the value, which would otherwise be taken for the language or a stray argument. When
    // the name meant is not a known option, nothing is skipped.
    ++i;
  }
  return UsageError{UsageProblem::kNotAnOption, std::string(arg.substr(0, arg.find('='))), meant};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  std::vector<const OptionRow*> seen;
  bool options_ended = false;
  bool language_decided = false;
  bool options_given = false;
  std::size_t error_at = 0;  // the argument of line.Error
  std::optional<std::size_t> stray;
  // Keeps the first error only. Since arguments are taken in order, that is also the leftmost.
  const auto note = [&](std::optional<UsageError> error, std::size_t at) {
    if (error && !line.Error) {
      line.Error = std::move(error);
      error_at = at;
    }
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Kept because TakeOption and TakeMistypedOption may move i on to a value, while the error
    // belongs to the option itself.
    const std::size_t at = i;
    // Only the first "--" ends the options; after it, arguments are ordinary even if they begin
    // with "--".
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && IsOption(arg)) {
      options_given = true;
      note(TakeOption(args, i, seen, line), at);
    } else if (const std::optional<std::string> meant =
                   options_ended ? std::nullopt : MeantOption(arg)) {
      note(TakeMistypedOption(args, i, *meant), at);
    } else if (!language_decided) {
      language_decided = true;
      // The first ordinary argument decides the language, and anything but the English one means
      // Italian. It is never an error in itself.
      line.Language = IsEnglishArgument(arg) ? Language::kEnglish : Language::kItalian;
    } else if (!stray) {
      stray = at;
    }
  }
  // A stray argument is an error only once it is known that options were
  // given, which may be after it.
  if (options_given && stray && (!line.Error || *stray < error_at)) {
    line.Error = UsageError{UsageProblem::kStrayArgument, std::string(args[*stray])};
  }
  // Left until last, because a command line already in error may lack the very option that would
  // settle a conflict.
  if (!line.Error) line.Error = Conflict(line);
  return line;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  // Skips the program's name. The views point into argv, but the values the parser keeps are
  // copied into strings, so the result does not depend on argv afterwards.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

std::string UsageErrorText(const UsageError& error, Language language) {
  const UsageTexts& texts = CatalogueOf(language).Usage;
  std::string quoted = "'";
  quoted += Shown(error.Option);
  quoted += '\'';
  std::string_view message;
  switch (error.Problem) {
    case UsageProblem::kUnknownOption: message = texts.UnknownOption; break;
    case UsageProblem::kMissingValue: message = texts.MissingValue; break;
    case UsageProblem::kUnexpectedValue: message = texts.UnexpectedValue; break;
    case UsageProblem::kGivenTwice: message = texts.GivenTwice; break;
    case UsageProblem::kBadValue: message = texts.BadValue; break;
    case UsageProblem::kNotAnOption: message = texts.NotAnOption; break;
    case UsageProblem::kStrayArgument: message = texts.StrayArgument; break;
    case UsageProblem::kConflict: message = texts.Conflict; break;
    case UsageProblem::kNeeds: message = texts.Needs; break;
    case UsageProblem::kNotATable:
      // Conflict leaves the value empty when --format named the classic format, and fills it with
      // the file's name when that name decided.
      message = error.Value.empty() ? texts.NotATableFormat : texts.NotATable;
      break;
  }
  // The value is made printable like the option, since it too may come straight from the command
  // line. Messages that need only the option are given both all the same.
  return "prox: " + FillIn(message, {quoted, Shown(error.Value)}) + "\n" + UsageLine(language);
}

std::string HelpText(Language language) {
  const UsageTexts& texts = CatalogueOf(language).Usage;
  std::string text = UsageLine(language);
  text += '\n';
  text += texts.HelpIntro;
  for (const OptionRow& row : kOptions) {
    std::string left = "  --";
    left += row.name;
    if (row.kind != Kind::kFlag) {
      left += ' ';
      left += row.value_name;
    }
    // Pads to 24 columns, so that the descriptions line up, and always leaves at least one blank.
    // "  --category-table FILE" has 23 characters and just fits; a longer entry would push its own
    // description to the right.
    left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
    text += left;
    text += texts.Options.*(row.help);
    text += '\n';
  }
  text += '\n';
  text += texts.HelpEnd;
  return text;
}

// True when at least one of these options was given. Threads, Help and Version are not among them,
// so a command line with only those gives false. The list is kept by hand and does not follow
// kOptions.
bool ChangesTheRun(const CommandLine& options) {
  return options.Subjects || options.Items || options.Data || options.Listing ||
         options.ItemTable || options.PersonTable || options.CategoryTable || options.Summary ||
         options.Method || options.Model || options.Report || options.Format || options.Header ||
         options.NoHeader || options.IdColumn || options.NoId || options.ItemColumns ||
         options.Missing || options.Group || options.DifTable;
}

}  // namespace prox
