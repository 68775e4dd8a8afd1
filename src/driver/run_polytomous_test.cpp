/*
 * Tests a run on ordered categories at two levels: the model choice and the gap's notice by direct
 * calls, and whole runs through RunSteps on a fake file system. RunOn sets up a whole run: it puts
 * an older version of five results files in place, asks for them all, and hands back the error or
 * exit code with what the console showed. The tests then tell a file written anew from one left
 * alone by comparing it with that older text. The list of names is the same before and after a
 * run, so one constant serves for success and refusal, and a listing or a leftover temporary would
 * break it.
 */
#include "driver/run_polytomous.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "base/runtime_error.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/run_environment.h"
#include "support/fake_console.h"
#include "support/fake_file_system.h"
#include "support/fixed_clock.h"
#include "system/listing_file.h"

namespace prox {
namespace {

// Builds by hand the fields of a table that these tests need, with no file to read. Item names are
// counted from 1, so the list has one slot more than there are items and slot 0 stays empty. With
// {0, 1, 2, 0} and 2 items the table has 2 subjects, the names Q1 and Q2, and a highest answer of
// 2.
ResponseTable TableOf(std::vector<std::uint8_t> answers, std::uint32_t items) {
  ResponseTable table;
  table.ItemCount = items;
  // The number of answers must be a multiple of the items: the division drops a remainder, while
  // the answers would still hold it.
  table.SubjectCount = static_cast<std::uint32_t>(answers.size() / items);
  table.ItemNames.assign(items + 1, "");
  for (std::uint32_t j = 1; j <= items; ++j) {
    table.ItemNames[j] = std::to_string(j);
    table.ItemNames[j].insert(table.ItemNames[j].begin(), 'Q');
  }
  for (const std::uint8_t answer : answers) {
    // The missing marker shares the answers' type, so it is counted apart. Taken into the maximum
    // it could pass for an answer above 1, and a table of right and wrong with one gap would no
    // longer be fitted by the Rasch model.
    if (answer == kMissingAnswer) {
      ++table.MissingCount;
    } else {
      table.MaxAnswer = std::max(table.MaxAnswer, answer);
    }
  }
  // Moved only now, since the subject count and the loop above still read the argument.
  table.Answers = std::move(answers);
  return table;
}

// An option wins over the answers, even where they would choose otherwise, as with partial credit
// given over answers of 0 and 1. Without one, a single answer above 1 is enough to leave the Rasch
// model.
TEST(RunPolytomousTest, TheModelIsTheOptionsOrTheAnswers) {
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Answers;
    std::optional<RaschModel> Given;
    RaschModel Fitted;
  };
  // Each case is four answers, read as two subjects by two items. The answer 254 stands beside a
  // missing one to show that a very high answer still counts as an answer.
  const Case cases[] = {
      {"right and wrong", {0, 1, 1, 0}, std::nullopt, RaschModel::kRasch},
      {"right and wrong, missing", {0, kMissingAnswer, 1, 0}, std::nullopt, RaschModel::kRasch},
      {"an answer 2", {0, 1, 2, 0}, std::nullopt, RaschModel::kPartialCredit},
      {"an answer 254, missing",
       {254, kMissingAnswer, 0, 0},
       std::nullopt,
       RaschModel::kPartialCredit},
      {"rating scale given", {0, 1, 2, 0}, RaschModel::kRatingScale, RaschModel::kRatingScale},
      {"partial credit given over right and wrong",
       {0, 1, 1, 0},
       RaschModel::kPartialCredit,
       RaschModel::kPartialCredit},
      {"rasch given", {0, 1, 1, 0}, RaschModel::kRasch, RaschModel::kRasch},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.Model = c.Given;
    EXPECT_EQ(ModelOfRun(TableOf(c.Answers, 2), options), c.Fitted) << c.Name;
  }
  EXPECT_STREQ(ModelName(RaschModel::kRasch), "rasch");
  EXPECT_STREQ(ModelName(RaschModel::kRatingScale), "rsm");
  EXPECT_STREQ(ModelName(RaschModel::kPartialCredit), "pcm");
}

// The gap's four numbers are the item, the value nobody gave, and the values given below and above
// it. Item 0 stands for a gap common to all items, as on a rating scale, and its notice names no
// item and offers another model instead of leaving an item out.
TEST(RunPolytomousTest, AGapNamesTheItemTheValueAndWhatToDo) {
  struct Case {
    CategoryGap Gap;
    Language In;
    const char* Notice;
  };
  // In the second case the value 1 is absent between 0 and 2: moving the answers above 1 one lower
  // turns 2 into 1 and closes the gap. Notices are compared as CP437 bytes, so an accented letter
  // is one hex escape. The escape must be followed by something other than a hex digit, here a
  // space, or it would run on into the text.
  const Case cases[] = {
      {{2, 3, 2, 5},
       Language::kEnglish,
       "item 'Q2': no subject answered 3, between 2 and 5: recode the item's answers above 3 one "
       "lower, or leave the item out with --item-columns."},
      {{1, 1, 0, 2},
       Language::kItalian,
       "item 'Q1': nessun soggetto ha risposto 1, fra 0 e 2: ricodificate le risposte dell'item "
       "sopra 1 una pi\x97 in basso, o lasciate fuori l'item con --item-columns."},
      {{0, 2, 1, 3},
       Language::kEnglish,
       "no item has an answer 2 between 1 and 3: recode the answers above 2 one lower, or give "
       "--model pcm, which takes each item's own categories."},
  };
  const ResponseTable table = TableOf({0, 1, 1, 0}, 2);
  for (const Case& c : cases) {
    try {
      RaiseCategoryGap(c.Gap, table, c.In);
      ADD_FAILURE() << c.Notice;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), kDataError);
      EXPECT_EQ(error.site(), ErrorSite::kCategoryGap);
      EXPECT_EQ(error.notice(), c.Notice);
    }
  }
}

// Holds either an error or an exit code. The code stays -1 when the run throws, so it cannot be
// mistaken for the status of a finished run.
struct Outcome {
  std::optional<RuntimeError> Error;
  int ExitCode = -1;
  std::string Console;
};

// The results files of a run on ordered categories, each in a folder of
// its own and holding an older version before the run.
struct ResultsFile {
  const char* Name;
  // A pointer to member, so that one loop can set the path of any of these files in RunFiles.
  std::optional<std::string> RunFiles::*Path;
};

// The order counts: the refused category table test picks entries 2, 3 and 4 by index, for the
// category table, the summary and the report.
const ResultsFile kFiles[] = {
    {"i/items.csv", &RunFiles::ItemTablePath},
    {"p/persons.csv", &RunFiles::PersonTablePath},
    {"c/categories.csv", &RunFiles::CategoryTablePath},
    {"s/summary.json", &RunFiles::SummaryPath},
    {"r/report.html", &RunFiles::ReportPath},
};

// The text differs from file to file, so a check that a file was kept also notices another file's
// contents in its place.
std::string Old(const ResultsFile& file) { return std::string("old ") + file.Name; }

// RunSteps on the CSV `data` with the results files of kFiles asked for.
Outcome RunOn(FakeFileSystem& fs, const std::string& data, RunOptions options) {
  fs.AddFile("dati.csv", data);
  RunFiles files;
  files.DataFilePath = "dati.csv";
  files.ListingPath = "DATI.LIS";
  for (const ResultsFile& file : kFiles) {
    fs.AddFile(file.Name, Old(file));
    files.*file.Path = file.Name;
  }
  RunParameters parameters{.CountsFromFile = true,
                           .DataFileName = "dati.csv",
                           .ListingFileName = "DATI.LIS",
                           .TypedFileName = "dati.csv"};
  Messages messages;
  SetLanguage(messages, options.Language);
  FakeConsole console;
  ListingFile listing;
  Workers workers(2);
  MemoryBudget memory;
  testing::FixedClock clock(0);
  NoProgress meter;
  const RunEnvironment env{fs, workers, memory, clock, meter};
  // From here on the caller's options are completed, and what it set in these fields is
  // overwritten. The cases vary only the model, the language and whether PROX was named.
  options.Extended = true;
  options.Data.Format = DataFormat::kCsv;
  // An empty option is not equal to kRasch, so a run without a given model admits categories up to
  // kMaxCategory. An answer 2 can then reach the choice of model instead of being held to the
  // limit of 1.
  options.Data.MaxAnswer = options.Model == RaschModel::kRasch ? 1 : kMaxCategory;
  options.Data.Language = options.Language;
  Outcome outcome;
  try {
    outcome.ExitCode = RunSteps(parameters, files, messages, console, listing, env, options);
  } catch (const RuntimeError& error) {
    // An error may leave the listing begun. It is given up here, so that the checks of names and
    // open descriptors see the state after a run has ended.
    listing.Abandon();
    outcome.Error = error;
  }
  // Taken after the catch, so that lines shown before an error are kept too.
  outcome.Console = console.written();
  return outcome;
}

// In each of the three items the values 0, 1 and 2 are all given by someone, so no gap stops the
// run.
constexpr const char* kCategories =
    "id,Q1,Q2,Q3\nP1,0,1,2\nP2,1,2,0\nP3,2,0,1\nP4,1,1,1\nP5,0,2,2\nP6,2,1,0\n";
// The same table with two answers missing, one written NA and one left empty. The values 0, 1 and
// 2 still all occur in each item.
constexpr const char* kCategoriesMissing =
    "id,Q1,Q2,Q3\nP1,0,NA,2\nP2,1,2,0\nP3,2,0,1\nP4,1,1,\nP5,0,2,2\nP6,2,1,0\n";
// Nothing here is above 1, so this table reaches the ordered categories only when a model for them
// is given.
constexpr const char* kRightAndWrong = "id,Q1,Q2,Q3\nP1,0,1,1\nP2,1,1,0\nP3,1,0,1\nP4,0,0,1\n";

// Folders are listed beside their files, in sorted order. The listing's name, DATI.LIS, is absent
// on purpose.
const std::vector<std::string> kNames = {"c",
                                         "c/categories.csv",
                                         "dati.csv",
                                         "i",
                                         "i/items.csv",
                                         "p",
                                         "p/persons.csv",
                                         "r",
                                         "r/report.html",
                                         "s",
                                         "s/summary.json"};

// Every results file asked for is written anew, and no listing: the
// console says why there is none and what was written, and the reason
// when CML gives no estimate, which the exit code follows.
TEST(RunPolytomousTest, WritesTheResultsFilesAndNoListing) {
  struct Case {
    const char* Name;
    const char* Data;
    std::optional<RaschModel> Model;
    Language In;
    bool Chosen;  // the model chosen by the answers: the console says so
    const char* Notice;
  };
  const Case cases[] = {
      {"categories", kCategories, std::nullopt, Language::kEnglish, true,
       "Answers are ordered categories (pcm): no listing, which is for right and wrong answers; "
       "written: i/items.csv, p/persons.csv, c/categories.csv, s/summary.json, "
       "r/report.html"},
      {"categories and missing answers", kCategoriesMissing, std::nullopt, Language::kEnglish, true,
       "Answers are ordered categories (pcm): no listing, which is for right and wrong answers; "
       "written: i/items.csv, p/persons.csv, c/categories.csv, s/summary.json, "
       "r/report.html"},
      {"the rating scale", kCategories, RaschModel::kRatingScale, Language::kItalian, false,
       "Le risposte sono categorie ordinate (rsm): nessun listato, che \x8a per risposte giuste e "
       "sbagliate; scritti: i/items.csv, p/persons.csv, c/categories.csv, s/summary.json, "
       "r/report.html"},
      {"partial credit for right and wrong", kRightAndWrong, RaschModel::kPartialCredit,
       Language::kEnglish, false,
       "Answers are ordered categories (pcm): no listing, which is for right and wrong answers; "
       "written: i/items.csv, p/persons.csv, c/categories.csv, s/summary.json, "
       "r/report.html"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    const Outcome outcome = RunOn(fs, c.Data, {.Language = c.In, .Model = c.Model});
    // The error is read only when the assertion fails, which is just when there is one.
    ASSERT_FALSE(outcome.Error.has_value()) << c.Name << ": " << outcome.Error->what();
    for (const ResultsFile& file : kFiles) {
      EXPECT_NE(fs.Content(file.Name), Old(file)) << c.Name << ": " << file.Name;
    }
    EXPECT_EQ(fs.Names(), kNames) << c.Name << ": no listing";
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.Name;
    // An absent summary becomes an empty text, which fails the searches below instead of stopping
    // the test on an empty optional.
    const std::string summary = fs.Content("s/summary.json").value_or("");
    const std::string model = c.Model == RaschModel::kRatingScale ? "rsm" : "pcm";
    EXPECT_NE(summary.find("\"model\": \"" + model + "\""), std::string::npos) << c.Name;
    EXPECT_NE(summary.find("\"listing\": null"), std::string::npos) << c.Name;
    // The added line end makes the notice close its line, so a further file named after the report
    // would be noticed.
    EXPECT_NE(outcome.Console.find(std::string(c.Notice) + "\n"), std::string::npos)
        << c.Name << "\n"
        << outcome.Console;
    // Only the English words are looked for. The Italian case has its model given and expects no
    // such line; the Italian wording has a test of its own below.
    const bool chosen_said = outcome.Console.find(
                                 "Answers above 1: the partial credit model is "
                                 "fitted") != std::string::npos;
    EXPECT_EQ(chosen_said, c.Chosen) << c.Name << "\n" << outcome.Console;
    const bool no_estimate = outcome.Console.find("CML: ") != std::string::npos;
    // The data are not required to have an estimate: the console's CML line tells which way the
    // run went, and the exit code must agree with it.
    EXPECT_EQ(outcome.ExitCode, no_estimate ? kExitNoEstimate : kExitSuccess) << c.Name;
  }
}

// The model chosen by the answers is said in the run's language.
TEST(RunPolytomousTest, TheModelChosenIsSaidInTheRunsLanguage) {
  struct Case {
    Language In;
    const char* Line;
  };
  const Case cases[] = {
      {Language::kEnglish,
       "Answers above 1: the partial credit model is fitted; give --model rsm for a rating "
       "scale, or --model rasch to have such answers refused.\n"},
      {Language::kItalian,
       "Risposte sopra 1: si stima il modello a credito parziale; date --model rsm per una scala "
       "di valutazione, o --model rasch per rifiutare tali risposte.\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    const Outcome outcome = RunOn(fs, kCategoriesMissing, {.Language = c.In});
    ASSERT_FALSE(outcome.Error.has_value()) << c.Line;
    EXPECT_NE(outcome.Console.find(c.Line), std::string::npos) << outcome.Console;
  }
}

// A data error of the model stops the run before any file is created: the
// results files keep their older versions and no listing is made.
TEST(RunPolytomousTest, ADataErrorOfTheModelCreatesNothing) {
  struct Case {
    const char* Name;
    const char* Data;
    RunOptions Options;
    ErrorSite Site;
    const char* Notice;
  };
  // In the first case Q2 has 0, 1 and 3, so 2 is absent there although Q1 has it, and the gap is
  // the item's. For the rating scale no item has a 2, and the gap belongs to the whole scale. The
  // right and wrong cases fail because RunOn asks for the category table in every run.
  const Case cases[] = {
      {"a gap",
       "id,Q1,Q2\nP1,0,1\nP2,1,3\nP3,2,0\n",
       {.Language = Language::kEnglish},
       ErrorSite::kCategoryGap,
       "item 'Q2': no subject answered 2, between 1 and 3: recode the item's answers above 2 one "
       "lower, or leave the item out with --item-columns."},
      {"a gap of the rating scale",
       "id,Q1,Q2\nP1,0,1\nP2,1,3\nP3,3,0\n",
       {.Language = Language::kEnglish, .Model = RaschModel::kRatingScale},
       ErrorSite::kCategoryGap,
       "no item has an answer 2 between 1 and 3: recode the answers above 2 one lower, or give "
       "--model pcm, which takes each item's own categories."},
      {"PROX for categories",
       kCategories,
       {.Language = Language::kEnglish, .ProxNamed = true},
       ErrorSite::kModelOfAnswers,
       "answers above 1 are ordered categories, fitted by conditional maximum likelihood alone: "
       "leave out --method prox, or give --model rasch to have such answers refused."},
      {"a category table of right and wrong",
       kRightAndWrong,
       {.Language = Language::kEnglish},
       ErrorSite::kModelOfAnswers,
       "the answers are right and wrong (0 and 1): --category-table is for ordered categories; "
       "leave it out, or give --model pcm or --model rsm."},
      {"a category table of right and wrong, Italian",
       kRightAndWrong,
       {.Language = Language::kItalian},
       ErrorSite::kModelOfAnswers,
       "le risposte sono giuste e sbagliate (0 e 1): --category-table \x8a per categorie "
       "ordinate; toglietelo, o date --model pcm o --model rsm."},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    const Outcome outcome = RunOn(fs, c.Data, c.Options);
    ASSERT_TRUE(outcome.Error.has_value()) << c.Name;
    EXPECT_EQ(outcome.Error->number(), kDataError) << c.Name;
    EXPECT_EQ(outcome.Error->site(), c.Site) << c.Name;
    EXPECT_EQ(outcome.Error->notice(), c.Notice) << c.Name;
    for (const ResultsFile& file : kFiles) {
      EXPECT_EQ(fs.Content(file.Name), Old(file)) << c.Name << ": " << file.Name;
    }
    EXPECT_EQ(fs.Names(), kNames) << c.Name;
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.Name;
  }
}

// The category table is a results file like the others: a refused create
// ends the run at its own site, its older version kept, no temporary left.
TEST(RunPolytomousTest, ARefusedCategoryTableKeepsItsOldVersion) {
  FakeFileSystem fs;
  // The refusal is bound to the category table's folder, and EACCES must come out as kAccessDenied
  // at that table's own site.
  fs.Fail(FileCall::kOpen, EACCES, 1, "c");
  const Outcome outcome = RunOn(fs, kCategories, {.Language = Language::kEnglish});
  ASSERT_TRUE(outcome.Error.has_value());
  EXPECT_EQ(outcome.Error->number(), kAccessDenied);
  EXPECT_EQ(outcome.Error->site(), ErrorSite::kCategoryTableWrite);
  // The summary and the report come after this table and must be untouched as well. The item and
  // person tables come before it, and nothing is asserted of their contents.
  EXPECT_EQ(fs.Content("c/categories.csv"), Old(kFiles[2]));
  EXPECT_EQ(fs.Content("s/summary.json"), Old(kFiles[3]));
  EXPECT_EQ(fs.Content("r/report.html"), Old(kFiles[4]));
  EXPECT_EQ(fs.Names(), kNames);
  EXPECT_EQ(fs.open_descriptors(), 0u);
}

}  // namespace
}  // namespace prox
