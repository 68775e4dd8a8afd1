/*
 * Checks the format picked from a file name and the columns picked from a table's names, each
 * against literal tables of cases. Every column case fills a fresh TableOptions, calls
 * ChooseColumns and compares either the indices returned or the RuntimeError raised, so no setting
 * leaks from one case to the next. Column numbers in the options count from 1, while expected
 * indices count from 0. The error tests compare whole notices, so rewording one of those texts
 * means changing it here too.
 */
#include "patterns/table_options.h"

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "support/raised.h"

namespace prox {
namespace {

TEST(TableOptionsTest, TheFormatComesFromTheNamesEnding) {
  struct Case {
    const char* Name;
    DataFormat Format;
  };
  // The ending counts with its dot and only at the very end of the path: "csv" has no dot and is
  // classic, ".csv" is nothing but an ending and is CSV, and the ".csv" of a directory does not
  // reach the file "data" inside it.
  const Case cases[] = {
      {"data.csv", DataFormat::kCsv},
      {"DATA.CSV", DataFormat::kCsv},
      {"dir.csv/data", DataFormat::kClassic},
      {"a.tsv", DataFormat::kTsv},
      {"a.Tsv", DataFormat::kTsv},
      {"survey.sav", DataFormat::kSpss},
      {"survey.zsav", DataFormat::kSpss},
      {"survey.POR", DataFormat::kSpss},
      {"panel.dta", DataFormat::kStata},
      {"x.sas7bdat", DataFormat::kSas},
      {"x.SAS7BDAT", DataFormat::kSas},
      {"x.sas", DataFormat::kClassic},
      {"csv", DataFormat::kClassic},
      {".csv", DataFormat::kCsv},
      {"EXAMPLE.DAT", DataFormat::kClassic},
      {"", DataFormat::kClassic},
  };
  // The name is streamed so that a failure tells which row broke; EXPECT lets the remaining rows
  // run.
  for (const Case& c : cases) EXPECT_EQ(FormatOfName(c.Name), c.Format) << c.Name;
}

struct ChoiceCase {
  std::vector<std::string> Names;
  // Unset and empty differ: {} leaves the option out, while "" is an option given with no text.
  std::optional<std::string> IdColumn;
  bool NoId;
  std::optional<std::string> ItemColumns;
  // Unset when no identifier is expected, as in the NoId rows; 0 is the first column, not "none".
  std::optional<std::size_t> Id;  // expected
  std::vector<std::size_t> Items;
};

TEST(TableOptionsTest, ColumnsAreChosenByNumberOrByName) {
  const std::vector<std::string> header = {"id", "Q1", "Q2", "Q3", "age", "Q-4"};
  const std::vector<std::string> numbered = {"1", "2", "3", "4"};
  // Here the name "1" stands at position 2, so reading a number as a name would shift each choice
  // by one: "2-4" must give 1, 2, 3, and "1" as the identifier must give index 0, the column "id".
  const std::vector<std::string> named_like_numbers = {"id", "1", "2", "3"};
  // Items come back in file order, so "Q3,Q1" gives 1, 3. In "Q3-Q-4" the split has to fall at the
  // first '-', since "Q3" and "Q-4" are names and "Q3-Q" is not; the result runs from index 3 to
  // 5.
  const ChoiceCase cases[] = {
      // Defaults: the first column is the identifier, the others are items.
      {header, {}, false, {}, 0, {1, 2, 3, 4, 5}},
      {numbered, {}, true, {}, {}, {0, 1, 2, 3}},
      {header, "age", false, {}, 4, {0, 1, 2, 3, 5}},
      {header, "5", false, {}, 4, {0, 1, 2, 3, 5}},
      // Ranges by name and by number, lists, and both mixed.
      {header, {}, false, "Q1-Q3", 0, {1, 2, 3}},
      {header, {}, false, "2-4", 0, {1, 2, 3}},
      {header, {}, false, "Q1-4", 0, {1, 2, 3}},
      {header, {}, false, "Q3,Q1", 0, {1, 3}},
      {header, {}, false, "Q1,Q3-age", 0, {1, 3, 4}},
      {header, {}, false, "Q2", 0, {2}},
      // A name holding a '-' is that column; a range may end at it.
      {header, {}, false, "Q-4", 0, {5}},
      {header, {}, false, "Q3-Q-4", 0, {3, 4, 5}},
      // A number is a position even where a column is named like one.
      {named_like_numbers, {}, false, "2-4", 0, {1, 2, 3}},
      {named_like_numbers, "1", false, {}, 0, {1, 2, 3}},
      {numbered, {}, true, "2-3", {}, {1, 2}},
      // --no-id leaves every column to the items, and --id-column aside.
      {header, "age", true, "Q1-Q3", {}, {1, 2, 3}},
  };
  for (const ChoiceCase& c : cases) {
    TableOptions options;
    options.IdColumn = c.IdColumn;
    options.NoId = c.NoId;
    options.ItemColumns = c.ItemColumns;
    const ColumnChoice choice = ChooseColumns(c.Names, options);
    const std::string input = c.ItemColumns.value_or("(all)") + " id " + c.IdColumn.value_or("-");
    // Both sides are optionals, so an unset expectation matches only an unset identifier.
    EXPECT_EQ(choice.IdColumn, c.Id) << input;
    EXPECT_EQ(choice.ItemColumns, c.Items) << input;
  }
}

TEST(TableOptionsTest, AChoiceThatCannotBeMadeIsADataErrorThatSaysWhy) {
  const std::vector<std::string> header = {"id", "Q1", "Q2", "Q3", "age", "Q-4"};
  struct Case {
    std::vector<std::string> Names;
    std::optional<std::string> IdColumn;
    bool NoId;
    std::optional<std::string> ItemColumns;
    // Qualified because the member takes the type's own name, which would otherwise change meaning
    // inside the struct.
    prox::Language Language;
    // The exact bytes expected. Names go in as UTF-8 and come out in code page 437: the two bytes
    // C3 A9 of an accented e become the single byte 82.
    const char* Notice;
  };
  // With six columns the notice shows the first three names, the last and the count; with two it
  // lists them all. A range with an absent end is quoted whole, as 'Q1-Q9'. Position 7 is one past
  // the end and 0 one before the start, so both are refused.
  const Case cases[] = {
      {header,
       {},
       false,
       "Q1-Q9",
       Language::kEnglish,
       "--item-columns: the table has no column 'Q1-Q9' (its columns: 'id', 'Q1', 'Q2', ..., "
       "'Q-4' (6)); a number is a column's position from 1, any other text a column's name."},
      {header,
       {},
       false,
       "7",
       Language::kEnglish,
       "--item-columns: the table has no column '7' (its columns: 'id', 'Q1', 'Q2', ..., "
       "'Q-4' (6)); a number is a column's position from 1, any other text a column's name."},
      {{"a", "b"},
       "c",
       false,
       {},
       Language::kEnglish,
       "--id-column: the table has no column 'c' (its columns: 'a', 'b'); a number is a "
       "column's position from 1, any other text a column's name."},
      {{"a", "b"},
       "0",
       false,
       {},
       Language::kEnglish,
       "--id-column: the table has no column '0' (its columns: 'a', 'b'); a number is a "
       "column's position from 1, any other text a column's name."},
      {header,
       {},
       false,
       "Q3-Q1",
       Language::kEnglish,
       "--item-columns: the range 'Q3-Q1' runs backwards: write its first column first."},
      {header,
       {},
       false,
       "Q1-Q3,Q2",
       Language::kEnglish,
       "--item-columns: column 'Q2' is chosen twice."},
      {header,
       {},
       false,
       "Q1,,Q2",
       Language::kEnglish,
       "--item-columns 'Q1,,Q2': an entry is empty."},
      {header, {}, false, "Q1,", Language::kEnglish, "--item-columns 'Q1,': an entry is empty."},
      {header, {}, false, "", Language::kEnglish, "--item-columns '': an entry is empty."},
      {header,
       {},
       false,
       "id-Q2",
       Language::kEnglish,
       "column 'id' is both the identifier and an item: choose other --item-columns, another "
       "--id-column, or --no-id."},
      {{"id"},
       {},
       false,
       {},
       Language::kEnglish,
       "the table has no item column besides the identifier: is it a table of answers? (--no-id "
       "when it has no identifier)"},
      {header,
       {},
       false,
       "Q3-Q1",
       Language::kItalian,
       "--item-columns: l'intervallo 'Q3-Q1' va all'indietro: scrivete prima la sua prima "
       "colonna."},
      // The notice is in code page 437, names included.
      {{"id", "d\xc3\xa9j\xc3\xa0"},
       {},
       false,
       "x",
       Language::kItalian,
       "--item-columns: la tabella non ha la colonna 'x' (le sue colonne: 'id', 'd\x82j\x85'); "
       "un numero \x8a la posizione di una colonna da 1, ogni altro testo il suo nome."},
  };
  for (const Case& c : cases) {
    TableOptions options;
    options.IdColumn = c.IdColumn;
    options.NoId = c.NoId;
    options.ItemColumns = c.ItemColumns;
    options.Language = c.Language;
    try {
      ChooseColumns(c.Names, options);
      // Reached only when nothing was raised; without it a case that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << c.ItemColumns.value_or("(all)");
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), kDataError);
      EXPECT_EQ(error.site(), ErrorSite::kTableColumns);
      EXPECT_EQ(error.notice(), c.Notice) << c.ItemColumns.value_or("(all)");
    }
  }
}

// With no --item-columns the group column must drop out of the default items just as the
// identifier does: for "sex", index 2, the items left are 1 and 3.
TEST(TableOptionsTest, TheGroupColumnIsSetAsideFromTheItems) {
  const std::vector<std::string> header = {"id", "Q1", "sex", "Q2"};
  struct Case {
    std::string Group;
    std::optional<std::string> ItemColumns;
    std::size_t Expected;
    std::vector<std::size_t> Items;
  };
  const Case cases[] = {
      {"sex", {}, 2, {1, 3}},
      {"3", {}, 2, {1, 3}},
      {"Q2", {}, 3, {1, 2}},
  };
  for (const Case& c : cases) {
    TableOptions options;
    options.GroupColumn = c.Group;
    options.ItemColumns = c.ItemColumns;
    const ColumnChoice choice = ChooseColumns(header, options);
    // An unset optional never equals a plain value, so this also fails when no group column was
    // chosen.
    EXPECT_EQ(choice.GroupColumn, c.Expected) << c.Group;
    EXPECT_EQ(choice.ItemColumns, c.Items) << c.Group;
    EXPECT_EQ(choice.IdColumn, std::size_t{0}) << c.Group;
  }
}

// An explicit item range can take in the group column without naming it: "Q1-Q2" covers indices 1
// to 3, and "sex" is index 2.
TEST(TableOptionsTest, AGroupColumnThatIsAnItemOrTheIdentifierIsADataError) {
  const std::vector<std::string> header = {"id", "Q1", "sex", "Q2"};
  struct Case {
    std::string Group;
    std::optional<std::string> ItemColumns;
    prox::Language Language;
    const char* Notice;
  };
  // The notice shows the column's name even when the option gave a number, so group "1" is
  // reported as "id". The four columns here are listed in full, without the "..." that six get.
  const Case cases[] = {
      {"sex", "Q1-Q2", Language::kEnglish,
       "--group sex: the column is an item or the identifier: choose another --group, or leave "
       "it out of --item-columns."},
      {"1",
       {},
       Language::kEnglish,
       "--group id: the column is an item or the identifier: choose another --group, or leave "
       "it out of --item-columns."},
      {"Q2", "2-4", Language::kItalian,
       "--group Q2: la colonna \x8a un item o l'identificativo: scegliete un altro --group, o "
       "toglietela da --item-columns."},
      {"age",
       {},
       Language::kEnglish,
       "--group: the table has no column 'age' (its columns: 'id', 'Q1', 'sex', 'Q2'); a number "
       "is a column's position from 1, any other text a column's name."},
  };
  for (const Case& c : cases) {
    TableOptions options;
    options.GroupColumn = c.Group;
    options.ItemColumns = c.ItemColumns;
    options.Language = c.Language;
    try {
      ChooseColumns(header, options);
      ADD_FAILURE() << "no error for --group " << c.Group;
    } catch (const RuntimeError& error) {
      // Number and site are the same as for a bad identifier or item choice, so only the notice
      // tells a group error apart.
      EXPECT_EQ(error.number(), kDataError);
      EXPECT_EQ(error.site(), ErrorSite::kTableColumns);
      EXPECT_EQ(error.notice(), c.Notice) << c.Group;
    }
  }
}

}  // namespace
}  // namespace prox
