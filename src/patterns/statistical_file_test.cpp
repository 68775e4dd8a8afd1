/*
 * Writes small data files in the packages' own formats, puts them in a fake file system and checks
 * what ReadStatisticalTable makes of them. Tests that expect a table go through ReadBack or call
 * the reader themselves; tests that expect an error go through ErrorOf, which turns the exception
 * into a value whose number, site and notice can be compared. The tests share no state but the
 * constant list of packages, some of whose entries they pick by index. Expected answers are
 * written as one flat vector, subject after subject.
 */
#include "patterns/statistical_file.h"

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "support/fake_file_system.h"
#include "support/statistical_files.h"

namespace prox {
namespace {

using testing::NumberStorage;
using testing::PackageCell;
using testing::PackageFile;
using testing::PackageVariable;
using testing::SystemMissing;
using testing::TaggedMissing;
using testing::WritePackageFile;

// Marks a missing answer in the expected vectors: with two items, {M, 1, 0, M} says that the first
// subject lacks the first answer and the second subject the second.
constexpr std::uint8_t M = kMissingAnswer;

// A file each of the packages' readers takes, with the name it has and the
// format the options give.
struct Package {
  PackageFile File;
  const char* Path;
  DataFormat Format;
};

// Tests pick entries by position: 0 to 2 are the SPSS files, 3 is Stata and 4 is SAS. A new entry
// belongs at the end, or those indices change their meaning; there it also joins the loops that
// run over the whole list.
const Package kPackages[] = {
    {PackageFile::kSav, "dati.sav", DataFormat::kSpss},
    {PackageFile::kZsav, "dati.zsav", DataFormat::kSpss},
    {PackageFile::kPor, "dati.por", DataFormat::kSpss},
    {PackageFile::kDta, "dati.dta", DataFormat::kStata},
    {PackageFile::kSas7bdat, "dati.sas7bdat", DataFormat::kSas},
};

// The other options keep their defaults, under which the first variable is the identifier, the
// rest are items and an answer is 0 or 1.
TableOptions OptionsFor(DataFormat format, Language language = Language::kEnglish) {
  TableOptions options;
  options.Format = format;
  options.Language = language;
  return options;
}

// The file written into a fake file system and read back.
ResponseTable ReadBack(const Package& package, const std::vector<PackageVariable>& variables,
                       const std::vector<std::vector<PackageCell>>& rows, TableOptions options) {
  FakeFileSystem fs;
  fs.AddFile(package.Path, WritePackageFile(package.File, variables, rows));
  // The package decides the format, whatever the caller's options hold, so the parser chosen fits
  // the bytes just written.
  options.Format = package.Format;
  ResponseTable table = ReadStatisticalTable(fs, package.Path, options);
  // A successful read must have closed the file. EXPECT is needed here, since gtest's ASSERT
  // macros return without a value and do not compile in a function that returns a table.
  EXPECT_EQ(fs.open_descriptors(), 0u) << package.Path;
  return table;
}

// The error a read raises; a RuntimeError with number 0 when it raises none.
RuntimeError ErrorOf(FakeFileSystem& fs, const std::string& path, const TableOptions& options) {
  // Only a RuntimeError becomes a value; an exception of another type passes through and gtest
  // reports it as a failure of the test.
  try {
    ReadStatisticalTable(fs, path, options);
  } catch (const RuntimeError& error) {
    return error;
  }
  // Number 0 differs from the numbers the tests expect, so a read that wrongly succeeds fails the
  // comparison instead of passing unnoticed.
  return RuntimeError(0, ErrorSite::kTableRead);
}

// Unlike ReadBack, this does not look at the open descriptors: the file system is gone when it
// returns. Tests that check descriptors after an error build their own file system and call
// ErrorOf.
RuntimeError ErrorOfFile(const Package& package, const std::vector<PackageVariable>& variables,
                         const std::vector<std::vector<PackageCell>>& rows, TableOptions options) {
  FakeFileSystem fs;
  fs.AddFile(package.Path, WritePackageFile(package.File, variables, rows));
  options.Format = package.Format;
  return ErrorOf(fs, package.Path, options);
}

// Runs the same three subjects through all the formats, so a difference between the parsers'
// handling of labels, names or missing values shows as a failure that names the file.
TEST(StatisticalFileTest, EveryPackageGivesNamesIdentifiersAndAnswers) {
  const std::vector<PackageVariable> variables = {
      {"id"},
      {"q1", "Sums of fractions"},
      {"q2"},
      {"q3", "Area of a circle"},
  };
  const std::vector<std::vector<PackageCell>> rows = {
      {101.0, 1.0, 0.0, 1.0},
      {102.0, 0.0, SystemMissing{}, 1.0},
      {103.0, 1.0, 1.0, 0.0},
  };
  for (const Package& package : kPackages) {
    const ResponseTable table = ReadBack(package, variables, rows, OptionsFor(package.Format));
    EXPECT_EQ(table.SubjectCount, 3u) << package.Path;
    // These two are ASSERTs because the lines below index ItemNames. The vector has one entry more
    // than there are items: items count from 1 and entry 0 is an empty name.
    ASSERT_EQ(table.ItemCount, 3u) << package.Path;
    ASSERT_EQ(table.ItemNames.size(), 4u) << package.Path;
    EXPECT_EQ(table.ItemNames[1], "Sums of fractions") << package.Path;
    // A portable file keeps its names in capitals.
    EXPECT_TRUE(table.ItemNames[2] == "q2" || table.ItemNames[2] == "Q2") << package.Path;
    EXPECT_EQ(table.ItemNames[3], "Area of a circle") << package.Path;
    EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"101", "102", "103"})) << package.Path;
    // The fifth value is the missing one: subject 102 is the second row of three items, so its q2
    // stands at 1 * 3 + 1 = 4, counted from 0.
    EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1, 0, 1, 0, M, 1, 1, 1, 0}))
        << package.Path;
    EXPECT_EQ(table.MissingCount, 1u) << package.Path;
    EXPECT_EQ(table.MaxAnswer, 1) << package.Path;
  }
}

// A single missing value is a range with equal ends (9 to 9). In the range 7 to 99 the value 8
// tests the inside and 99 the upper end, which belongs to the range. None of these numbers is an
// allowed answer, so a declaration that was not applied would raise an error rather than give a
// wrong table.
TEST(StatisticalFileTest, UserMissingValuesAndRangesOfSpssAreMissing) {
  const std::vector<PackageVariable> variables = {
      {"id"},
      PackageVariable("q1").Missing(9, 9),
      PackageVariable("q2").Missing(7, 99),
  };
  const std::vector<std::vector<PackageCell>> rows = {
      {1.0, 9.0, 1.0},
      {2.0, 0.0, 8.0},
      {3.0, 1.0, 99.0},
      {4.0, SystemMissing{}, 0.0},
  };
  for (const Package& package : {kPackages[0], kPackages[1], kPackages[2]}) {
    const ResponseTable table = ReadBack(package, variables, rows, OptionsFor(package.Format));
    EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{M, 1, 0, M, 1, M, M, 0})) << package.Path;
    // Two are missing in q1 (the 9 and the system-missing value) and two in q2 (8 and 99).
    EXPECT_EQ(table.MissingCount, 4u) << package.Path;
  }
}

// Takes the first and the last tag of each package, so that both ends of the tag range are seen to
// be missing.
TEST(StatisticalFileTest, TaggedMissingValuesOfStataAndSasAreMissing) {
  const std::vector<PackageVariable> variables = {{"id"}, {"q1"}, {"q2"}};
  struct Case {
    Package File;
    char First, Last;  // the tags the package's writer takes
  };
  // The writer wants Stata's tags in small letters and SAS's in capitals, hence a pair of tags for
  // each package.
  for (const Case& c : {Case{kPackages[3], 'a', 'z'}, Case{kPackages[4], 'A', 'Z'}}) {
    const std::vector<std::vector<PackageCell>> rows = {
        {1.0, TaggedMissing{c.First}, 1.0},
        {2.0, 0.0, TaggedMissing{c.Last}},
    };
    const ResponseTable table = ReadBack(c.File, variables, rows, OptionsFor(c.File.Format));
    EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{M, 1, 0, M})) << c.File.Path;
    EXPECT_EQ(table.MissingCount, 2u) << c.File.Path;
  }
}

// The codes are texts while the cells are numbers: 9.0 matches "9" and 99.0 matches "99" through
// their shortest decimal form. "NA" can match no number here and must do no harm in the list.
TEST(StatisticalFileTest, TheOptionsMissingCodesAreMissing) {
  const std::vector<PackageVariable> variables = {{"id"}, {"q1"}, {"q2"}};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, 9.0, 1.0}, {2.0, 0.0, 99.0}};
  TableOptions options = OptionsFor(DataFormat::kStata);
  options.MissingCodes = {"9", "99", "NA"};
  const ResponseTable table = ReadBack(kPackages[3], variables, rows, options);
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{M, 1, 0, M}));
}

// Checks how identifiers are written out from doubles, from small and large integer storage and
// from text. 123456789 must come out digit for digit: it is above 2^24, and a path through a float
// would change it. The last text has a letter outside ASCII, which must arrive as the same UTF-8
// bytes.
TEST(StatisticalFileTest, IdentifiersNumericOrText) {
  struct Case {
    PackageVariable Id;
    std::vector<PackageCell> Values;
    std::vector<std::string> Ids;
  };
  const Case cases[] = {
      {{"id"}, {17.0, 2.5, SystemMissing{}, -4.0}, {"17", "2.5", "", "-4"}},
      {PackageVariable("id").Stored(NumberStorage::kInt8),
       {17.0, 0.0, -4.0, 100.0},
       {"17", "0", "-4", "100"}},
      {PackageVariable("id").Stored(NumberStorage::kInt32),
       {2147483.0, 0.0, 123456789.0, 5.0},
       {"2147483", "0", "123456789", "5"}},
      {PackageVariable("id").AsText(), {"P001", "P002", "", "Zoë"}, {"P001", "P002", "", "Zoë"}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<PackageCell>> rows;
    // Each identifier gets a row of its own with a valid answer, so that only the identifier can
    // make the case fail.
    for (const PackageCell& value : c.Values) rows.push_back({value, 1.0});
    for (const Package& package : {kPackages[0], kPackages[3]}) {
      const ResponseTable table =
          ReadBack(package, {c.Id, {"q1"}}, rows, OptionsFor(package.Format));
      EXPECT_EQ(table.SubjectIds, c.Ids) << package.Path << " " << c.Ids[0];
    }
  }
}

// The identifier stands between the two items, so the items must be gathered from both sides of it
// and keep their file order.
TEST(StatisticalFileTest, TheIdentifierCanBeAnyVariableOrNone) {
  const std::vector<PackageVariable> variables = {{"q1"}, PackageVariable("code").AsText(), {"q2"}};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, "A", 0.0}, {0.0, "B", 1.0}};
  TableOptions options = OptionsFor(DataFormat::kSpss);
  options.IdColumn = "code";
  ResponseTable table = ReadBack(kPackages[0], variables, rows, options);
  EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(table.ItemNames, (std::vector<std::string>{"", "q1", "q2"}));
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1, 0, 0, 1}));

  const std::vector<PackageVariable> numbers = {{"q1"}, {"q2"}};
  options = OptionsFor(DataFormat::kSpss);
  // Without an identifier the first variable is no longer set aside: q1 becomes an item, and the
  // table has two items and no identifiers.
  options.NoId = true;
  table = ReadBack(kPackages[0], numbers, {{1.0, 0.0}, {0.0, 0.0}}, options);
  EXPECT_TRUE(table.SubjectIds.empty());
  EXPECT_EQ(table.ItemCount, 2u);
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// The group codes are numbers but the group names are text. "2" comes before "10", which an
// ordering by text would reverse. The third subject has no group code: it keeps its place in
// SubjectGroup with kNoGroup, so that the indices still match the subjects, and adds no group
// name.
TEST(StatisticalFileTest, TheGroupVariableGivesEachSubjectsGroupInEveryPackage) {
  const std::vector<PackageVariable> variables = {{"id"}, {"sex"}, {"q1"}, {"q2"}};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, 2.0, 1.0, 0.0},
                                                      {2.0, 10.0, 0.0, 1.0},
                                                      {3.0, SystemMissing(), 1.0, 1.0},
                                                      {4.0, 2.0, 0.0, 0.0}};
  for (const Package& package : kPackages) {
    TableOptions options = OptionsFor(package.Format);
    options.GroupColumn = "2";  // by number: the portable file's names are in capitals
    const ResponseTable table = ReadBack(package, variables, rows, options);
    // Four variables less the identifier and the group leave two items: the group variable must
    // not be read as answers, where its 10 would be an error.
    EXPECT_EQ(table.ItemCount, 2u) << package.Path;
    std::string column = table.GroupColumn;
    // The names are compared in small letters because of the portable file. The cast to unsigned
    // char is needed since std::tolower is undefined for a negative char.
    for (char& c : column) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(column, "sex") << package.Path;
    EXPECT_EQ(table.GroupNames, (std::vector<std::string>{"2", "10"})) << package.Path;
    EXPECT_EQ(table.SubjectGroup, (std::vector<std::uint32_t>{0, 1, kNoGroup, 0})) << package.Path;
  }
}

// The unchosen variables hold a text and the numbers 14 and 15.5, none of them a valid answer, so
// the read succeeds only if they are left unchecked.
TEST(StatisticalFileTest, TheItemColumnsChosenAreReadAndTheOthersIgnored) {
  const std::vector<PackageVariable> variables = {
      {"id"}, PackageVariable("school").AsText(), {"q1", "First"}, {"age"}, {"q2"}};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, "North", 1.0, 14.0, 0.0},
                                                      {2.0, "South", 0.0, 15.5, 1.0}};
  TableOptions options = OptionsFor(DataFormat::kSpss);
  // The choice goes by variable names, not labels: "q1" finds the variable that the table then
  // calls "First".
  options.ItemColumns = "q1,q2";
  const ResponseTable table = ReadBack(kPackages[0], variables, rows, options);
  EXPECT_EQ(table.ItemNames, (std::vector<std::string>{"", "First", "q2"}));
  EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1, 0, 0, 1}));
}

// The columns are checked against the file's own variables, so the error must come out alike for
// all the parsers, and the notice must quote the name that was asked for.
TEST(StatisticalFileTest, AColumnTheOptionsNameThatIsNotThereIsAnError) {
  for (const Package& package : kPackages) {
    TableOptions options = OptionsFor(package.Format);
    options.IdColumn = "code";
    const RuntimeError error = ErrorOfFile(package, {{"id"}, {"q1"}}, {{1.0, 1.0}}, options);
    EXPECT_EQ(error.number(), kDataError) << package.Path;
    EXPECT_EQ(error.site(), ErrorSite::kTableColumns) << package.Path;
    EXPECT_NE(error.notice().find("'code'"), std::string::npos) << error.notice();
  }
}

// The item variables carry value labels in the file, and the answers must still be the stored 1
// and 0.
TEST(StatisticalFileTest, ValueLabelsAreNotAnswers) {
  const std::vector<PackageVariable> variables = {
      {"id"}, PackageVariable("q1").Labelled(), PackageVariable("q2").Labelled()};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, 1.0, 0.0}, {2.0, 0.0, 1.0}};
  for (const Package& package : {kPackages[0], kPackages[3]}) {
    const ResponseTable table = ReadBack(package, variables, rows, OptionsFor(package.Format));
    EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1, 0, 0, 1})) << package.Path;
  }
}

TEST(StatisticalFileTest, AnswersUpToTheGreatestTheOptionsAllow) {
  const std::vector<PackageVariable> variables = {
      {"id"}, PackageVariable("q1").Stored(NumberStorage::kInt8), {"q2"}};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, 3.0, 0.0}, {2.0, 2.0, 1.0}};
  TableOptions options = OptionsFor(DataFormat::kStata);
  // The option is a limit and the table's MaxAnswer a finding: 4 is allowed, but the greatest
  // answer present is 3, which is what the table reports.
  options.MaxAnswer = 4;
  const ResponseTable table = ReadBack(kPackages[3], variables, rows, options);
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{3, 0, 2, 1}));
  EXPECT_EQ(table.MaxAnswer, 3);
}

// The variables are declared apart from the rows, so the item names must be there even when no
// subject is.
TEST(StatisticalFileTest, AFileWithoutRowsGivesAnEmptyTable) {
  const ResponseTable table =
      ReadBack(kPackages[0], {{"id"}, {"q1", "One"}}, {}, OptionsFor(DataFormat::kSpss));
  EXPECT_EQ(table.SubjectCount, 0u);
  EXPECT_EQ(table.ItemNames, (std::vector<std::string>{"", "One"}));
  EXPECT_TRUE(table.Answers.empty());
}

// The wrong value sits in the last row and last variable, after valid ones, so a row or variable
// counted wrongly shows in the notice. 1e300 is far beyond any integer type: it has to be refused
// as a double, before a conversion that would be undefined.
TEST(StatisticalFileTest, AValueThatIsNotAnAnswerNamesRowVariableAndValue) {
  struct Case {
    PackageCell Value;
    Language In;
    std::string Notice;
  };
  const std::string english_end =
      " is neither an answer (a whole number from 0 to 1) nor missing: recode it, or declare it "
      "missing with --missing.";
  // Notices are in code page 437, where \x82 is é and \x8A is è. A hex escape takes in every hex
  // digit after it, so a letter from a to f directly behind one would need a split string.
  const Case cases[] = {
      {2.0, Language::kEnglish, "row 2, variable 'q2': 2" + english_end},
      {0.5, Language::kEnglish, "row 2, variable 'q2': 0.5" + english_end},
      {1e300, Language::kEnglish, "row 2, variable 'q2': 1e+300" + english_end},
      {-1.0, Language::kItalian,
       "riga 2, variabile 'q2': -1 non \x8A n\x82 una risposta (un numero intero da 0 a 1) "
       "n\x82 mancante: ricodificarlo, o dichiararlo mancante con --missing."},
  };
  for (const Case& c : cases) {
    const std::vector<std::vector<PackageCell>> rows = {{1.0, 1.0, 0.0}, {2.0, 1.0, c.Value}};
    for (const Package& package : {kPackages[0], kPackages[3]}) {
      const RuntimeError error =
          ErrorOfFile(package, {{"id"}, {"q1"}, {"q2"}}, rows, OptionsFor(package.Format, c.In));
      EXPECT_EQ(error.number(), kDataError) << package.Path << " " << c.Notice;
      EXPECT_EQ(error.site(), ErrorSite::kTableValue) << package.Path << " " << c.Notice;
      EXPECT_EQ(error.notice(), c.Notice) << package.Path;
    }
  }
}

// Checks both sides of the upper limit, 254 accepted and 255 refused, and then the other notice:
// with RightAndWrong set, a 2 is answered with the models to choose instead of the advice to
// recode it.
TEST(StatisticalFileTest, CategoriesUpTo254AndRightAndWrongThatSaysHowToReadThem) {
  const std::vector<PackageVariable> variables = {{"id"}, {"q1"}, {"q2"}};
  TableOptions categories = OptionsFor(DataFormat::kSpss);
  categories.MaxAnswer = kMaxCategory;
  const ResponseTable table =
      ReadBack(kPackages[0], variables, {{1.0, 254.0, 0.0}, {2.0, 12.0, 2.0}}, categories);
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{254, 0, 12, 2}));
  EXPECT_EQ(table.MaxAnswer, 254);
  const RuntimeError beyond = ErrorOfFile(kPackages[0], variables, {{1.0, 255.0, 0.0}}, categories);
  EXPECT_EQ(beyond.notice(),
            "row 1, variable 'q1': 255 is neither an answer (a whole number from 0 to 254) nor "
            "missing: recode it, or declare it missing with --missing.");
  struct Case {
    Language In;
    std::string Notice;
  };
  const Case cases[] = {
      {Language::kEnglish,
       "row 2, variable 'q2': 2 is neither right nor wrong (0 or 1) nor missing: give --model "
       "pcm or --model rsm for ordered categories."},
      {Language::kItalian,
       "riga 2, variabile 'q2': 2 non \x8A n\x82 giusto n\x82 sbagliato (0 o 1) n\x82 mancante: "
       "date --model pcm o --model rsm per categorie ordinate."},
  };
  for (const Case& c : cases) {
    TableOptions right_and_wrong = OptionsFor(DataFormat::kSpss, c.In);
    right_and_wrong.RightAndWrong = true;
    const RuntimeError error =
        ErrorOfFile(kPackages[0], variables, {{1.0, 1.0, 0.0}, {2.0, 1.0, 2.0}}, right_and_wrong);
    EXPECT_EQ(error.site(), ErrorSite::kTableValue);
    EXPECT_EQ(error.notice(), c.Notice);
  }
}

// With no item list every variable but the identifier is an item, so the text variable is taken
// for one. The error is one of value, not of columns, and therefore names the row and quotes the
// text.
TEST(StatisticalFileTest, AnItemVariableThatHoldsTextIsAnError) {
  const std::vector<PackageVariable> variables = {
      {"id"}, {"q1"}, PackageVariable("answer").AsText()};
  const std::vector<std::vector<PackageCell>> rows = {{1.0, 1.0, "yes"}};
  struct Case {
    Language In;
    std::string Notice;
  };
  const Case cases[] = {
      {Language::kEnglish,
       "row 1, variable 'answer': 'yes' is text, not an answer: choose the numeric item "
       "variables with --item-columns."},
      {Language::kItalian,
       "riga 1, variabile 'answer': 'yes' \x8A un testo, non una risposta: scegliere le "
       "variabili numeriche degli item con --item-columns."},
  };
  for (const Case& c : cases) {
    const RuntimeError error =
        ErrorOfFile(kPackages[0], variables, rows, OptionsFor(DataFormat::kSpss, c.In));
    EXPECT_EQ(error.number(), kDataError);
    EXPECT_EQ(error.site(), ErrorSite::kTableValue);
    EXPECT_EQ(error.notice(), c.Notice);
  }
}

// The contents fail in different ways: plain text, a system file cut at half its length, no bytes
// at all, another package's file, and a run of one letter.
TEST(StatisticalFileTest, AFileTheParserCannotReadIsADataError) {
  const std::string sav =
      WritePackageFile(PackageFile::kSav, {{"id"}, {"q1"}}, {{1.0, 1.0}, {2.0, 0.0}});
  struct Case {
    const char* Path;
    DataFormat Format;
    std::string Content;
    std::string Package;
  };
  const Case cases[] = {
      {"a.sav", DataFormat::kSpss, "id,q1\n1,1\n", "SPSS"},
      {"a.sav", DataFormat::kSpss, sav.substr(0, sav.size() / 2), "SPSS"},
      {"a.por", DataFormat::kSpss, "", "SPSS"},
      {"a.dta", DataFormat::kStata, sav, "Stata"},
      {"a.sas7bdat", DataFormat::kSas, std::string(4096, 'x'), "SAS"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile(c.Path, c.Content);
    const RuntimeError error = ErrorOf(fs, c.Path, OptionsFor(c.Format));
    EXPECT_EQ(error.number(), kDataError) << c.Path << " " << c.Content.size();
    EXPECT_EQ(error.site(), ErrorSite::kStatisticalFile) << c.Path << " " << c.Content.size();
    // Only the beginning and the end of the notice are fixed. What stands between the brackets
    // comes from the parser and may differ from case to case.
    const std::string start = std::string(c.Path) + " cannot be read as a " + c.Package + " file (";
    const std::string end = "): save it again from " + c.Package + ", or export it as CSV.";
    EXPECT_EQ(error.notice().substr(0, start.size()), start) << error.notice();
    // The size must exceed both parts together, which proves that the parser's words are not
    // empty. It also guards the subtraction below, which would wrap around for a notice shorter
    // than its ending.
    ASSERT_GT(error.notice().size(), start.size() + end.size()) << error.notice();
    EXPECT_EQ(error.notice().substr(error.notice().size() - end.size()), end) << error.notice();
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.Path;
  }
}

// Each case arms one fault on a file that exists and is valid, so the error can come only from the
// fault. The descriptor count must return to 0 in every case, even when the close itself fails.
TEST(StatisticalFileTest, TheFileIsReadThroughTheFileSystem) {
  const std::string dta =
      WritePackageFile(PackageFile::kDta, {{"id"}, {"q1"}}, {{1.0, 1.0}, {2.0, 0.0}});
  struct Case {
    const char* What;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*Arm)(FakeFileSystem&);
    int Number;
    ErrorSite Site;
  };
  const Case cases[] = {
      {"no file", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ENOENT); }, kFileNotFound,
       ErrorSite::kDataFileOpen},
      {"access", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EACCES); }, kAccessDenied,
       ErrorSite::kDataFileOpen},
      {"read", [](FakeFileSystem& fs) { fs.Fail(FileCall::kRead, EIO); }, kDiskReadError,
       ErrorSite::kDataFileRead},
      {"read later", [](FakeFileSystem& fs) { fs.FailAfter(FileCall::kRead, 100, EIO); },
       kDiskReadError, ErrorSite::kDataFileRead},
      {"close", [](FakeFileSystem& fs) { fs.Fail(FileCall::kClose, EIO); }, kDiskReadError,
       ErrorSite::kDataFileClose},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("d/a.dta", dta);
    c.Arm(fs);
    const RuntimeError error = ErrorOf(fs, "d/a.dta", OptionsFor(DataFormat::kStata));
    EXPECT_EQ(error.number(), c.Number) << c.What;
    EXPECT_EQ(error.site(), c.Site) << c.What;
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.What;
  }
  // Here no fault is armed: the directory itself does not exist, which must give the path error
  // and not the missing-file error of the first case.
  FakeFileSystem fs;
  EXPECT_EQ(ErrorOf(fs, "none/a.dta", OptionsFor(DataFormat::kStata)).number(), kPathNotFound);
}

// With transfers limited to 7, one read cannot bring in the file, so the reader has to go on until
// the end. The pipe carries the same bytes and must give the same table.
TEST(StatisticalFileTest, ShortReadsAndPipesAreReadWhole) {
  const std::string sav =
      WritePackageFile(PackageFile::kSav, {{"id"}, {"q1"}}, {{1.0, 1.0}, {2.0, 0.0}});
  FakeFileSystem fs;
  fs.AddFile("a.sav", sav);
  fs.AddPipe("p.sav", sav);
  fs.LimitTransfers(7);
  for (const char* path : {"a.sav", "p.sav"}) {
    const ResponseTable table = ReadStatisticalTable(fs, path, OptionsFor(DataFormat::kSpss));
    EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"1", "2"})) << path;
    EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1, 0})) << path;
  }
}

// The name's ending tells nothing and the option says only SPSS, so the reader must find out from
// the content which of the two parsers to use.
TEST(StatisticalFileTest, AnSpssFileIsToldByItsBytesNotItsName) {
  const std::vector<PackageVariable> variables = {{"id"}, {"q1"}};
  const std::vector<std::vector<PackageCell>> rows = {{5.0, 1.0}};
  for (const PackageFile file : {PackageFile::kSav, PackageFile::kPor}) {
    FakeFileSystem fs;
    fs.AddFile("data.bin", WritePackageFile(file, variables, rows));
    const ResponseTable table = ReadStatisticalTable(fs, "data.bin", OptionsFor(DataFormat::kSpss));
    EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"5"}));
    EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{1}));
  }
}

}  // namespace
}  // namespace prox
