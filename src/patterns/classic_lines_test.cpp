/*
 * Checks CheckClassicLines and the two table readers on short strings, comparing tables field by
 * field and errors by their site and whole notice. RightAndWrong and Categories give the options
 * of the two kinds of run. LinesNotice turns a raised error into a string, so that one list of
 * cases covers lines that pass and lines that are refused. A change to the wording of these
 * notices in the catalogue has to be carried over here.
 */
#include "patterns/classic_lines.h"

#include <gtest/gtest.h>

#include "base/runtime_error.h"

namespace prox {
namespace {

// MaxAnswer keeps its default, which has to refuse a 2 for the notice about ordered categories to
// appear.
TableOptions RightAndWrong() {
  TableOptions options;
  options.RightAndWrong = true;
  options.Language = Language::kEnglish;
  return options;
}

TableOptions Categories() {
  TableOptions options;
  // The greatest answer these tests accept; 255 is refused further down.
  options.MaxAnswer = 254;
  options.Language = Language::kEnglish;
  return options;
}

// The notice CheckClassicLines raises, "" when it raises none.
std::string LinesNotice(std::string_view bytes, std::uint32_t items, bool codes,
                        Language language = Language::kEnglish) {
  try {
    CheckClassicLines(bytes, items, codes, language);
  } catch (const RuntimeError& error) {
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a string.
    EXPECT_EQ(error.number(), kDataError);
    EXPECT_EQ(error.site(), ErrorSite::kClassicLines);
    return error.notice();
  }
  return "";
}

TEST(ClassicLinesTest, LinesOfTheWrongLengthAreTold) {
  struct Case {
    const char* Bytes;
    std::uint32_t Items;
    bool Codes;
    const char* Notice;
  };
  // Two cases have a single line: one of 10 values is longer than the record of 4 and passes, one
  // of 3 is shorter and is told. The literal with \x1a is broken in two because a hex escape would
  // take the digit after it as its own.
  const Case cases[] = {
      // A code and the answers on each line: right.
      {"1 0 1 1\n2 1 1 0\n", 3, true, ""},
      // The code column left out.
      {"0 1 1\n1 1 0\n", 3, true,
       "line 1 holds 3 values; with 3 items a record is a code and 3 answers: does the file "
       "lack the code column? (--no-id)"},
      {"\n\n0 1 1\r\n1 1 0\r\n", 3, true,
       "line 3 holds 3 values; with 3 items a record is a code and 3 answers: does the file "
       "lack the code column? (--no-id)"},
      // A column too many.
      {"1 9 0 1 1\n2 9 1 1 0\n", 3, true,
       "line 1 holds 5 values; with 3 items a record is a code and 3 answers: does the file "
       "lack the code column? (--no-id)"},
      // Records over two lines of one length, or two records a line.
      {"1 0\n1 1\n2 1\n1 0\n", 3, true, ""},
      {"1 0 1 1 2 1 1 0\n", 3, true, ""},
      // Every record on one line, the data ending early: the reader's warning.
      {"1 0 1 1 2 1 1 0 3 1\n", 3, true, ""},
      // One line shorter than a record: the code column left out.
      {"0 1 1\n", 3, true,
       "line 1 holds 3 values; with 3 items a record is a code and 3 answers: does the file "
       "lack the code column? (--no-id)"},
      // Lines of several lengths: the reader's business.
      {"1 0 1\n1\n2 1 1 0\n", 3, true, ""},
      // Only the data before 1Ah count.
      {"1 0 1 1\n2 1 1 0\n\x1a"
       "0 1\n",
       3, true, ""},
      {"", 3, true, ""},
      // Answers alone.
      {"0 1 1\n1 1 0\n", 3, false, ""},
      {"1 0 1 1\n2 1 1 0\n", 3, false,
       "line 1 holds 4 values; with 3 items and --no-id a record is 3 answers: does the file "
       "have a code column? (leave out --no-id)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesNotice(c.Bytes, c.Items, c.Codes), c.Notice) << c.Bytes;
  }
  // The notice is in code page 437, where 8Ah is the e with a grave accent.
  EXPECT_EQ(LinesNotice("0 1 1\n1 1 0\n", 3, true, Language::kItalian),
            "la riga 1 ha 3 valori; con 3 item un record \x8a un codice e 3 risposte: manca al "
            "file la colonna dei codici? (--no-id)");
}

TEST(ClassicLinesTest, AnswersAloneAreRecordsCodedByTheirLines) {
  const ResponseTable table = ClassicAnswers("0 1 1\n\n1 1 0\r\n 0 0 0", 3, RightAndWrong());
  EXPECT_EQ(table.SubjectCount, 3u);
  EXPECT_EQ(table.ItemCount, 3u);
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{0, 1, 1, 1, 1, 0, 0, 0, 0}));
  // The blank line gives no record but keeps its number, so the identifiers skip 2.
  EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(table.ItemNames, (std::vector<std::string>{"", "I1", "I2", "I3"}));
  EXPECT_TRUE(table.Complete());
}

TEST(ClassicLinesTest, AnswersAloneMustFillTheirLines) {
  struct Case {
    const char* Bytes;
    ErrorSite Site;
    const char* Notice;
  };
  // The cases follow the order of the checks: the length of a line, then its values, and at the
  // end of the data whether there was any record.
  const Case cases[] = {
      {"0 1 1\n1 1\n", ErrorSite::kClassicLines,
       "line 2 holds 2 values; with 3 items and --no-id a record is 3 answers: does the file "
       "have a code column? (leave out --no-id)"},
      {"0 1 1\n1 2 0\n", ErrorSite::kTableValue,
       "line 2, column 'I2': '2' is neither right nor wrong (0 or 1) nor missing: give --model "
       "pcm or --model rsm for ordered categories."},
      {"\n \n", ErrorSite::kTableRead, "the data file holds no row of answers."},
  };
  for (const Case& c : cases) {
    try {
      ClassicAnswers(c.Bytes, 3, RightAndWrong());
      // Reached only when nothing was raised; the loop then goes on with the other cases.
      ADD_FAILURE() << "no error for " << c.Bytes;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.site(), c.Site) << c.Bytes;
      EXPECT_EQ(error.notice(), c.Notice) << c.Bytes;
    }
  }
}

TEST(ClassicLinesTest, AnswersAloneMayBeCategories) {
  // The second row begins with 254 itself, so the limit is shown to be included.
  const ResponseTable table = ClassicAnswers("0 12 3\n254 0 1\n", 3, Categories());
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{0, 12, 3, 254, 0, 1}));
  EXPECT_EQ(table.MaxAnswer, 254);
}

TEST(ClassicLinesTest, RecordsWithCodesRunOverTheLines) {
  const ResponseTable table =
      ClassicCategories("17 0 2\n3\n x9 4 0 1\n\x1a 5 5 5 5", 3, Categories());
  EXPECT_EQ(table.SubjectCount, 2u);
  EXPECT_EQ(table.ItemCount, 3u);
  EXPECT_EQ(table.Answers, (std::vector<std::uint8_t>{0, 2, 3, 4, 0, 1}));
  // Codes are kept as text, so "x9" need not be a number.
  EXPECT_EQ(table.SubjectIds, (std::vector<std::string>{"17", "x9"}));
  EXPECT_EQ(table.ItemNames, (std::vector<std::string>{"", "I1", "I2", "I3"}));
  // The greatest answer in the data, not the 254 the options allow.
  EXPECT_EQ(table.MaxAnswer, 4);
  EXPECT_TRUE(table.Complete());
}

TEST(ClassicLinesTest, RecordsWithCodesHoldWholeAnswers) {
  struct Case {
    const char* Bytes;
    ErrorSite Site;
    const char* Notice;
  };
  // In the first case record 2 has its code and two answers, so the data end while the answer to
  // item 3 is awaited. 255 is above the limit, and -1 fails on its sign, which is not a digit. In
  // the last case 1Ah comes first, and the whole record behind it does not count.
  const Case cases[] = {
      {"1 0 1 1\n2 1 1\n", ErrorSite::kClassicLines,
       "the data end inside a record (line 2): with 3 items a record is a code and 3 answers."},
      {"1 0 1 1\n2 1 255 0\n", ErrorSite::kTableValue,
       "line 2, column 'I2': '255' is neither an answer (0 to 254) nor missing (empty, NA, . or "
       "a --missing code)."},
      {"1 0 1 1\n2 1 -1 0\n", ErrorSite::kTableValue,
       "line 2, column 'I2': '-1' is neither an answer (0 to 254) nor missing (empty, NA, . or "
       "a --missing code)."},
      {"\x1a"
       "1 0 1 1",
       ErrorSite::kTableRead, "the data file holds no row of answers."},
  };
  for (const Case& c : cases) {
    try {
      // The table is dropped, as only the error matters here.
      ClassicCategories(c.Bytes, 3, Categories());
      ADD_FAILURE() << "no error for " << c.Bytes;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.site(), c.Site) << c.Bytes;
      EXPECT_EQ(error.notice(), c.Notice) << c.Bytes;
    }
  }
}

}  // namespace
}  // namespace prox
