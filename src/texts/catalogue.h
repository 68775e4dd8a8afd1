// The catalogue: every text a user sees, in each language, in one place.
// A translator finds all of one language in one file (italian.cpp,
// english.cpp); this header gives the shape they fill in.
//
// Every text is UTF-8. Where a text goes to the console or the listing,
// which speak code page 437, the caller converts it there (Utf8ToCp437);
// each character of the classic texts has its code page 437 form, so the
// bytes are the classic ones. A text with values in it marks their places
// with {1}, {2}, ... (FillIn, texts/fill_in.h), so that a language may put
// them in its own order.
//
// A text is a view of a string literal: it lives as long as the program.
#ifndef PROX_TEXTS_CATALOGUE_H_
#define PROX_TEXTS_CATALOGUE_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "texts/language.h"

namespace prox {

// One line naming the program and its version, on the screen and in the
// listing alike, the same in both languages.
inline constexpr const char* TitleLine = "prox 1.0 - Rasch analysis by PROX";

// The classic texts, in two numbered tables. Entry numbers are part of the
// interface and start at 1; entry 0 is empty.
//
// RunMessages: the dialogue, the result headings, the notices.
inline constexpr std::size_t kRunMessageCount = 13;
// ScreeningMessages: the screening and pattern report.
inline constexpr std::size_t kScreeningMessageCount = 8;

enum RunMessage : std::size_t {
  kPromptSubjects = 1,
  kPromptItems = 2,
  kPromptFile = 3,
  kItemHeading = 4,
  kScoreHeading = 5,
  kMatrixTitle = 6,
  kMissingData = 7,
  kListingIsDataFile = 8,  // followed by the file name
  kTooFewItems = 9,        // no estimate: fewer than two items left
  kTooFewSubjects = 10,    // no estimate: fewer than two subjects scored
  kSpreadTooWide = 11,     // no estimate: U x V reaches 8.3521
  kNotFinite = 12,         // no estimate: a value overflowed
  kNameNamesNoFile = 13,   // followed by the data file name
};

// Entries 4 and 5 belong to the report form for records without a subject
// code, which this system does not read; no line uses them, and the entries
// after them keep their numbers.
enum ScreeningMessage : std::size_t {
  kDeletedSubjects = 1,    // heading of the codes set aside
  kAllWrongLabel = 2,      // before the codes of the subjects with every item wrong
  kAllRightLabel = 3,      // before the codes of the subjects with every item right
  kAllWrongCount = 4,      // after a count of all-wrong subjects (unused)
  kAllRightCount = 5,      // after a count of all-right subjects (unused)
  kSubjectsHeading = 6,    // heading of the codes column of the pattern table
  kPatternTotalLabel = 7,  // before the number of patterns
  kValidCasesLabel = 8,    // before the number of valid subjects
};

using RunMessageTable = std::array<std::string_view, kRunMessageCount + 1>;
using ScreeningMessageTable = std::array<std::string_view, kScreeningMessageCount + 1>;

// One line of --help for each option.
struct OptionHelp {
  std::string_view Subjects, Items, Data, Listing, ItemTable, PersonTable, CategoryTable, Summary,
      Method, Model, Report, Threads, Format, Header, NoHeader, IdColumn, NoId, ItemColumns,
      Missing, Group, DifTable, Help, Version;
};

// The usage line, the usage errors and --help. {1} is the option (or the
// argument) as written, in quotes; {2} the value refused, or for NotAnOption
// the option meant, with its "--".
struct UsageTexts {
  std::string_view Usage;  // the usage line's first word, before "prox [/E] ..."
  std::string_view UnknownOption;
  std::string_view MissingValue;
  std::string_view UnexpectedValue;
  std::string_view GivenTwice;
  std::string_view BadValue;
  std::string_view NotAnOption;      // an argument that begins with a dash other than "-"
  std::string_view StrayArgument;    // a plain argument besides the language argument
  std::string_view Conflict;         // {1} the option, {2} the other one
  std::string_view NotATable;        // {1} an option of tables, {2} the data file's name
  std::string_view NotATableFormat;  // {1} an option of tables, with --format classic
  std::string_view Needs;            // {1} the option, {2} the option it needs
  std::string_view HelpIntro;        // the paragraph after the usage line, ending in "\n\n"
  std::string_view HelpEnd;          // the line after the options, ending in "\n"
  OptionHelp Options;
};

// The files of a run, as a clash names them ("the listing").
struct FileNames {
  std::string_view DataFile, Listing, ItemTable, PersonTable, Summary, Report, CategoryTable,
      DifTable;
};

// What the options add to a run: the warnings on the data, the clash of
// two files, a bad token, and why CML gives no estimate.
struct NoticeTexts {
  std::string_view MissingRecords;  // {1} records missing
  std::string_view ValuesRemain;
  std::string_view OtherAnswers;  // {1} answers, {2} the first one's record
  std::string_view RecordLines;   // {1} lines, {2} the first one's number
  FileNames Files;
  std::string_view SameFile;       // {1} and {2} files (FileNames), {3} the name
  std::string_view CannotWrite;    // {1} the file (FileNames), {2} the name, {3} why
  std::string_view NamesNoFile;    // why: the name ends in "/", "." or ".."
  std::string_view NoFolder;       // why: its folder does not exist
  std::string_view IsFolder;       // why: the name is a folder
  std::string_view NoRight;        // why: no right to write it
  std::string_view NoReader;       // why: a named pipe that nothing reads
  std::string_view NotOpen;        // why: a descriptor that is not open
  std::string_view Refused;        // why: any other refusal
  std::string_view NotANumber;     // {1} the token, {2} record, {3} where, {4} line
  std::string_view SubjectCode;    // where: the subject code
  std::string_view Answer;         // where: answer {1}
  std::string_view CmlNoEstimate;  // {1} one of the reasons below
  std::string_view CmlTooFewItems;
  std::string_view CmlItemNoneRight;  // {1} the item
  std::string_view CmlItemAllRight;   // {1} the item
  std::string_view CmlNoFiniteMaximum;
  std::string_view CmlNotConverged;
  std::string_view CmlNotPositive;
  std::string_view CmlCategoryUnchosen;     // {1} the item's name
  std::string_view CmlCategoriesUnbounded;  // ordered categories' likelihood without a maximum
  // A table with missing answers has no listing: {1} answers missing, {2}
  // the results files written instead.
  std::string_view NoListing;
  std::string_view NoListingNothingWritten;  // {1} answers missing; no results file asked for
  // A run on ordered categories has no listing: {1} the model ("pcm",
  // "rsm"), {2} the results files written.
  std::string_view NoListingCategories;
  std::string_view NoListingCategoriesNothingWritten;  // {1} the model; none asked for
  // Answers above 1 with no --model: the partial credit model is fitted.
  std::string_view PartialCreditChosen;
  // With --group: {1} subjects whose group is missing, {2} the column.
  std::string_view Ungrouped;
  std::string_view UngroupedOne;  // one such subject: {2} the column
};

// The data errors of tables and of the classic format read with options:
// each says what is wrong and what to change. {N} are the values each
// names.
struct DataErrorTexts {
  // The choice of columns (--id-column, --item-columns).
  std::string_view NoSuchColumn;    // {1} the option, {2} the entry, {3} the table's columns
  std::string_view RangeBackwards;  // {1} the range
  std::string_view ChosenTwice;     // {1} the column's name
  std::string_view EmptyEntry;      // {1} the option's value
  std::string_view IdIsItem;        // {1} the column's name
  std::string_view NoItemColumns;
  std::string_view GroupIsItem;  // {1} the column's name: --group names an item or the identifier
  std::string_view OneGroup;     // {1} the column's name, {2} its one value
  std::string_view NoGroup;      // {1} the column's name, which has no value
  // The reading of a table.
  std::string_view NoRows;
  std::string_view NotAnAnswer;       // {1} line, {2} column, {3} value, {4} greatest answer
  std::string_view NotAnAnswerFirst;  // as NotAnAnswer, on line 1 without --header/--no-header
  std::string_view NotRightOrWrong;   // as NotAnAnswer, where answers are right and wrong only
  std::string_view RowLength;         // {1} line, {2} its fields, {3} the first row's fields
  std::string_view UnclosedQuote;     // {1} the line where the field opens
  std::string_view LooksLikeHeader;   // {1} a value of line 1
  std::string_view LooksLikeData;
  std::string_view SubjectCount;  // {1} the count given, {2} the table's
  std::string_view ItemCount;     // {1} the count given, {2} the table's
  // The classic format read with options: {1} line, {2} its values, {3} items.
  std::string_view ClassicLines;
  std::string_view ClassicLinesNoId;
  std::string_view RecordCut;  // {1} the last line, {2} items: the data end inside a record
  // Ordered categories. A value no subject gave between values given: {1}
  // the item's name, {2} the value, {3} and {4} the values given around it;
  // for the rating scale ({1} unused), to no item.
  std::string_view CategoryGap;
  std::string_view SharedCategoryGap;
  // Answers above 1 with no --model and --method prox, which does not fit
  // them; --category-table with answers of right and wrong.
  std::string_view CategoriesByProx;
  std::string_view CategoryTableRightWrong;
};

// The words of the progress line (console/progress_line.h): its stages and
// the word before an iteration's number.
struct ProgressWords {
  std::string_view Reading, Listing, CmlEstimates, ResultsFiles, Iteration;
};

// The HTML report: headings, labels, captions and the words inside the
// pictures; each a plain text, escaped where it is written.
struct ReportLabels {
  const char* Title;
  const char* DataFile;
  const char* DateTime;
  const char* Method;
  const char* Subjects;
  const char* SubjectsRead;
  const char* ValidSubjects;
  const char* AllWrong;
  const char* AllRight;
  const char* MissingRecords;
  const char* NoAnswerSubjects;
  const char* MissingAnswers;
  const char* Items;
  const char* ItemsInFile;
  const char* ItemsSetAside;
  const char* ItemsLeft;
  const char* Reliability;
  const char* PersonReliability;
  const char* PersonSeparation;
  const char* ItemReliability;
  const char* ItemSeparation;
  const char* Alpha;
  const char* NoEstimate;
  const char* MapTitle;
  const char* MapDesc;
  const char* PersonsSide;
  const char* ItemsSide;
  const char* Logits;
  const char* Item;
  const char* ItemSetAside;
  const char* ExtremeScore;
  const char* MeanSd;
  const char* NumbersInTable;
  const char* SubjectsUnit;
  const char* FitTitle;
  const char* FitDesc;
  const char* Difficulty;
  const char* MeanSquare;
  const char* Infit;
  const char* Outfit;
  const char* Band;
  const char* FitNone;
  const char* InfoTitle;
  const char* InfoDesc;
  const char* Ability;
  const char* Information;
  const char* Sem;
  const char* PersonsReference;
  const char* StatusEstimated;
  const char* StatusNotEstimated;
  const char* StatusAllRight;
  const char* StatusAllWrong;
  const char* StatusNoAnswers;
  const char* StatusOneCategory;
  const char* Name;
  const char* Right;
  const char* Valid;
  const char* Measure;
  const char* Se;
  const char* InfitMsq;
  const char* InfitZstd;
  const char* OutfitMsq;
  const char* OutfitZstd;
  const char* Status;
  const char* MisfitNote;
  const char* PersonsTitle;
  const char* Score;
  const char* Count;
  const char* Extreme;
  const char* ExtremeLow;
  const char* ExtremeHigh;
  const char* Placed;
  const char* MomentsSet;
  const char* Mean;
  const char* Sd;
  const char* Minimum;
  const char* Maximum;
  const char* NotDrawn;
  // Items of ordered categories.
  const char* ModelRatingScale;
  const char* ModelPartialCredit;
  const char* Location;
  const char* ThresholdMark;   // an Andrich threshold, in legends
  const char* DisorderedMark;  // a disordered threshold, in legends
  const char* DisorderedItem;  // an item whose thresholds are disordered
  const char* ThresholdsNote;
  const char* CurvesTitle;
  const char* CurvesDesc;
  const char* Probability;
  const char* CategoriesTitle;
  const char* Category;
  const char* Answers;
  const char* AverageMeasure;
  const char* Flags;
  const char* FlagUnused;
  const char* FlagAverage;
  // Differential item functioning between groups of subjects.
  const char* DifTitle;
  const char* DifDesc;
  const char* DifGroupedBy;     // the card of the groups: "{column}" follows
  const char* DifReference;     // after the reference group's name
  const char* DifUngrouped;     // subjects without a group
  const char* DifLrTest;        // the card of Andersen's LR test
  const char* DifLrNone;        // the LR test not given
  const char* DifFlaggedTitle;  // the card of the flagged items
  const char* DifNoneFlagged;
  const char* DifFlag;          // the mark of a flagged item
  const char* DifNotEstimated;  // an item without an estimate in some group
  const char* DifContrastsTitle;
  const char* DifContrast;
  const char* DifHolmP;
  const char* DifEts;
  const char* DifNote;
  const char* MadeBy;
};

// The data errors of a statistical package's file (SPSS, Stata, SAS): {1}
// the row (from 1), {2} the variable's name, {3} the value, {4} the
// greatest answer; for a file that cannot be read, {1} the file's name,
// {2} the package, {3} the reader's own words.
struct StatisticalFileTexts {
  std::string_view NotAnAnswer;      // a number that is not a whole 0..{4}
  std::string_view NotRightOrWrong;  // as NotAnAnswer, where answers are right and wrong only
  std::string_view TextAnswer;       // an item variable that holds text
  std::string_view Unreadable;
};

// Every text of one language.
struct Catalogue {
  RunMessageTable RunMessages;
  ScreeningMessageTable ScreeningMessages;
  UsageTexts Usage;
  NoticeTexts Notices;
  DataErrorTexts DataErrors;
  ProgressWords Progress;
  ReportLabels Report;
  StatisticalFileTexts StatisticalFile;
};

extern const Catalogue ItalianTexts;  // italian.cpp
extern const Catalogue EnglishTexts;  // english.cpp

// The catalogue of the language.
const Catalogue& CatalogueOf(Language language);

}  // namespace prox

#endif  // PROX_TEXTS_CATALOGUE_H_
