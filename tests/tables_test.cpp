// Tables read as a user reads them: a CSV or TSV file and the same answers
// in the classic format give the same listing and the same results files,
// byte for byte; every fault of the data stops the run with error 65, a
// line that says what to change, and no file created.
#include <filesystem>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

// One set of answers written in several formats.
struct Data {
  // The three lists run in parallel: index s is the same subject in each.
  std::vector<std::string> Ids;            // as a table holds them
  std::vector<std::string> Rows;           // response strings
  std::vector<std::int64_t> ListingCodes;  // each subject's code in the classic format
};

// Subjects of several abilities, some with every item wrong or right;
// identifiers that are codes (numbers, some with leading zeros) or not
// ("P001"), in which case the code is the row number.
Data MakeData(std::size_t subjects, std::size_t items, bool numbered, unsigned seed) {
  // The standard fixes this generator's sequence, so a seed gives the same data on every platform.
  // The plain remainders below keep it so; the library's distributions may differ between
  // implementations.
  std::mt19937 random(seed);
  Data data;
  for (std::size_t s = 0; s < subjects; ++s) {
    std::string row;
    // Ability runs from 0 to 13 and is compared with a draw from 0 to 12. Ability 0 gets every
    // item wrong, 13 every item right, and 5 is right on 5 draws in 13.
    const unsigned ability = random() % 14;
    for (std::size_t j = 0; j < items; ++j) row += random() % 13 < ability ? '1' : '0';
    data.Rows.push_back(row);
    std::string id = std::to_string(1 + s);
    while (id.size() < 3) id.insert(id.begin(), '0');
    if (numbered) {
      // Codes 100, 107, 114 and so on never equal the row number, so a listing that numbered the
      // rows instead of using the identifiers would not match.
      data.Ids.push_back(std::to_string(7 * s + 100));
      data.ListingCodes.push_back(static_cast<std::int64_t>(7 * s + 100));
    } else if (s % 5 == 3) {
      // Subject s = 3 becomes "004" and has code 4, which is its row number as well, so the codes
      // stay in sequence among the "P" identifiers.
      data.Ids.push_back(id);  // "004": a code after all
      data.ListingCodes.push_back(static_cast<std::int64_t>(s + 1));
    } else {
      data.Ids.push_back("P" + id);
      data.ListingCodes.push_back(static_cast<std::int64_t>(s + 1));
    }
  }
  return data;
}

std::string Classic(const Data& data) {
  std::string out;
  for (std::size_t s = 0; s < data.Rows.size(); ++s) {
    out += std::to_string(data.ListingCodes[s]);
    // One space goes before each answer and none after the last: code 107 with answers 101 gives
    // "107 1 0 1".
    for (char c : data.Rows[s]) out += std::string(" ") + c;
    out += "\n";
  }
  return out;
}

// With a header, CR LF line ends, the identifiers quoted when asked, and an
// extra column that is not an item when asked.
std::string Table(const Data& data, char delimiter, bool quoted, bool extra) {
  // A string rather than a char, because adding two chars would add their numeric values instead
  // of joining them.
  const std::string d(1, delimiter);
  std::string out = quoted ? "\"id\"" : "id";
  // The names the classic format gives its items, so that the outputs with
  // names agree.
  for (std::size_t j = 1; j <= data.Rows[0].size(); ++j) out += d + "I" + std::to_string(j);
  if (extra) out += d + "group";
  out += "\r\n";
  for (std::size_t s = 0; s < data.Rows.size(); ++s) {
    out += quoted ? "\"" + data.Ids[s] + "\"" : data.Ids[s];
    for (char c : data.Rows[s]) out += d + c;
    // Odd rows carry a quoted field holding a comma and doubled quotes, which a CSV reader takes
    // as south, "east". A reader that split at each comma would count a field too many in those
    // rows.
    if (extra) out += d + (s % 2 == 0 ? "north" : "\"south, \"\"east\"\"\"");
    out += "\r\n";
  }
  return out;
}

// The order is relied on: RunWithResults reads the files in this order after the listing, so name
// k - 1 belongs to Files[k], and Files[3] is the summary.
const std::vector<std::string> kResultsFiles = {"items.csv", "persons.csv", "summary.json"};

// The listing and the results files of a run.
struct Outputs {
  ProgramResult Result;
  // The listing comes first, then the results files in the order of kResultsFiles.
  std::vector<std::string> Files;
};

// The arguments are taken by value, so the options added here do not reach the caller's list. The
// file names are fixed, so two runs to be compared need a directory each.
Outputs RunWithResults(const ScratchDir& dir, std::vector<std::string> args,
                       const std::string& input = "") {
  args.insert(args.end(), {"--item-table", "items.csv", "--person-table", "persons.csv",
                           "--summary", "summary.json"});
  Outputs outputs;
  outputs.Result = RunProgram(dir, args, input);
  outputs.Files.push_back(dir.Read("DATA.LIS"));
  for (const std::string& name : kResultsFiles) outputs.Files.push_back(dir.Read(name));
  return outputs;
}

// The person table without its id column (the second), and the ids.
std::pair<std::string, std::vector<std::string>> WithoutIds(const std::string& persons) {
  std::string rest;
  std::vector<std::string> ids;
  std::size_t at = 0;
  // Cuts at plain commas, so the first two fields must hold no quoted comma, and a line needs at
  // least two commas or substr throws. The line a,b,c gives the id b and the rest a,c; an empty
  // id, as in a,,c, is kept as an empty string. The header is treated like the other lines, so its
  // "id" heads the list.
  while (at < persons.size()) {
    const std::size_t end = persons.find('\n', at);
    const std::string line = persons.substr(at, end - at);
    const std::size_t first = line.find(','), second = line.find(',', first + 1);
    ids.push_back(line.substr(first + 1, second - first - 1));
    rest += line.substr(0, first) + line.substr(second) + "\n";
    // A last line without a line end is still taken; a final line end does not add an empty line.
    at = end == std::string::npos ? persons.size() : end + 1;
  }
  return {rest, ids};
}

// The same listing and results files, but the person table's id column:
// the table's identifiers, or the classic format's empty ones.
void ExpectSame(const Outputs& table, const Outputs& classic, const std::string& what,
                const std::vector<std::string>& ids) {
  EXPECT_EQ(table.Result.exit_code, 0) << what << "\n" << table.Result.out;
  EXPECT_EQ(classic.Result.exit_code, 0) << what << "\n" << classic.Result.out;
  // Fatal, unlike the checks around it, because the loop below indexes both lists by the size of
  // the first.
  ASSERT_EQ(table.Files.size(), classic.Files.size());
  // Two empty listings would compare equal, so one of them must be shown to hold something.
  EXPECT_FALSE(classic.Files[0].empty()) << what;
  for (std::size_t k = 0; k < table.Files.size(); ++k) {
    // Files[0] is the listing and has no name in kResultsFiles, hence the test of k and the shift
    // by one.
    if (k > 0 && kResultsFiles[k - 1] == "persons.csv") {
      const auto [table_rest, table_ids] = WithoutIds(table.Files[k]);
      const auto [classic_rest, classic_ids] = WithoutIds(classic.Files[k]);
      EXPECT_EQ(table_rest, classic_rest) << what << ": the person table";
      // The heading comes first because WithoutIds returns the header's field along with the
      // subjects'.
      std::vector<std::string> expected = {"id"};
      expected.insert(expected.end(), ids.begin(), ids.end());
      EXPECT_EQ(table_ids, expected) << what;
      // One entry for each expected line, blank except for the heading, so the classic run must
      // also have the same number of lines.
      std::vector<std::string> none(expected.size(), "");
      none[0] = "id";
      EXPECT_EQ(classic_ids, none) << what;
    } else {
      EXPECT_EQ(table.Files[k], classic.Files[k]) << what << ": file " << k;
    }
  }
}

TEST(TablesTest, ATableAndTheClassicFormatGiveTheSameListingAndResults) {
  struct Case {
    const char* Name;
    std::size_t Subjects, Items;
    bool Numbered, Quoted, Extra;
    char Delimiter;
    std::vector<std::string> More;  // more options for both runs
  };
  const Case cases[] = {
      {"numbered identifiers", 60, 8, true, false, false, ',', {}},
      {"P001 identifiers, quoted, an extra column",
       150,
       12,
       false,
       true,
       true,
       ',',
       {"--method", "cml"}},
      {"tabs", 40, 5, false, false, false, '\t', {}},
  };
  for (const Case& c : cases) {
    // Both files are written from the same answers, so a difference in the outputs can come only
    // from the format and the options that go with it.
    const Data data = MakeData(c.Subjects, c.Items, c.Numbered, 20261226);
    // Both runs read data.txt and write the same output names, so they would overwrite each other
    // in one directory.
    ScratchDir classic_dir, table_dir;
    classic_dir.Write("data.txt", Classic(data));
    table_dir.Write("data.txt", Table(data, c.Delimiter, c.Quoted, c.Extra));
    // The classic run is told the numbers of subjects and items; the table run is not, and has to
    // find them in the file.
    std::vector<std::string> classic_args = {
        "/E",     "--subjects", std::to_string(c.Subjects), "--items", std::to_string(c.Items),
        "--data", "data.txt"};
    // The table is also called data.txt, a name that does not show its format, so the format is
    // given as an option.
    std::vector<std::string> table_args = {"/E", "--data", "data.txt", "--format",
                                           c.Delimiter == '\t' ? "tsv" : "csv"};
    // The added "group" column holds words, not answers, so the items are named as a range, I1-I12
    // for 12 items, which leaves it out.
    if (c.Extra)
      table_args.insert(table_args.end(), {"--item-columns", "I1-I" + std::to_string(c.Items)});
    classic_args.insert(classic_args.end(), c.More.begin(), c.More.end());
    table_args.insert(table_args.end(), c.More.begin(), c.More.end());
    ExpectSame(RunWithResults(table_dir, table_args), RunWithResults(classic_dir, classic_args),
               c.Name, data.Ids);
  }
}

// The classic run without options, the dialogue answered on standard
// input, writes the listing that the table gives.
TEST(TablesTest, TheListingIsTheClassicRunsWithoutOptions) {
  const Data data = MakeData(45, 7, false, 7);
  ScratchDir classic_dir, table_dir;
  classic_dir.Write("data.txt", Classic(data));
  table_dir.Write("data.csv", Table(data, ',', false, false));
  // The empty argument list makes the program ask; the answers are the number of subjects, the
  // number of items and the file name, and the first two must match the size of the data made
  // above.
  const ProgramResult classic = RunProgram(classic_dir, {}, Answers("45", "7", "data.txt"));
  // Standard input is empty here, so the run has to finish without an answer from the dialogue.
  const ProgramResult table = RunProgram(table_dir, {"--data", "data.csv"}, "");
  EXPECT_EQ(classic.exit_code, 0) << classic.out;
  EXPECT_EQ(table.exit_code, 0) << table.out;
  // Keeps the comparison below from passing on two empty listings.
  EXPECT_FALSE(classic_dir.Read("DATA.LIS").empty());
  EXPECT_EQ(table_dir.Read("DATA.LIS"), classic_dir.Read("DATA.LIS"));
  // With a table the counts are not asked.
  EXPECT_EQ(table.out.find("Numero di soggetti"), std::string::npos) << table.out;
  // Without /E the console is in Italian, so the text looked for is too.
  EXPECT_NE(table.out.find("Nome del file dati: data.csv"), std::string::npos) << table.out;
}

// Records of answers alone are the records of the classic format whose
// codes are their line numbers.
TEST(TablesTest, AnswersAloneAreCodedByTheirLines) {
  const Data data = MakeData(30, 6, false, 11);
  std::string coded, alone;
  for (std::size_t s = 0; s < data.Rows.size(); ++s) {
    coded += std::to_string(s + 1);
    for (char c : data.Rows[s]) {
      coded += std::string(" ") + c;
      // A space goes between answers but not at the start of a line: the text is empty before the
      // first line and ends in a line end before the later ones. Answers 101 give "1 0 1".
      alone += std::string(alone.empty() || alone.back() == '\n' ? "" : " ") + c;
    }
    coded += "\n";
    alone += "\n";
  }
  ScratchDir coded_dir, alone_dir;
  coded_dir.Write("data.txt", coded);
  alone_dir.Write("data.txt", alone);
  const std::vector<std::string> args = {"/E", "--subjects", "30",      "--items",
                                         "6",  "--data",     "data.txt"};
  // The two runs differ in --no-id alone; the counts stay the same because the answers do.
  std::vector<std::string> no_id = args;
  no_id.push_back("--no-id");
  std::vector<std::string> lines;
  for (std::size_t s = 1; s <= data.Rows.size(); ++s) lines.push_back(std::to_string(s));
  // The order of the runs matters: ExpectSame looks for the identifiers in the first and for an
  // empty id column in the second. The run with --no-id therefore goes first, with its line
  // numbers as identifiers.
  ExpectSame(RunWithResults(alone_dir, no_id), RunWithResults(coded_dir, args), "--no-id", lines);
}

// --model rasch fits the Rasch model the answers 0 and 1 get without it:
// the same console, listing and results files, in a table and in the
// classic format alike.
TEST(TablesTest, ModelRaschIsTheRunOfRightAndWrongAnswers) {
  const Data data = MakeData(50, 6, true, 5);
  for (const bool table : {true, false}) {
    ScratchDir plain_dir, rasch_dir;
    // Both directories get the same bytes, so --model rasch is the one difference between the
    // runs.
    const std::string bytes = table ? Table(data, ',', false, false) : Classic(data);
    plain_dir.Write("data.txt", bytes);
    rasch_dir.Write("data.txt", bytes);
    std::vector<std::string> args = {"/E", "--data", "data.txt"};
    if (table) {
      args.insert(args.end(), {"--format", "csv"});
    } else {
      args.insert(args.end(), {"--subjects", "50", "--items", "6"});
    }
    std::vector<std::string> rasch_args = args;
    rasch_args.insert(rasch_args.end(), {"--model", "rasch"});
    const Outputs plain = RunWithResults(plain_dir, args);
    const Outputs rasch = RunWithResults(rasch_dir, rasch_args);
    EXPECT_EQ(rasch.Result.exit_code, 0) << rasch.Result.out;
    // The console text is compared whole, so a line that mentioned the option in one run alone
    // would fail here.
    EXPECT_EQ(rasch.Result.out, plain.Result.out) << table;
    EXPECT_EQ(rasch.Files, plain.Files) << table;
    EXPECT_FALSE(plain.Files[0].empty()) << table << ": a listing";
    // Files[3] is summary.json. The run without the option must name the model too, and the
    // equality of the files above carries this over to the other run.
    EXPECT_NE(plain.Files[3].find("\"model\": \"rasch\""), std::string::npos) << table;
  }
}

// Answers 0..4 of 5 items, every category of every item chosen.
std::vector<std::string> CategoryRows(std::size_t subjects, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> rows;
  for (std::size_t s = 0; s < subjects; ++s) {
    std::string row;
    const unsigned ability = random() % 5;
    for (std::size_t j = 0; j < 5; ++j) {
      // The first five subjects answer their own index on all the items: subject 0 gives 00000 and
      // subject 4 gives 44444. With at least five subjects no item has a gap in its categories,
      // which would stop the run. The others take their ability plus 0 to 2, wrapped at 5, so
      // ability 4 gives 4, 0 or 1.
      const auto category =
          s < 5 ? static_cast<unsigned>(s) : static_cast<unsigned>((ability + random() % 3) % 5);
      row += static_cast<char>('0' + category);
    }
    rows.push_back(row);
  }
  return rows;
}

// A table of ordered categories gives the results files asked for and no
// listing, with the console's line that says why; the same answers in the
// classic format with --model pcm give the same tables.
TEST(TablesTest, OrderedCategoriesWriteTheResultsFilesAndNoListing) {
  const std::vector<std::string> rows = CategoryRows(40, 3);
  // Named as the classic format names its items, so that the tables agree.
  std::string csv = "id,I1,I2,I3,I4,I5\n", classic;
  // Identifiers and codes are both the line number from 1, so the person table can be checked in
  // the same way for the two formats.
  for (std::size_t s = 0; s < rows.size(); ++s) {
    csv += std::to_string(s + 1);
    classic += std::to_string(s + 1);
    for (const char c : rows[s]) {
      csv += std::string(",") + c;
      classic += std::string(" ") + c;
    }
    csv += "\n";
    classic += "\n";
  }
  const std::vector<std::string> files = {
      "--item-table", "items.csv", "--person-table", "persons.csv",      "--summary",
      "summary.json", "--report",  "report.html",    "--category-table", "categories.csv"};
  struct Case {
    const char* Name;
    const char* File;
    std::string Bytes;
    std::vector<std::string> Args;
    const char* Model;
    bool Chosen;  // the model chosen by the answers: the console says so
  };
  const Case cases[] = {
      {"a table", "data.csv", csv, {"/E"}, "pcm", true},
      {"a table, the rating scale", "data.csv", csv, {"/E", "--model", "rsm"}, "rsm", false},
      {"the classic format",
       "data.txt",
       classic,
       {"/E", "--subjects", "40", "--items", "5", "--model", "pcm"},
       "pcm",
       false},
  };
  // These hold the tables of the first pcm run for the later one to match. Being optional, they
  // tell "not yet read" from a file that was read and is empty.
  std::optional<std::string> items, categories;
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(c.File, c.Bytes);
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--data", c.File});
    args.insert(args.end(), files.begin(), files.end());
    const ProgramResult result = RunProgram(dir, args, "");
    // Conditional maximum likelihood may find no estimate for the data. The exit code must then be
    // 1, and 0 otherwise; the files and messages below are required in both cases.
    const bool no_estimate = result.out.find("CML: no estimate") != std::string::npos;
    EXPECT_EQ(result.exit_code, no_estimate ? 1 : 0) << c.Name << "\n" << result.out;
    // The files are listed in the program's own order, not that of the options, which name the
    // summary and the report before the category table.
    EXPECT_NE(
        result.out.find(std::string("Answers are ordered categories (") + c.Model +
                        "): no listing, which is for right and wrong answers; written: "
                        "items.csv, persons.csv, categories.csv, summary.json, report.html\n"),
        std::string::npos)
        << c.Name << "\n"
        << result.out;
    // Compares two truth values, so the hint must appear when the answers chose the model and must
    // be absent when --model was given.
    EXPECT_EQ(result.out.find("Answers above 1: the partial credit model is fitted; give --model "
                              "rsm for a rating scale, or --model rasch to have such answers "
                              "refused.\n") != std::string::npos,
              c.Chosen)
        << c.Name << "\n"
        << result.out;
    // The full list of names is compared, so DATA.LIS or another stray file fails the test. The
    // names are expected in alphabetical order, and the data file's falls between the categories
    // and the items.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"categories.csv", c.File, "items.csv",
                                                     "persons.csv", "report.html", "summary.json"}))
        << c.Name << ": no listing";
    EXPECT_NE(dir.Read("summary.json").find(std::string("\"model\": \"") + c.Model + "\""),
              std::string::npos)
        << c.Name;
    // Each subject identified by its code, in the classic format too.
    const std::string persons = dir.Read("persons.csv");
    // The first subject, one in the middle and the last. The leading line end ties the match to
    // the start of a row, so subject 17 has to open its row with 17,17,17 and a comma.
    for (const std::size_t s : {std::size_t{1}, std::size_t{17}, std::size_t{40}}) {
      const std::string n = std::to_string(s);
      EXPECT_NE(persons.find("\n" + n + "," + n + "," + n + ","), std::string::npos)
          << c.Name << "\n"
          << persons;
    }
    // The rating scale is another model, so its tables are not compared with these.
    if (std::string(c.Model) == "pcm") {
      if (!items) {
        items = dir.Read("items.csv");
        categories = dir.Read("categories.csv");
      } else {
        EXPECT_EQ(dir.Read("items.csv"), *items) << c.Name;
        EXPECT_EQ(dir.Read("categories.csv"), *categories) << c.Name;
      }
    }
  }
}

// The options of the models that do not go together stop the program
// before anything is read or created, with exit code 64.
TEST(TablesTest, AModelsUsageErrorCreatesNothing) {
  // Exit code 64 and the message at the very start of the output mark an error of usage; faults
  // found in the data end with 65 instead. The last case has no /E, so its message is in Italian.
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  };
  const Case cases[] = {
      {{"/E", "--model", "2pl"}, "prox: option '--model' does not take the value '2pl'\n"},
      {{"/E", "--model", "pcm", "--method", "prox"},
       "prox: option '--method' does not go with --model pcm\n"},
      {{"--model", "rasch", "--category-table", "c.csv"},
       "prox: l'opzione '--category-table' non va con --model rasch\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("data.csv", "id,Q1,Q2\nP1,0,2\nP2,1,0\n");
    std::vector<std::string> args = c.Args;
    // An item table is asked for so that a run which went ahead would leave a file behind and fail
    // the check of the names.
    args.insert(args.end(), {"--data", "data.csv", "--item-table", "items.csv"});
    const ProgramResult result = RunProgram(dir, args, "");
    EXPECT_EQ(result.exit_code, 64) << c.Message << result.out;
    // Searching backwards from position 0 can match only at the start, so nothing may be printed
    // before the message.
    EXPECT_EQ(result.out.rfind(c.Message, 0), 0u) << result.out;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.csv"}) << c.Message;
  }
}

// The category table's name is looked at before the data are read, like
// every results file's, and it is never another of the run's files.
TEST(TablesTest, TheCategoryTablesNameIsCheckedFirst) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    int ExitCode;
    // The text of one console line, without its line end; the check adds that and expects the
    // report right after it.
    const char* Notice;
    // The place after "at" tells apart checks that share an exit code: a folder in the way and two
    // equal names both give error 005, but at 0080 and 0040.
    const char* Report;
  };
  const Case cases[] = {
      {"its folder missing",
       {"--category-table", "none/c.csv"},
       3,
       "The category table cannot be written to none/c.csv: its folder does not exist.",
       "Runtime error 003 at 0004:0070."},
      {"a folder",
       {"--category-table", "sub"},
       5,
       "The category table cannot be written to sub: it is a folder.",
       "Runtime error 005 at 0004:0080."},
      {"the item table's name",
       {"--item-table", "t.csv", "--category-table", "t.csv"},
       5,
       "The item table and the category table would be the same file: t.csv",
       "Runtime error 005 at 0004:0040."},
      {"the data file's name",
       {"--category-table", "data.csv"},
       5,
       "The data file and the category table would be the same file: data.csv",
       "Runtime error 005 at 0004:0040."},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // Categories with a gap: were the data read, the run would stop there.
    dir.Write("data.csv", "id,Q1\nP1,0\nP2,2\n");
    // Made for each case, though one names it, so the expected list of names is the same
    // throughout. The folder "none" is left missing on purpose.
    std::filesystem::create_directory(dir / "sub");
    std::vector<std::string> args = {"/E", "--data", "data.csv"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const ProgramResult result = RunProgram(dir, args, "");
    // The exit code is the number in the report: 3 for error 003 and 5 for error 005.
    EXPECT_EQ(result.exit_code, c.ExitCode) << c.Name << "\n" << result.out;
    EXPECT_NE(result.out.find(std::string(c.Notice) + "\n" + c.Report), std::string::npos)
        << c.Name << "\n"
        << result.out;
    // The data file and the folder made above must be all that is there, so a refused run may not
    // leave even an empty table.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"data.csv", "sub"})) << c.Name;
  }
}

struct FaultCase {
  const char* Name;
  // The extension matters, as no case gives --format: the .csv files are read as tables, the .txt
  // files as the classic format and the .sav file as SPSS.
  const char* File;
  std::string Bytes;
  // The options particular to the case; the loop adds the data file and an item table. Cases
  // without /E expect the Italian notice.
  std::vector<std::string> Args;
  std::string Notice;  // the line before the report, as the console shows it
  // The last four digits stand for the kind of fault, not the case: the gaps in the categories
  // share 0090, and the disagreeing counts share 0060.
  const char* Report;
};

TEST(TablesTest, AFaultOfTheDataStopsTheRunBeforeAnyFileIsCreated) {
  const FaultCase cases[] = {
      {"not an answer",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,2.5\n",
       {"/E"},
       "line 3, column 'Q2': '2.5' is neither an answer (0 to 254) nor missing (empty, NA, . or "
       "a --missing code).",
       "Runtime error 065 at 0005:0030."},
      {"a category with --model rasch",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,2\n",
       {"/E", "--model", "rasch"},
       "line 3, column 'Q2': '2' is neither right nor wrong (0 or 1) nor missing: give --model "
       "pcm or --model rsm for ordered categories.",
       "Runtime error 065 at 0005:0030."},
      {"a category of the classic format without a model",
       "t.txt",
       "0 1 1\n1 2 0\n",
       {"/E", "--subjects", "2", "--items", "3", "--no-id"},
       "line 2, column 'I2': '2' is neither right nor wrong (0 or 1) nor missing: give --model "
       "pcm or --model rsm for ordered categories.",
       "Runtime error 065 at 0005:0030."},
      {"a category no subject chose",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,3\nP3,2,0\n",
       {"/E"},
       "item 'Q2': no subject answered 2, between 1 and 3: recode the item's answers above 2 "
       "one lower, or leave the item out with --item-columns.",
       "Runtime error 065 at 0005:0090."},
      {"a category no item has",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,3\nP3,3,0\n",
       {"/E", "--model", "rsm"},
       "no item has an answer 2 between 1 and 3: recode the answers above 2 one lower, or give "
       "--model pcm, which takes each item's own categories.",
       "Runtime error 065 at 0005:0090."},
      {"a category no subject chose, Italian",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,3\nP3,2,0\n",
       {"--model", "pcm"},
       "item 'Q2': nessun soggetto ha risposto 2, fra 1 e 3: ricodificate le risposte "
       "dell'item sopra 2 una pi\xc3\xb9 in basso, o lasciate fuori l'item con --item-columns.",
       "Runtime error 065 at 0005:0090."},
      {"categories by PROX",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,2\nP3,2,0\n",
       {"/E", "--method", "prox"},
       "answers above 1 are ordered categories, fitted by conditional maximum likelihood "
       "alone: leave out --method prox, or give --model rasch to have such answers refused.",
       "Runtime error 065 at 0005:00A0."},
      {"a category table of right and wrong answers",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,0\n",
       {"/E", "--category-table", "c.csv"},
       "the answers are right and wrong (0 and 1): --category-table is for ordered categories; "
       "leave it out, or give --model pcm or --model rsm.",
       "Runtime error 065 at 0005:00A0."},
      {"a category table of the classic format",
       "t.txt",
       "1 0 1 1\n2 1 1 0\n",
       {"/E", "--subjects", "2", "--items", "3", "--category-table", "c.csv"},
       "the answers are right and wrong (0 and 1): --category-table is for ordered categories; "
       "leave it out, or give --model pcm or --model rsm.",
       "Runtime error 065 at 0005:00A0."},
      {"a classic record cut short",
       "t.txt",
       "1 0 1 1\n2 1 1\n",
       {"/E", "--subjects", "2", "--items", "3", "--model", "pcm"},
       "the data end inside a record (line 2): with 3 items a record is a code and 3 answers.",
       "Runtime error 065 at 0005:0070."},
      {"not an answer, Italian",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,s\xc3\xac\n",
       {},
       "riga 3, colonna 'Q2': 's\xc3\xac' non \xc3\xa8 n\xc3\xa9 una risposta (da 0 a 254) "
       "n\xc3\xa9 "
       "mancante (vuoto, NA, . o un codice di --missing).",
       "Runtime error 065 at 0005:0030."},
      {"a short row",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1\n",
       {"/E"},
       "line 3 holds 2 fields, the first row 3: every row needs the same number of fields.",
       "Runtime error 065 at 0005:0040."},
      {"a header with --no-header",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\n",
       {"/E", "--no-header"},
       "line 1 looks like a header ('Q1' is not an answer): use --header.",
       "Runtime error 065 at 0005:0020."},
      {"answers with --header",
       "t.csv",
       "1,0,1\n2,1,1\n",
       {"/E", "--header"},
       "line 1 looks like a row of answers, not a header: use --no-header.",
       "Runtime error 065 at 0005:0020."},
      {"a column that is not there",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\n",
       {"/E", "--item-columns", "Q1-Q3"},
       "--item-columns: the table has no column 'Q1-Q3' (its columns: 'id', 'Q1', 'Q2'); a "
       "number is a column's position from 1, any other text a column's name.",
       "Runtime error 065 at 0005:0050."},
      {"subjects that disagree",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,0\n",
       {"/E", "--subjects", "3"},
       "--subjects 3 does not agree with the file, which holds 2 subjects: correct it or leave "
       "it out.",
       "Runtime error 065 at 0005:0060."},
      {"items that disagree",
       "t.csv",
       "id,Q1,Q2\nP1,0,1\nP2,1,0\n",
       {"/E", "--items", "3"},
       "--items 3 does not agree with the file, which holds 2 items: correct it or leave it "
       "out.",
       "Runtime error 065 at 0005:0060."},
      {"a statistical file that is not one",
       "t.sav",
       "not read",
       {"/E"},
       "t.sav cannot be read as a SPSS file (Unable to read from file): save it again from "
       "SPSS, or export it as CSV.",
       "Runtime error 065 at 0005:0080."},
      {"the code column left out",
       "t.txt",
       "0 1 1\n1 1 0\n",
       {"/E", "--subjects", "2", "--items", "3"},
       "line 1 holds 3 values; with 3 items a record is a code and 3 answers: does the file "
       "lack the code column? (--no-id)",
       "Runtime error 065 at 0005:0070."},
      {"a code column with --no-id",
       "t.txt",
       "1 0 1 1\n2 1 1 0\n",
       {"/E", "--subjects", "2", "--items", "3", "--no-id"},
       "line 1 holds 4 values; with 3 items and --no-id a record is 3 answers: does the file "
       "have a code column? (leave out --no-id)",
       "Runtime error 065 at 0005:0070."},
  };
  for (const FaultCase& c : cases) {
    ScratchDir dir;
    dir.Write(c.File, c.Bytes);
    std::vector<std::string> args = c.Args;
    // With an item table asked for, two files could appear, the listing and items.csv, and neither
    // may.
    args.insert(args.end(), {"--data", c.File, "--item-table", "items.csv"});
    const ProgramResult result = RunProgram(dir, args, "");
    EXPECT_EQ(result.exit_code, 65) << c.Name << "\n" << result.out;
    // The notice and the report must stand on adjacent lines, so a right notice with another
    // fault's report does not pass.
    EXPECT_NE(result.out.find(c.Notice + "\n" + c.Report), std::string::npos) << c.Name << "\n"
                                                                              << result.out;
    // The data file alone must remain, which shows that the fault was found before an output file
    // was opened.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.File}) << c.Name;
  }
}

}  // namespace
}  // namespace prox::testing
