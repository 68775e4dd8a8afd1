/*
 * Checks how argument lists become a CommandLine, and how a stored error becomes a message in
 * Italian or English. Most tests hand a list to Parse and read the fields of the result; those on
 * wording pass the stored error on to UsageErrorText. Error is an optional, so a test asserts that
 * it is set before it looks inside. Large sets of inputs stand in tables run by a loop, where Join
 * prints the row that failed. The tests share no state and can run in any order.
 */
#include "driver/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The vector gives a braced list of arguments, even an empty one, a type that converts to the span
// the parser takes. The result holds strings of its own, so it may outlive the list, which is gone
// once the calling statement ends.
CommandLine Parse(const std::vector<std::string_view>& args) { return ParseCommandLine(args); }

// Brackets keep the bounds of the arguments visible in a failure message: {"--summary", ""} prints
// as [--summary][], where a join with blanks would hide the empty argument.
std::string Join(const std::vector<std::string_view>& args) {
  std::string text;
  for (std::string_view a : args) {
    text += '[';
    text += a;
    text += ']';
  }
  return text;
}

// The whole argument has to match, so "/EN" and "E" leave the run Italian, and only the first
// plain argument counts, so "x" before "/E" does too. In the last row --data is given twice, which
// is an error, yet the parser reads on and still finds "/E".
TEST(CommandLineTest, LanguageFromTheFirstPlainArgument) {
  struct Case {
    std::vector<std::string_view> args;
    Language language;
  } cases[] = {
      {{}, Language::kItalian},
      {{"/E"}, Language::kEnglish},
      {{"/e"}, Language::kEnglish},
      {{"/EN"}, Language::kItalian},
      {{"-E"}, Language::kItalian},
      {{"E"}, Language::kItalian},
      {{"x", "/E"}, Language::kItalian},
      {{"--data", "/E"}, Language::kItalian},  // an option's value is not the language argument
      {{"--data", "d.txt", "/E"}, Language::kEnglish},
      {{"--help", "/e"}, Language::kEnglish},
      {{"--", "/E"}, Language::kEnglish},
      {{"--", "--help"}, Language::kItalian},  // after "--" a plain argument, not an option
      {{"--data", "a", "--data", "b", "/E"},
       Language::kEnglish},  // a repeated option's value is no argument
  };
  // The loop compares the language alone and does not look at Error, since a row may hold a usage
  // error and still must decide the language.
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.Language, c.language) << Join(c.args);
  }
}

// Mixes the two ways of giving a value, next argument and "=", with "/E" in the middle, to show
// that neither form disturbs the other or the language argument.
TEST(CommandLineTest, ValuesAsGiven) {
  const CommandLine line = Parse({"--subjects", "+7", "--items=$A", "--data", "c:\\dati x.txt",
                                  "/E", "--listing=out.lis", "--item-table", "i.csv",
                                  "--person-table=p.csv", "--summary", "s.json"});
  // The fields are worth reading only after a parse without error, so a failure here ends the
  // test.
  ASSERT_FALSE(line.Error);
  EXPECT_EQ(line.Language, Language::kEnglish);
  // An empty optional is unequal to every string, so each of these comparisons also proves that
  // the option was set. The plus sign stays: the text is not turned into a number here.
  EXPECT_EQ(line.Subjects, "+7");
  EXPECT_EQ(line.Items, "$A");
  // A blank or a backslash inside one argument is part of the value; nothing is split or
  // unescaped.
  EXPECT_EQ(line.Data, "c:\\dati x.txt");
  EXPECT_EQ(line.Listing, "out.lis");
  EXPECT_EQ(line.ItemTable, "i.csv");
  EXPECT_EQ(line.PersonTable, "p.csv");
  EXPECT_EQ(line.Summary, "s.json");
  EXPECT_FALSE(line.Help);
  EXPECT_FALSE(line.Version);
}

TEST(CommandLineTest, ReportIsAFile) {
  EXPECT_EQ(Parse({"--report", "r.html"}).Report, "r.html");
  EXPECT_EQ(Parse({"--report=r.html"}).Report, "r.html");
  // Nothing after "=" counts as a missing value, not as a file with an empty name.
  const CommandLine empty = Parse({"--report="});
  ASSERT_TRUE(empty.Error);
  EXPECT_EQ(empty.Error->Problem, UsageProblem::kMissingValue);
  EXPECT_NE(HelpText(Language::kEnglish).find("--report FILE"), std::string::npos);
}

TEST(CommandLineTest, AnswersMayBeNotNumbers) {
  // They go through the dialogue's own checks later.
  const CommandLine line = Parse({"--subjects=abc", "--items= 7", "--data=-"});
  ASSERT_FALSE(line.Error);
  EXPECT_EQ(line.Subjects, "abc");
  // The leading blank is kept, so the later check sees the same text a user would have typed.
  EXPECT_EQ(line.Items, " 7");
  EXPECT_EQ(line.Data, "-");
}

// Each row gives a line and the error that must be reported. The next argument is not taken as a
// value if it begins with "--" or looks like a mistyped option, so "--data --items 3" lacks the
// value of --data. A single hyphen is no such sign: "--threads -1" takes "-1" and then refuses it
// as a bad value. Of several errors the first in the line wins: "a --frob b" reports --frob, while
// "a b --frob" reports "b", although the option that makes "b" an error comes later.
TEST(CommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string_view> args;
    UsageProblem problem;
    // Expected without any "=value": "--listing=" is reported as "--listing". For two options that
    // exclude each other this is a fixed one of the pair, whichever came first: --method is named
    // both before and after --model.
    std::string option;
  } cases[] = {
      {{"--frobnicate"}, UsageProblem::kUnknownOption, "--frobnicate"},
      {{"--Data", "x"}, UsageProblem::kUnknownOption, "--Data"},
      {{"--data"}, UsageProblem::kMissingValue, "--data"},
      {{"--data", "--items", "3"}, UsageProblem::kMissingValue, "--data"},
      {{"--listing="}, UsageProblem::kMissingValue, "--listing"},
      {{"--summary", ""}, UsageProblem::kMissingValue, "--summary"},
      {{"--help=yes"}, UsageProblem::kUnexpectedValue, "--help"},
      {{"--data", "a", "--data=b"}, UsageProblem::kGivenTwice, "--data"},
      {{"--version", "--version"}, UsageProblem::kGivenTwice, "--version"},
      {{"--unknown", "--data"}, UsageProblem::kUnknownOption, "--unknown"},  // the first one
      {{"--method", "x"}, UsageProblem::kBadValue, "--method"},
      {{"--method=CML"}, UsageProblem::kBadValue, "--method"},
      {{"--method="}, UsageProblem::kMissingValue, "--method"},
      {{"--method"}, UsageProblem::kMissingValue, "--method"},
      {{"--method", "cml", "--method", "cml"}, UsageProblem::kGivenTwice, "--method"},
      {{"--threads", "0"}, UsageProblem::kBadValue, "--threads"},
      {{"--threads=65"}, UsageProblem::kBadValue, "--threads"},
      {{"--threads", "100"}, UsageProblem::kBadValue, "--threads"},
      {{"--threads", "-1"}, UsageProblem::kBadValue, "--threads"},
      {{"--threads=+8"}, UsageProblem::kBadValue, "--threads"},
      {{"--threads", "2x"}, UsageProblem::kBadValue, "--threads"},
      {{"--threads="}, UsageProblem::kMissingValue, "--threads"},
      {{"--threads"}, UsageProblem::kMissingValue, "--threads"},
      {{"--threads", "2", "--threads", "2"}, UsageProblem::kGivenTwice, "--threads"},
      {{"--model", "x"}, UsageProblem::kBadValue, "--model"},
      {{"--model=PCM"}, UsageProblem::kBadValue, "--model"},
      {{"--model", "partial"}, UsageProblem::kBadValue, "--model"},
      {{"--model="}, UsageProblem::kMissingValue, "--model"},
      {{"--model"}, UsageProblem::kMissingValue, "--model"},
      {{"--model", "rsm", "--model", "rsm"}, UsageProblem::kGivenTwice, "--model"},
      {{"--category-table="}, UsageProblem::kMissingValue, "--category-table"},
      {{"--category-table", "c.csv", "--category-table=d.csv"},
       UsageProblem::kGivenTwice,
       "--category-table"},
      // The models of categories are fitted by CML alone; the category
      // table is theirs.
      {{"--model", "pcm", "--method", "prox"}, UsageProblem::kConflict, "--method"},
      {{"--method=prox", "--model=rsm"}, UsageProblem::kConflict, "--method"},
      {{"--category-table", "c.csv", "--model", "rasch"},
       UsageProblem::kConflict,
       "--category-table"},
      // An empty value, for every option that takes one.
      {{"--data="}, UsageProblem::kMissingValue, "--data"},
      {{"--data", ""}, UsageProblem::kMissingValue, "--data"},
      {{"--subjects="}, UsageProblem::kMissingValue, "--subjects"},
      {{"--items", ""}, UsageProblem::kMissingValue, "--items"},
      {{"--report="}, UsageProblem::kMissingValue, "--report"},
      // A dash other than the hyphen, then a letter: an option mistyped.
      {{"\u2014subjects", "30"}, UsageProblem::kNotAnOption, "\u2014subjects"},
      {{"\u2010\u2010data=x"}, UsageProblem::kNotAnOption, "\u2010\u2010data"},
      {{"\u2011items"}, UsageProblem::kNotAnOption, "\u2011items"},
      {{"\u2012-data"}, UsageProblem::kNotAnOption, "\u2012-data"},
      {{"\u2013help"}, UsageProblem::kNotAnOption, "\u2013help"},
      {{"\u2015x"}, UsageProblem::kNotAnOption, "\u2015x"},
      {{"\u2212\u2212listing", "l"}, UsageProblem::kNotAnOption, "\u2212\u2212listing"},
      {{"/E", "\u2014data", "d"}, UsageProblem::kNotAnOption, "\u2014data"},
      {{"--data", "\u2014items"}, UsageProblem::kMissingValue, "--data"},
      // With options, a plain argument besides the language argument.
      {{"/E", "x", "--data", "d"}, UsageProblem::kStrayArgument, "x"},
      {{"--data", "d", "/E", "x"}, UsageProblem::kStrayArgument, "x"},
      {{"--help", "/E", "/E"}, UsageProblem::kStrayArgument, "/E"},
      {{"--threads", "2", "--", "/E", "--data"}, UsageProblem::kStrayArgument, "--data"},
      {{"a", "b", "--frob"}, UsageProblem::kStrayArgument, "b"},  // the first one
      {{"a", "--frob", "b"}, UsageProblem::kUnknownOption, "--frob"},
      {{"--format", "xlsx"}, UsageProblem::kBadValue, "--format"},
      {{"--format=CSV"}, UsageProblem::kBadValue, "--format"},
      {{"--format"}, UsageProblem::kMissingValue, "--format"},
      {{"--id-column="}, UsageProblem::kMissingValue, "--id-column"},
      {{"--item-columns", ""}, UsageProblem::kMissingValue, "--item-columns"},
      {{"--missing="}, UsageProblem::kMissingValue, "--missing"},
      {{"--header=1"}, UsageProblem::kUnexpectedValue, "--header"},
      {{"--no-id", "--no-id"}, UsageProblem::kGivenTwice, "--no-id"},
      {{"--header", "--no-header"}, UsageProblem::kConflict, "--no-header"},
      {{"--no-id", "--id-column", "2"}, UsageProblem::kConflict, "--no-id"},
      // The options of tables with data read in the classic format.
      {{"--data", "answers.txt", "--missing", "9"}, UsageProblem::kNotATable, "--missing"},
      {{"--header", "--data=a.dat"}, UsageProblem::kNotATable, "--header"},
      {{"--format", "classic", "--data", "a.csv", "--item-columns", "2-5"},
       UsageProblem::kNotATable,
       "--item-columns"},
      // The groups: --group is an option of tables; the DIF table needs it.
      {{"--data", "a.dat", "--group", "sex"}, UsageProblem::kNotATable, "--group"},
      {{"--format=classic", "--group=2"}, UsageProblem::kNotATable, "--group"},
      {{"--data", "a.csv", "--dif-table", "d.csv"}, UsageProblem::kNeeds, "--dif-table"},
      {{"--group="}, UsageProblem::kMissingValue, "--group"},
      {{"--group", "a", "--group", "b"}, UsageProblem::kGivenTwice, "--group"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    // Has to be an ASSERT: the next lines read through the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(line.Error) << Join(c.args);
    EXPECT_EQ(line.Error->Problem, c.problem) << Join(c.args);
    EXPECT_EQ(line.Error->Option, c.option) << Join(c.args);
  }
}

// Arguments that look like a mistyped option but are not, and plain
// arguments that the classic command line ignores.
TEST(CommandLineTest, NoUsageErrorWhere) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"/E", "x", "y"},                  // no option: the arguments after the language ignored
      {"\u20141"},                       // a dash, then no letter
      {"\u2014"},                        // a dash alone
      {"\u2016data"},                    // not a dash (double vertical line)
      {"-data"},                         // the hyphen-minus: a plain argument
      {"--data", "d", "--", "\u2014E"},  // after "--" a plain argument
      {"--data", "d", "/E"},
      // The options of tables with a table, or with no data file named yet.
      {"--data", "a.CSV", "--missing", "9", "--header"},
      {"--format", "tsv", "--data", "a.txt", "--id-column", "who"},
      {"--missing", "9"},
      {"--data", "a.dat", "--no-id"},
      {"--data", "a.csv", "--group", "sex", "--dif-table", "d.csv"},
  };
  for (const std::vector<std::string_view>& args : cases) {
    const CommandLine line = Parse(args);
    // The streamed text is evaluated only when the expectation fails, which is when Error holds a
    // value; on success the empty optional is not dereferenced.
    EXPECT_FALSE(line.Error) << Join(args) << ": "
                             << UsageErrorText(*line.Error, Language::kEnglish);
  }
}

// The argument after a mistyped option is treated as its value. Were "30" counted as the first
// plain argument, it would decide for Italian and "/E" would come too late.
TEST(CommandLineTest, AMistypedOptionSuggestsTheOneMeant) {
  const CommandLine line = Parse({"\u2014subjects", "30", "/E"});
  ASSERT_TRUE(line.Error);
  EXPECT_EQ(line.Error->Value, "--subjects");
  EXPECT_EQ(line.Language, Language::kEnglish);  // the value "30" is no language argument
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "begins with this text" and a mismatch gives npos. The expected text runs on to "usage: ",
  // which fixes the whole message line but leaves the list of options after it free to grow.
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kEnglish)
                .rfind("prox: '\u2014subjects' is not an option: options begin with two hyphens "
                       "(\"--\"), as in '--subjects'\nusage: ",
                       0),
            0u);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kItalian)
                .rfind("prox: '\u2014subjects' non \u00e8 un'opzione: le opzioni cominciano con "
                       "due trattini (\"--\"), come '--subjects'\nuso: ",
                       0),
            0u);
}

TEST(CommandLineTest, AStrayArgumentIsNamed) {
  // "/E" comes first and is taken as the language argument, so the file name is the second plain
  // argument, and with an option present that is an error.
  const CommandLine line = Parse({"/E", "dati.txt", "--subjects", "30"});
  ASSERT_TRUE(line.Error);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kEnglish)
                .rfind("prox: argument 'dati.txt' is neither an option nor the language "
                       "argument\nusage: ",
                       0),
            0u);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kItalian)
                .rfind("prox: l'argomento 'dati.txt' non \u00e8 n\u00e9 un'opzione n\u00e9 "
                       "l'argomento della lingua\nuso: ",
                       0),
            0u);
}

TEST(CommandLineTest, ErrorTextNamesTheOptionThenTheUsageLine) {
  // Built by hand, without the parser; Value falls back to its empty default, which this kind of
  // problem does not need.
  const UsageError error{UsageProblem::kUnknownOption, "--frob"};
  // 31 characters are the 29 of the message, its newline and the first letter of "usage", so the
  // check also shows that the usage line follows at once.
  EXPECT_EQ(UsageErrorText(error, Language::kEnglish).substr(0, 31),
            "prox: unknown option '--frob'\nu");
  // 35 characters are the 34 of the message and its newline; nothing of the second line is
  // compared here.
  EXPECT_EQ(UsageErrorText(error, Language::kItalian).substr(0, 35),
            "prox: opzione sconosciuta '--frob'\n");
  for (const Language language : {Language::kItalian, Language::kEnglish}) {
    const std::string text = UsageErrorText(error, language);
    // Checked first because the next search expects the last character of the text to be the
    // closing newline.
    ASSERT_EQ(text.back(), '\n');
    // Two lines: the message and the usage line, which names every option.
    const std::size_t first_end = text.find('\n');
    // The second newline has to be the last character, which leaves room for exactly two lines.
    EXPECT_EQ(text.find('\n', first_end + 1), text.size() - 1) << text;
    for (const char* option : {"--subjects N", "--items L", "--data FILE", "--listing FILE",
                               "--item-table FILE", "--person-table FILE", "--summary FILE",
                               "--method prox|cml", "--threads N", "--help", "--version"}) {
      // The search starts at the end of the message line, so an option quoted in the message
      // cannot pass for one listed in the usage line.
      EXPECT_NE(text.find(option, first_end), std::string::npos) << option;
    }
  }
}

TEST(CommandLineTest, TheOptionsOfTables) {
  // No data file is named, so there is nothing yet to contradict these options; the column list
  // and the missing codes come back as one text each, commas and ranges included.
  const CommandLine line = Parse({"--format", "tsv", "--header", "--id-column=who",
                                  "--item-columns", "Q1-Q30,33", "--missing", "9,-99"});
  ASSERT_FALSE(line.Error);
  EXPECT_EQ(line.Format, "tsv");
  EXPECT_TRUE(line.Header);
  // Two separate flags keep a third state apart: with neither given, both are false and the user
  // has said nothing about a header.
  EXPECT_FALSE(line.NoHeader);
  EXPECT_EQ(line.IdColumn, "who");
  EXPECT_FALSE(line.NoId);
  EXPECT_EQ(line.ItemColumns, "Q1-Q30,33");
  EXPECT_EQ(line.Missing, "9,-99");
  EXPECT_TRUE(ChangesTheRun(line));
  // "classic" is a valid format by itself; it becomes an error only together with an option of
  // tables.
  for (std::string_view format : {"classic", "csv", "tsv", "spss", "stata", "sas"}) {
    const std::vector<std::string_view> args = {"--format", format};
    EXPECT_EQ(Parse(args).Format, std::string(format));
  }
  // Only opposites exclude each other, --header with --no-header and --no-id with --id-column;
  // these two flags go together.
  const CommandLine flags = Parse({"--no-header", "--no-id"});
  EXPECT_TRUE(flags.NoHeader);
  EXPECT_TRUE(flags.NoId);
  EXPECT_TRUE(ChangesTheRun(flags));
}

TEST(CommandLineTest, AConflictNamesBothOptions) {
  // The reverse order of the row in UsageErrors, with the same outcome: --no-header is the option
  // reported and --header the one it clashes with.
  const CommandLine line = Parse({"--no-header", "--header"});
  ASSERT_TRUE(line.Error);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kEnglish)
                .rfind("prox: option '--no-header' does not go with --header\nusage: ", 0),
            0u);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kItalian)
                .rfind("prox: l'opzione '--no-header' non va con --header\nuso: ", 0),
            0u);
}

TEST(CommandLineTest, AnOptionOfTablesWithAClassicFileSaysWhatToGive) {
  // The ending .txt means the classic format here, so the message names the file and tells how to
  // have it read as a table.
  const CommandLine named = Parse({"--data", "answers.txt", "--missing", "9"});
  ASSERT_TRUE(named.Error);
  EXPECT_EQ(UsageErrorText(*named.Error, Language::kEnglish)
                .rfind("prox: option '--missing' is for tables, and answers.txt is read in the "
                       "classic format: give --format csv (or tsv), or name the file .csv or "
                       ".tsv\nusage: ",
                       0),
            0u);
  // Here --format itself asks for the classic format and no file is named, so the message blames
  // the format and not a file name.
  const CommandLine forced = Parse({"--format", "classic", "--header"});
  ASSERT_TRUE(forced.Error);
  // The two bytes C3 A8 are the UTF-8 form of the accented e. The blank after them matters: a \x
  // escape takes in every hex digit that follows.
  EXPECT_EQ(UsageErrorText(*forced.Error, Language::kItalian)
                .rfind("prox: l'opzione '--header' \xC3\xA8 per le tabelle, non per --format "
                       "classic\nuso: ",
                       0),
            0u);
}

TEST(CommandLineTest, TheGroupAndTheDifTableAreTaken) {
  // The column is kept as the text "3", even though it looks like a number.
  const CommandLine line = Parse({"--data=a.csv", "--group", "3", "--dif-table", "d.csv"});
  ASSERT_FALSE(line.Error);
  EXPECT_EQ(line.Group, "3");
  EXPECT_EQ(line.DifTable, "d.csv");
  EXPECT_TRUE(ChangesTheRun(line));
}

TEST(CommandLineTest, TheDifTableWithoutGroupSaysWhatItNeedsInBothLanguages) {
  // The .csv name rules out the error about classic files, so the absent --group is what gets
  // reported.
  const CommandLine line = Parse({"--data", "a.csv", "--dif-table", "d.csv"});
  ASSERT_TRUE(line.Error);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kEnglish)
                .rfind("prox: option '--dif-table' needs --group\nusage: ", 0),
            0u);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kItalian)
                .rfind("prox: l'opzione '--dif-table' richiede --group\nuso: ", 0),
            0u);
}

TEST(CommandLineTest, MethodTakesProxOrCml) {
  for (std::string_view method : {"prox", "cml"}) {
    const std::vector<std::string_view> args = {"--method", method};
    const CommandLine line = Parse(args);
    EXPECT_FALSE(line.Error) << method;
    EXPECT_EQ(line.Method, std::string(method)) << method;
  }
  // An optional tests true when it holds a value. The parser leaves the default unsaid, so a
  // caller can tell "not given" from "--method prox".
  EXPECT_FALSE(Parse({}).Method);
}

TEST(CommandLineTest, ModelTakesRaschRsmOrPcm) {
  for (std::string_view model : {"rasch", "rsm", "pcm"}) {
    const std::vector<std::string_view> args = {"--model", model};
    const CommandLine line = Parse(args);
    EXPECT_FALSE(line.Error) << model;
    EXPECT_EQ(line.Model, std::string(model)) << model;
    EXPECT_TRUE(ChangesTheRun(line)) << model;
  }
  // Unset is a meaning of its own for the model: the answers then decide.
  EXPECT_FALSE(Parse({}).Model);
  // CML goes with every model; PROX and the category table with some.
  struct Case {
    std::vector<std::string_view> args;
    bool error;
  } cases[] = {
      {{"--model", "pcm", "--method", "cml"}, false},
      {{"--model", "rsm", "--method", "cml"}, false},
      {{"--model", "rasch", "--method", "prox"}, false},
      {{"--method", "prox"}, false},  // the answers decide: a data error if categories
      {{"--category-table", "c.csv"}, false},
      {{"--category-table", "c.csv", "--model", "pcm"}, false},
      {{"--category-table", "c.csv", "--model", "rsm", "--method", "cml"}, false},
      {{"--model", "pcm", "--method", "prox"}, true},
      {{"--category-table", "c.csv", "--model", "rasch"}, true},
  };
  // Only the presence of an error is compared; which one it is stands in UsageErrors. "--method
  // prox" passes alone because without --model nothing in the line contradicts it.
  for (const Case& c : cases) EXPECT_EQ(Parse(c.args).Error.has_value(), c.error) << Join(c.args);
}

TEST(CommandLineTest, TheCategoryTableIsAFile) {
  // Accepted without --model, as only an explicit rasch rules the category table out.
  const CommandLine line = Parse({"--category-table", "cat.csv"});
  ASSERT_FALSE(line.Error);
  EXPECT_EQ(line.CategoryTable, "cat.csv");
  EXPECT_TRUE(ChangesTheRun(line));
  EXPECT_FALSE(Parse({}).CategoryTable);
}

// No row holds "/E", so the parsed language is Italian throughout; the English texts show that
// UsageErrorText follows the language passed to it, not the one of the line.
TEST(CommandLineTest, AModelConflictSaysWhichInBothLanguages) {
  struct Case {
    std::vector<std::string_view> args;
    Language language;
    const char* text;
  } cases[] = {
      {{"--model", "pcm", "--method", "prox"},
       Language::kEnglish,
       "prox: option '--method' does not go with --model pcm\nusage: "},
      {{"--model", "rsm", "--method", "prox"},
       Language::kItalian,
       "prox: l'opzione '--method' non va con --model rsm\nuso: "},
      {{"--model", "rasch", "--category-table", "c.csv"},
       Language::kEnglish,
       "prox: option '--category-table' does not go with --model rasch\nusage: "},
      {{"--model", "rasch", "--category-table", "c.csv"},
       Language::kItalian,
       "prox: l'opzione '--category-table' non va con --model rasch\nuso: "},
      {{"--model", "2pl"},
       Language::kEnglish,
       "prox: option '--model' does not take the value '2pl'\nusage: "},
      {{"--model", "2pl"},
       Language::kItalian,
       "prox: l'opzione '--model' non accetta il valore '2pl'\nuso: "},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    ASSERT_TRUE(line.Error) << Join(c.args);
    // The whole text is streamed on failure because rfind reports only a position, which would not
    // show how the wording differs.
    EXPECT_EQ(UsageErrorText(*line.Error, c.language).rfind(c.text, 0), 0u)
        << Join(c.args) << "\n"
        << UsageErrorText(*line.Error, c.language);
  }
}

// Both ends of the range are tried; 0 and 65, just outside it, are refused in UsageErrors. "09" is
// read as decimal nine, and its leading zero survives in the stored text.
TEST(CommandLineTest, ThreadsTakesOneToSixtyFour) {
  for (std::string_view threads : {"1", "2", "3", "8", "09", "64"}) {
    const std::vector<std::string_view> args = {"--threads", threads};
    const CommandLine line = Parse(args);
    EXPECT_FALSE(line.Error) << threads;
    EXPECT_EQ(line.Threads, std::string(threads)) << threads;
  }
  EXPECT_FALSE(Parse({}).Threads);
}

TEST(CommandLineTest, BadValueNamesTheValueAndTheOption) {
  const CommandLine line = Parse({"--method", "x"});
  ASSERT_TRUE(line.Error);
  // Option and Value are kept apart, so the message can quote each in its own place.
  EXPECT_EQ(line.Error->Value, "x");
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kEnglish)
                .rfind("prox: option '--method' does not take the value 'x'\nusage: ", 0),
            0u);
  EXPECT_EQ(UsageErrorText(*line.Error, Language::kItalian)
                .rfind("prox: l'opzione '--method' non accetta il valore 'x'\nuso: ", 0),
            0u);
}

TEST(CommandLineTest, ErrorTextShowsControlBytesOfTheOption) {
  // The option holds a real newline and an escape byte; the \x1b escape ends at "[", which is no
  // hex digit.
  const UsageError error{UsageProblem::kUnknownOption, "--a\nb\x1b[41m"};
  const std::string text = UsageErrorText(error, Language::kEnglish);
  // Control bytes are written out as a backslash, "x" and two capital hex digits, so the newline
  // becomes \x0A and the "b" after it stays plain text. A raw newline would end the first line at
  // "--a", and this comparison would fail.
  EXPECT_EQ(text.substr(0, text.find('\n')), "prox: unknown option '--a\\x0Ab\\x1B[41m'");
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(CommandLineTest, HelpInTheRunsLanguage) {
  EXPECT_EQ(HelpText(Language::kEnglish).rfind("usage: prox", 0), 0u);
  EXPECT_EQ(HelpText(Language::kItalian).rfind("uso: prox", 0), 0u);
  EXPECT_NE(HelpText(Language::kEnglish).find("--person-table FILE"), std::string::npos);
  EXPECT_NE(HelpText(Language::kItalian).find("tabella dei soggetti"), std::string::npos);
  for (Language language : {Language::kEnglish, Language::kItalian}) {
    const std::string help = HelpText(language);
    // The bracketed form belongs to the usage line at the top of the help.
    EXPECT_NE(help.find("[--model rasch|rsm|pcm]"), std::string::npos);
    // Two blanks in front and one behind match the option's own entry in the list; the bracketed
    // form has "[" before the hyphens and cannot satisfy this search.
    EXPECT_NE(help.find("  --model rasch|rsm|pcm "), std::string::npos);
    EXPECT_NE(help.find("  --category-table FILE "), std::string::npos);
  }
  // Looks for the explanation of the value pcm in each language, without its closing parenthesis,
  // so the rest of the sentence may change.
  EXPECT_NE(HelpText(Language::kEnglish).find("pcm (partial credit"), std::string::npos);
  EXPECT_NE(HelpText(Language::kItalian).find("pcm (credito parziale"), std::string::npos);
}

}  // namespace
}  // namespace prox
