/*
 * Feeds small tables, written as byte strings, to TableOfBytes and compares the ResponseTable it
 * returns, or the RuntimeError it raises, with values worked out by hand. The case lists start
 * from the options of Csv() or Categories() and change single settings through With(). Tables made
 * by LargeTable are then read with different numbers of threads, since the result and the fault
 * told must not depend on how the bytes are split. The last test goes through ReadTable instead,
 * with a fake file system, to show that a file and a pipe give the same table. The tests share no
 * state: each makes its own Workers.
 */
#include "patterns/table_reader.h"

#include <random>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/fake_file_system.h"

namespace prox {
namespace {

// Short enough to keep the expected answers in readable rows; the checks of MissingCount also
// count these marks in the expected answers.
constexpr std::uint8_t M = kMissingAnswer;

// Sets neither Header nor NoId, so a case that starts from here leaves the header to be found from
// the first row and takes identifiers from a column. The language is fixed because the notices are
// compared word for word.
TableOptions Csv() {
  TableOptions options;
  options.Format = DataFormat::kCsv;
  options.Language = Language::kEnglish;
  return options;
}

// One table and what must come out of it. ItemNames may not be empty, because the test divides by
// its size to get the number of subjects; Ids is empty when the options say NoId.
struct ReadCase {
  const char* Name;
  std::string Bytes;
  TableOptions Options;
  std::vector<std::string> ItemNames;  // from item 1
  std::vector<std::string> Ids;
  // Row by row: all the answers of the first subject, then those of the second. With two items,
  // {0, 1, 1, 0} is 0, 1 for the first subject and 1, 0 for the second.
  std::vector<std::uint8_t> Answers;
};

// Takes the options by value, so the change touches a copy and the caller's base stays as it was.
// Returning the copy lets a case state its settings in one expression inside an array's
// initializer.
TableOptions With(TableOptions options, const std::function<void(TableOptions&)>& change) {
  change(options);
  return options;
}

// A table whose answers may be categories 0..254.
TableOptions Categories() {
  TableOptions options = Csv();
  // This is the limit on what a field may hold, not what the table reports: ResponseTable's
  // MaxAnswer is expected to be the greatest answer found, such as 4 for a table read under this
  // limit.
  options.MaxAnswer = kMaxCategory;
  return options;
}

// Covers names, identifiers, quotes, blank lines and line ends for answers 0 and 1. Every case is
// read by a single worker, so a failure here concerns the rules of the fields and not the
// splitting into parts.
TEST(TableReaderTest, ReadsNamesIdentifiersAndAnswers) {
  // Whether the first row is a header turns on more than half of its item fields being no answers.
  // In "id,1,2,3" the fields 2 and 3 are none, two of three, so the row is a header without being
  // told. In "id,1,Q" only Q is none, one of two, which is not more than half, so that case has to
  // set Header. "id,,b" needs it too, since its empty field counts as missing.
  const ReadCase cases[] = {
      {"header found",
       "id,Q1,Q2\nP001,0,1\nP002,1,0\n",
       Csv(),
       {"Q1", "Q2"},
       {"P001", "P002"},
       {0, 1, 1, 0}},
      {"no header found", "1,0,1\n2,1,0\n", Csv(), {"I1", "I2"}, {"1", "2"}, {0, 1, 1, 0}},
      {"byte-order mark, CR LF, no last line end",
       "\xEF\xBB\xBFid,a,b\r\n7,1,1\r\n8,0,0",
       Csv(),
       {"a", "b"},
       {"7", "8"},
       {1, 1, 0, 0}},
      {"quoted names and identifiers",
       "\"\",\"Q 1\",\"Q,2\"\n\"P1\",\"1\",0\n",
       Csv(),
       {"Q 1", "Q,2"},
       {"P1"},
       {1, 0}},
      {"missing answers",
       "id,a,b,c,d\n1,,NA,.,1\n2,0, 1 ,NA,9\n",
       With(Csv(), [](TableOptions& o) { o.MissingCodes = {"9"}; }),
       {"a", "b", "c", "d"},
       {"1", "2"},
       {M, M, M, 1, 0, 1, M, M}},
      {"a missing code of several characters",
       "id,a\n1,-99\n2,1\n",
       With(Csv(), [](TableOptions& o) { o.MissingCodes = {"-99"}; }),
       {"a"},
       {"1", "2"},
       {M, 1}},
      {"no identifier",
       "a,b\n0,1\n1,1\n",
       With(Csv(), [](TableOptions& o) { o.NoId = true; }),
       {"a", "b"},
       {},
       {0, 1, 1, 1}},
      {"no identifier, no header",
       "0,1\n1,1\n",
       With(Csv(), [](TableOptions& o) { o.NoId = true; }),
       {"I1", "I2"},
       {},
       {0, 1, 1, 1}},
      {"other columns set aside",
       "id,age,Q1,Q2\nP1,23,0,1\nP2,41,1,1\n",
       With(Csv(), [](TableOptions& o) { o.ItemColumns = "3-4"; }),
       {"Q1", "Q2"},
       {"P1", "P2"},
       {0, 1, 1, 1}},
      {"items by name",
       "id,age,Q1,Q2\nP1,23,0,1\n",
       With(Csv(), [](TableOptions& o) { o.ItemColumns = "Q2"; }),
       {"Q2"},
       {"P1"},
       {1}},
      {"identifier elsewhere",
       "Q1,Q2,who\n0,1,anna\n",
       With(Csv(), [](TableOptions& o) { o.IdColumn = "who"; }),
       {"Q1", "Q2"},
       {"anna"},
       {0, 1}},
      {"items named like numbers", "id,1,2,3\nx,1,0,1\n", Csv(), {"1", "2", "3"}, {"x"}, {1, 0, 1}},
      {"header forced",
       "id,1,Q\nx,1,0\n",
       With(Csv(), [](TableOptions& o) { o.Header = true; }),
       {"1", "Q"},
       {"x"},
       {1, 0}},
      {"empty header field",
       "id,,b\nx,1,0\n",
       With(Csv(), [](TableOptions& o) { o.Header = true; }),
       {"I1", "b"},
       {"x"},
       {1, 0}},
      {"blank lines", "\nid,a\n\n1,1\n\n2,0\n\n", Csv(), {"a"}, {"1", "2"}, {1, 0}},
      {"lone CR line ends",
       "id,a,b\r1,1,0\r2,0,1\r\r3,1,1",
       Csv(),
       {"a", "b"},
       {"1", "2", "3"},
       {1, 0, 0, 1, 1, 1}},
      {"line ends inside quotes",
       "id,a\n\"x\ny\",1\n\"\r\n\",0\n",
       Csv(),
       {"a"},
       {"x\ny", "\r\n"},
       {1, 0}},
      {"tabs",
       "id\tQ1\tQ2\nP1\t0\t1\nP2\t\t1\n",
       With(Csv(), [](TableOptions& o) { o.Format = DataFormat::kTsv; }),
       {"Q1", "Q2"},
       {"P1", "P2"},
       {0, 1, M, 1}},
      {"empty fields side by side",
       "id,a,b,c,d\nP1,,,1,0\n,1,,,\nP3,0,,,1\n",
       Csv(),
       {"a", "b", "c", "d"},
       {"P1", "", "P3"},
       {M, M, 1, 0, 1, M, M, M, 0, M, M, 1}},
      {"empty fields side by side, tabs",
       "id\tQ1\tQ2\tQ3\nP1\t\t\t1\nP2\t1\t\t\n",
       With(Csv(), [](TableOptions& o) { o.Format = DataFormat::kTsv; }),
       {"Q1", "Q2", "Q3"},
       {"P1", "P2"},
       {M, M, 1, 1, M, M}},
      {"UTF-8 kept", "id,caff\xc3\xa8\n\xc3\x9c,1\n", Csv(), {"caff\xc3\xa8"}, {"\xc3\x9c"}, {1}},
  };
  Workers workers(1);
  for (const ReadCase& c : cases) {
    const ResponseTable table = TableOfBytes(workers, c.Bytes, c.Options);
    std::vector<std::string> names(c.ItemNames);
    // The table keeps an empty name at index 0, so that item 1 has its name at index 1. The cases
    // list names from item 1, and the empty one is put in front before comparing.
    names.insert(names.begin(), "");
    EXPECT_EQ(table.ItemNames, names) << c.Name;
    EXPECT_EQ(table.SubjectIds, c.Ids) << c.Name;
    EXPECT_EQ(table.Answers, c.Answers) << c.Name;
    // ItemCount leaves out the empty name at index 0, so it is compared with the case's own list
    // and not with names.
    EXPECT_EQ(table.ItemCount, c.ItemNames.size()) << c.Name;
    EXPECT_EQ(table.SubjectCount, c.Answers.size() / c.ItemNames.size()) << c.Name;
    EXPECT_EQ(table.MissingCount,
              static_cast<std::uint64_t>(std::count(c.Answers.begin(), c.Answers.end(), M)))
        << c.Name;
  }
}

// The group column is taken out of the items, and its values are numbered by their place in
// GroupNames, which is in sorted order and not in order of appearance. In the first case M comes
// first in the file, yet F is 0 and M is 1, so the subjects get 1, 0 and no group for NA.
TEST(TableReaderTest, TheGroupColumnGivesEachSubjectsGroupAndIsNoItem) {
  // Stands for a subject whose group field is missing, whether empty or NA; such a field adds no
  // entry to GroupNames.
  constexpr std::uint32_t N = kNoGroup;
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Group;
    std::uint8_t MaxAnswer;
    std::vector<std::string> ItemNames, GroupNames;
    std::vector<std::uint32_t> Groups;
    std::vector<std::uint8_t> Answers;
  };
  const Case cases[] = {
      {"a header, the group between items",
       "id,Q1,sex,Q2\n1,0,M,1\n2,1,F,1\n3,1,NA,0\n",
       "sex",
       1,
       {"Q1", "Q2"},
       {"F", "M"},
       {1, 0, N},
       {0, 1, 1, 1, 1, 0}},
      {"quoted values, by number",
       "id,g,Q1\r\n1,\"a,b\",0\r\n2,,1\r\n3,c,1\r\n",
       "2",
       1,
       {"Q1"},
       {"a,b", "c"},
       {0, N, 1},
       {0, 1, 1}},
      {"no header",
       "1,2,0,1\n2,1,1,1\n3,2,1,0\n",
       "2",
       1,
       {"I1", "I2"},
       {"1", "2"},
       {1, 0, 1},
       {0, 1, 1, 1, 1, 0}},
      {"a header of numbers found after the rows",
       "id,g,3,4\n1,1,0,1\n2,2,1,1\n",
       "2",
       4,
       {"3", "4"},
       {"1", "2"},
       {0, 1},
       {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    TableOptions options = Csv();
    options.GroupColumn = c.Group;
    options.MaxAnswer = c.MaxAnswer;
    // The same expected values serve both counts, so the numbering of groups may not depend on
    // which thread meets a value first.
    for (std::size_t threads : {1, 4}) {
      Workers workers(threads);
      const ResponseTable table = TableOfBytes(workers, c.Bytes, options);
      std::vector<std::string> names(c.ItemNames);
      names.insert(names.begin(), "");
      EXPECT_EQ(table.ItemNames, names) << c.Name;
      EXPECT_EQ(table.GroupNames, c.GroupNames) << c.Name;
      EXPECT_EQ(table.SubjectGroup, c.Groups) << c.Name;
      EXPECT_EQ(table.Answers, c.Answers) << c.Name;
    }
  }
}

// Uses enough rows for the table to be split, where a part may meet y before x. The group numbers
// must still be those of the whole table.
TEST(TableReaderTest, ManyRowsInPartsKeepTheirGroups) {
  std::string bytes = "id,g,Q1,Q2\n";
  std::vector<std::uint32_t> groups;
  for (int s = 0; s < 20000; ++s) {
    // As 7 leaves 1 when divided by 3, g is simply s % 3: rows 0, 1 and 2 give x, y and an empty
    // field, and the pattern repeats. Because x sorts before y, g itself is the expected group
    // number.
    const int g = (s * 7) % 3;
    bytes += std::to_string(s) + "," + (g == 2 ? std::string() : std::string(g == 0 ? "x" : "y")) +
             ",1,0\n";
    groups.push_back(g == 2 ? kNoGroup : static_cast<std::uint32_t>(g));
  }
  TableOptions options = Csv();
  options.GroupColumn = "g";
  Workers workers(8);
  const ResponseTable table = TableOfBytes(workers, bytes, options);
  EXPECT_EQ(table.GroupNames, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(table.SubjectGroup, groups);
}

// Groups are compared with one another, so one value is not enough. The third subject's empty
// field counts as no group and does not make a second one.
TEST(TableReaderTest, AGroupColumnWithOneValueIsADataError) {
  TableOptions options = Csv();
  options.GroupColumn = "sex";
  Workers workers(1);
  try {
    TableOfBytes(workers, "id,sex,Q1\n1,F,0\n2,F,1\n3,,1\n", options);
    // Reached only if nothing was raised. ADD_FAILURE records the failure without throwing, so the
    // handler below is not entered by it.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kDataError);
    EXPECT_EQ(error.notice(),
              "--group sex has one value, F: give a column with two or more groups.");
  }
}

// A table that must be refused. Site tells which kind of fault was found, and Notice is the whole
// text, compared byte for byte, so a change of wording in the reader has to be made here as well.
struct FaultCase {
  std::string Bytes;
  TableOptions Options;
  ErrorSite Site;
  const char* Notice;
};

// MaxAnswer is checked against the greatest answer present. Missing codes do not count towards it:
// with 9 as a code, a table holding 9 and 2 reports 2.
TEST(TableReaderTest, ReadsCategories) {
  struct Case {
    const char* Name;
    std::string Bytes;
    TableOptions Options;
    std::vector<std::string> ItemNames;  // from item 1
    std::vector<std::uint8_t> Answers;
    std::uint8_t MaxAnswer;
  };
  // A limit equal to the greatest answer in its table, to show that the limit itself is accepted.
  const TableOptions up_to_four = With(Categories(), [](TableOptions& o) { o.MaxAnswer = 4; });
  const Case cases[] = {
      {"one digit", "id,Q1,Q2\nP1,0,2\nP2,4,1\n", Categories(), {"Q1", "Q2"}, {0, 2, 4, 1}, 4},
      {"digits",
       "id,Q1,Q2\nP1,10,254\nP2,007,0\n",
       Categories(),
       {"Q1", "Q2"},
       {10, 254, 7, 0},
       254},
      {"blanks around",
       "id,Q1,Q2\nP1, 12 ,\t3\nP2,  0,1 \n",
       Categories(),
       {"Q1", "Q2"},
       {12, 3, 0, 1},
       12},
      {"a package's whole numbers",
       "id,Q1,Q2\nP1,2.0,1.00\nP2,0.,3\n",
       Categories(),
       {"Q1", "Q2"},
       {2, 1, 0, 3},
       3},
      {"missing beside categories",
       "id,Q1,Q2\nP1,,9\nP2,NA,2\n",
       With(Categories(), [](TableOptions& o) { o.MissingCodes = {"9"}; }),
       {"Q1", "Q2"},
       {M, M, M, 2},
       2},
      {"quoted", "id,Q1\nP1,\"3\"\nP2,\" 2.0\"\n", Categories(), {"Q1"}, {3, 2}, 3},
      {"right and wrong alone",
       "id,Q1,Q2\nP1,0,1\nP2,1,1\n",
       Categories(),
       {"Q1", "Q2"},
       {0, 1, 1, 1},
       1},
      {"up to a greatest answer", "id,Q1\nP1,4\nP2,0\n", up_to_four, {"Q1"}, {4, 0}, 4},
      {"a whole number of right and wrong", "id,Q1\nP1,1.0\nP2,0\n", Csv(), {"Q1"}, {1, 0}, 1},
      // Numbers as names over right and wrong answers: a header, as with
      // answers 0 and 1 alone; over categories, a row of answers.
      {"a header of numbers",
       "id,1,2,3\nP1,0,1,1\nP2,1,,0\n",
       Categories(),
       {"1", "2", "3"},
       {0, 1, 1, 1, M, 0},
       1},
      {"a header of numbers without identifiers",
       "5,6\n0,1\n1,0\n",
       With(Categories(), [](TableOptions& o) { o.NoId = true; }),
       {"5", "6"},
       {0, 1, 1, 0},
       1},
      // Rows of one digit an item, read eight bytes at a time.
      {"rows of digits",
       "id,a,b,c,d,e,f,g,h,i\nP1,0,1,2,3,4,5,6,7,8\nP2,9,0,0,1,1,0,1,0,1\n",
       Categories(),
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1, 1, 0, 1, 0, 1},
       9},
      {"rows of digits, one a missing code",
       "id,a,b,c,d,e,f,g,h,i\nP1,0,1,2,3,4,3,2,1,0\nP2,2,0,0,1,1,0,1,0,1\n",
       With(Categories(), [](TableOptions& o) { o.MissingCodes = {"3"}; }),
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       {0, 1, 2, M, 4, M, 2, 1, 0, 2, 0, 0, 1, 1, 0, 1, 0, 1},
       4},
      {"rows of digits and a longer field",
       "id,a,b,c,d,e,f,g,h,i\nP1,0,1,2,3,4,3,2,1,10\nP2,2,0,0,1,1,0,1,0,1\n",
       Categories(),
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       {0, 1, 2, 3, 4, 3, 2, 1, 10, 2, 0, 0, 1, 1, 0, 1, 0, 1},
       10},
      {"a first row of categories",
       "id,1,2,3\nP1,0,1,1\nP2,1,2,0\n",
       Categories(),
       {"I1", "I2", "I3"},
       {1, 2, 3, 0, 1, 1, 1, 2, 0},
       3},
  };
  Workers workers(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ResponseTable table = TableOfBytes(workers, c.Bytes, c.Options);
    std::vector<std::string> names(c.ItemNames);
    names.insert(names.begin(), "");
    EXPECT_EQ(table.ItemNames, names) << c.Name;
    EXPECT_EQ(table.Answers, c.Answers) << c.Name;
    EXPECT_EQ(table.SubjectCount, c.Answers.size() / c.ItemNames.size()) << c.Name;
    // Identifiers are one for each subject or none at all. A first row taken as answers counts
    // too, so "id" is then itself an identifier.
    EXPECT_EQ(table.SubjectIds.size(), c.Options.NoId ? 0 : table.SubjectCount) << c.Name;
    EXPECT_EQ(table.MaxAnswer, c.MaxAnswer) << c.Name;
    EXPECT_EQ(table.MissingCount,
              static_cast<std::uint64_t>(std::count(c.Answers.begin(), c.Answers.end(), M)))
        << c.Name;
  }
}

// Tries values just outside the rules: 5 under a limit of 4, 255 under 254, and the colon, which
// follows 9 in ASCII and would pass for ten if a digit were only reduced by '0'. A sign, a blank
// between digits, a fraction other than zeros and a point with no digit before it are refused too.
TEST(TableReaderTest, AValueThatIsNoCategoryIsAFault) {
  // With RightAndWrong set, the notice points to the models for ordered categories instead of
  // giving the range of answers. It does so for 10 as well as for 2.
  const TableOptions right_and_wrong = With(Csv(), [](TableOptions& o) { o.RightAndWrong = true; });
  const FaultCase cases[] = {
      {"id,a,b,c,d,e,f\n1,0,1,2,3,4,5\n",
       With(Categories(), [](TableOptions& o) { o.MaxAnswer = 4; }), ErrorSite::kTableValue,
       "line 2, column 'f': '5' is neither an answer (0 to 4) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,a,b,c,d,e,f\n1,0,1,:,3,4,1\n", Categories(), ErrorSite::kTableValue,
       "line 2, column 'c': ':' is neither an answer (0 to 254) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1\n1,255\n", Categories(), ErrorSite::kTableValue,
       "line 2, column 'Q1': '255' is neither an answer (0 to 254) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1\n1,2.5\n", Categories(), ErrorSite::kTableValue,
       "line 2, column 'Q1': '2.5' is neither an answer (0 to 254) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1\n1,-1\n", Categories(), ErrorSite::kTableValue,
       "line 2, column 'Q1': '-1' is neither an answer (0 to 254) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1\n1,1 2\n", Categories(), ErrorSite::kTableValue,
       "line 2, column 'Q1': '1 2' is neither an answer (0 to 254) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1\n1,.5\n", Categories(), ErrorSite::kTableValue,
       "line 2, column 'Q1': '.5' is neither an answer (0 to 254) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1,Q2\n1,0,1\n2,1,2\n", right_and_wrong, ErrorSite::kTableValue,
       "line 3, column 'Q2': '2' is neither right nor wrong (0 or 1) nor missing: give --model "
       "pcm or --model rsm for ordered categories."},
      {"id,Q1,Q2\n1,0,1\n2,1,10\n", right_and_wrong, ErrorSite::kTableValue,
       "line 3, column 'Q2': '10' is neither right nor wrong (0 or 1) nor missing: give --model "
       "pcm or --model rsm for ordered categories."},
  };
  Workers workers(1);
  for (const FaultCase& c : cases) {
    try {
      TableOfBytes(workers, c.Bytes, c.Options);
      ADD_FAILURE() << "no fault in " << c.Bytes;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.site(), c.Site) << c.Bytes;
      EXPECT_EQ(error.notice(), c.Notice) << c.Bytes;
    }
  }
}

// Pins down the place that is told as well as the wording. Lines are those of the file: blank ones
// count, and a row with a line end inside quotes is named by the line it starts on.
TEST(TableReaderTest, AFaultOfTheDataSaysWhereAndWhatToChange) {
  // Notices are in code page 437, where \x8a is e with a grave accent and \x82 e with an acute
  // one, so the expected Italian text is written with those bytes and not in UTF-8.
  const TableOptions italian =
      With(Csv(), [](TableOptions& o) { o.Language = Language::kItalian; });
  // In "1,0,yes" one of two item fields is no answer, not more than half, so the row is read as
  // answers, and the notice suggests --header and names the column by its number. Control
  // characters in a value are shown as escapes, and a long value is cut after 40 characters with
  // three points added. A header with nothing below it is told like an empty file.
  const FaultCase cases[] = {
      {"id,Q1,Q2\n1,0,1\n2,1,2\n", Csv(), ErrorSite::kTableValue,
       "line 3, column 'Q2': '2' is neither an answer (0 to 1) nor missing (empty, NA, . or a "
       "--missing code)."},
      {"id,Q1,Q2\n1,0,1\n2,1,2\n", italian, ErrorSite::kTableValue,
       "riga 3, colonna 'Q2': '2' non \x8a n\x82 una risposta (da 0 a 1) n\x82 mancante (vuoto, "
       "NA, . o un codice di --missing)."},
      {"1,0,yes\n2,1,1\n", Csv(), ErrorSite::kTableValue,
       "line 1, column '3': 'yes' is neither an answer (0 to 1) nor missing: if line 1 is a "
       "header, use --header."},
      {"id,1,Q\nx,1,0\n", Csv(), ErrorSite::kTableValue,
       "line 1, column '3': 'Q' is neither an answer (0 to 1) nor missing: if line 1 is a "
       "header, use --header."},
      {"id,Q1\n1,0\n2,\"1\n\t0\"\n3,x\n", Csv(), ErrorSite::kTableValue,
       "line 3, column 'Q1': '1\\n\\t0' is neither an answer (0 to 1) nor missing (empty, NA, . or "
       "a "
       "--missing code)."},
      {"id,Q1,Q2\n1,0,1\n2,1\n", Csv(), ErrorSite::kTableRowLength,
       "line 3 holds 2 fields, the first row 3: every row needs the same number of fields."},
      {"id,Q1,Q2\n1,0,1\n\n2,1,0,1\n", Csv(), ErrorSite::kTableRowLength,
       "line 4 holds 4 fields, the first row 3: every row needs the same number of fields."},
      {"id,Q1\n1,0\n2,\"1\n", Csv(), ErrorSite::kTableRead,
       "line 3: a quoted field is not closed before the end of the file."},
      {"id,Q1,Q2\n1,0,1\n", With(Csv(), [](TableOptions& o) { o.Header = false; }),
       ErrorSite::kTableHeader,
       "line 1 looks like a header ('Q1' is not an answer): use --header."},
      {"1,0,1\n2,1,1\n", With(Csv(), [](TableOptions& o) { o.Header = true; }),
       ErrorSite::kTableHeader,
       "line 1 looks like a row of answers, not a header: use --no-header."},
      {"", Csv(), ErrorSite::kTableRead, "the data file holds no row of answers."},
      {"\n\r\n", Csv(), ErrorSite::kTableRead, "the data file holds no row of answers."},
      {"id,Q1,Q2\n", Csv(), ErrorSite::kTableRead, "the data file holds no row of answers."},
      {"id,Q1\n1,0123456789012345678901234567890123456789xyz\n", Csv(), ErrorSite::kTableValue,
       "line 2, column 'Q1': '0123456789012345678901234567890123456789...' is neither an answer "
       "(0 to 1) nor missing (empty, NA, . or a --missing code)."},
      {"id,Q1\n1,0\n", With(Csv(), [](TableOptions& o) { o.ItemColumns = "Q9"; }),
       ErrorSite::kTableColumns,
       "--item-columns: the table has no column 'Q9' (its columns: 'id', 'Q1'); a number is a "
       "column's position from 1, any other text a column's name."},
  };
  Workers workers(1);
  for (const FaultCase& c : cases) {
    try {
      TableOfBytes(workers, c.Bytes, c.Options);
      ADD_FAILURE() << "no fault in " << c.Bytes;
    } catch (const RuntimeError& error) {
      // All these faults share one error number, so only the site and the notice tell them apart.
      EXPECT_EQ(error.number(), kDataError) << c.Bytes;
      EXPECT_EQ(error.site(), c.Site) << c.Bytes;
      EXPECT_EQ(error.notice(), c.Notice) << c.Bytes;
    }
  }
}

// A table large enough to be read in parts, with quoted identifiers
// (some holding line ends) or quotes that break the rules.
std::string LargeTable(std::size_t rows, std::size_t items, bool quotes, bool irregular,
                       bool mixed_ends = false) {
  // The seed is fixed, and the standard sets the numbers this generator yields, so each run reads
  // the same bytes and a failure can be repeated.
  std::mt19937 random(20261226);
  std::string bytes = "id";
  for (std::size_t j = 1; j <= items; ++j) bytes += ",Q" + std::to_string(j);
  bytes += "\r\n";
  for (std::size_t r = 0; r < rows; ++r) {
    // Rows 5, 102, 199 and so on. The identifier holds a comma, a line end and doubled quotes, so
    // not every line end is the end of a row, and a part may not simply begin after one.
    if (quotes && r % 97 == 5) {
      bytes += "\"P," + std::to_string(r) + "\n\"\"x\"\"\"";
    } else if (irregular && r % 89 == 3) {
      // The quote stands after the P, so it does not open a quoted field and the row stays a row.
      // It does upset any reckoning of quoted stretches from the number of quotes alone.
      bytes += "P\"" + std::to_string(r);
    } else {
      bytes += "P" + std::to_string(r);
    }
    for (std::size_t j = 0; j < items; ++j) {
      // Of the values 0 to 10, five give 0, five give 1 and 10 gives NA. The longer NA makes the
      // rows differ in length.
      const unsigned v = random() % 11;
      bytes += v == 10 ? ",NA" : v % 2 == 0 ? ",0" : ",1";
    }
    if (mixed_ends && r % 7 == 1) {
      // The next row begins with P or a quote, never with a line feed, so this cannot turn into a
      // CR LF.
      bytes += "\r";  // a CR alone
    } else if (mixed_ends && r % 11 == 2) {
      // The first line feed ends the row, and the CR LF after it makes an empty line, which must
      // not add a subject.
      bytes += "\n\r\n";  // and a blank line
    } else {
      bytes += r % 3 == 0 ? "\r\n" : "\n";
    }
  }
  return bytes;
}

// Reads the same bytes with one worker and with eight and expects equal tables, for each mixture
// of quotes, stray quotes and line ends.
TEST(TableReaderTest, TheTableIsTheSameWhateverTheThreads) {
  for (const auto& [quotes, irregular, mixed] : {std::tuple{false, false, false},
                                                 {true, false, false},
                                                 {true, true, false},
                                                 {false, false, true},
                                                 {true, false, true}}) {
    const std::string bytes = LargeTable(20000, 40, quotes, irregular, mixed);
    Workers one(1);
    Workers many(8);
    const ResponseTable a = TableOfBytes(one, bytes, Csv());
    const ResponseTable b = TableOfBytes(many, bytes, Csv());
    // Comparing the two tables would miss a mistake they share, so the count is also held to the
    // number of rows written.
    EXPECT_EQ(a.SubjectCount, 20000u);
    EXPECT_EQ(a.Answers, b.Answers);
    EXPECT_EQ(a.SubjectIds, b.SubjectIds);
    EXPECT_EQ(a.MissingCount, b.MissingCount);
    EXPECT_EQ(a.ItemNames, b.ItemNames);
    if (quotes) {
      // Row 5 is the first with a quoted identifier: the outer quotes go, each doubled quote
      // becomes one, and the comma and the line end stay.
      EXPECT_EQ(a.SubjectIds[5], "P,5\n\"x\"");
    }
  }
}

TEST(TableReaderTest, TheFirstFaultInTheFileIsToldWhateverTheThreads) {
  std::string bytes = LargeTable(20000, 40, true, false);
  // Two faults far apart: the first in the file is told.
  const std::size_t late = bytes.size() * 9 / 10;
  // Lies well before the other place, so with several threads the later fault may be met first;
  // the earlier one must still be told.
  const std::size_t early = bytes.size() / 3;
  // Each replacement puts two bytes in place of two, so the table keeps its length and the second
  // position stays right after the first change.
  bytes.replace(bytes.find(",1", late), 2, ",Y");
  bytes.replace(bytes.find(",0", early), 2, ",Z");
  // Counts line feeds, not rows, because those inside quoted identifiers are lines of the file
  // too. This table is made without mixed ends, so each row's end has exactly one.
  const std::string line =
      std::to_string(1 + std::count(bytes.begin(), bytes.begin() + bytes.find(",Z"), '\n'));
  for (std::size_t threads : {1, 3, 8}) {
    Workers workers(threads);
    try {
      TableOfBytes(workers, bytes, Csv());
      ADD_FAILURE() << "no fault with " << threads << " threads";
    } catch (const RuntimeError& error) {
      // The comma and blank after the number keep a longer number that begins with the same digits
      // from matching.
      EXPECT_NE(error.notice().find("line " + line + ", "), std::string::npos) << error.notice();
      EXPECT_NE(error.notice().find("'Z'"), std::string::npos) << error.notice();
    }
  }
}

// The same bytes come once as a regular file, which can be mapped, and once as a pipe, which has
// to be read through. A path that does not exist must raise the file system's own error number and
// not kDataError.
TEST(TableReaderTest, ReadsAFileAndAPipeAlike) {
  FakeFileSystem fs;
  const std::string bytes = "id,Q1,Q2\nP1,0,1\nP2,1,NA\n";
  fs.AddFile("t.csv", bytes);
  fs.AddPipe("p.csv", bytes);
  Workers workers(2);
  const ResponseTable file = ReadTable(fs, workers, "t.csv", Csv());
  const ResponseTable pipe = ReadTable(fs, workers, "p.csv", Csv());
  EXPECT_EQ(file.Answers, (std::vector<std::uint8_t>{0, 1, 1, M}));
  EXPECT_EQ(pipe.Answers, file.Answers);
  EXPECT_EQ(pipe.SubjectIds, file.SubjectIds);
  try {
    ReadTable(fs, workers, "none.csv", Csv());
    ADD_FAILURE() << "no error for a file that is not there";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kFileNotFound);
  }
}

}  // namespace
}  // namespace prox
