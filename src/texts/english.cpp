// Every English text of the program (UTF-8); the shape is in catalogue.h.
#include "texts/catalogue.h"

namespace prox {

// The extern declaration in catalogue.h gives this constant external linkage; a namespace-scope
// const is otherwise local to its file. Named members must stay in the order catalogue.h declares
// them. One left out still compiles, as an empty view or, in Report, a null pointer. The two
// tables go by position: the leading "" keeps message 1 at index 1, and a dropped line would shift
// every later message. Their wording and spaces, trailing ones included, are compared byte for
// byte in catalogue_test.cpp. Elsewhere a text may change freely if it keeps the same places, each
// as often, as the Italian one.
const Catalogue EnglishTexts = {
    .RunMessages =
        {
            "",
            "Subject number: ",
            "Item number   : ",
            "Input file    : ",
            "Item  si    Delta  SE(delta)     X²  d.f.    p",
            "Pattern   r    Beta  SE(beta)     X²  d.f.    p",
            "Probability values P(+/v,i) below Rasch model",
            "Missing data...",
            "The listing would overwrite the data file: ",
            "No PROX estimate: fewer than two items left in the analysis.",
            "No PROX estimate: fewer than two subjects with neither all wrong nor all right on "
            "the items left.",
            "No PROX estimate: items and subjects too widely spread (U x V >= 8.3521).",
            "No PROX estimate: estimates too large (expansion factors at their limit).",
            "The name does not name a file: ",
        },
    .ScreeningMessages =
        {
            "",
            "Code of deleted subjects:",
            "All 0 :",
            "All 1 :",
            " subjects with all wrong scores",
            " subjects with all right scores",
            "Subjects",
            "Pattern total: ",
            "   Valid cases: ",
        },
    .Usage =
        {
            .Usage = "usage",
            .UnknownOption = "unknown option {1}",
            .MissingValue = "option {1} needs a value",
            .UnexpectedValue = "option {1} takes no value",
            .GivenTwice = "option {1} given twice",
            .BadValue = "option {1} does not take the value '{2}'",
            .NotAnOption =
                "{1} is not an option: options begin with two hyphens (\"--\"), as in '{2}'",
            .StrayArgument = "argument {1} is neither an option nor the language argument",
            .Conflict = "option {1} does not go with {2}",
            .NotATable = "option {1} is for tables, and {2} is read in the classic format: "
                         "give --format csv (or tsv), or name the file .csv or .tsv",
            .NotATableFormat = "option {1} is for tables, not for --format classic",
            .Needs = "option {1} needs {2}",
            .HelpIntro =
                "Rasch analysis of dichotomous data by PROX. Without options the program asks\n"
                "for the number of subjects, the number of items and the data file, and writes\n"
                "the listing (the data file's name with the extension LIS). /E: English texts.\n"
                "Ordered categories (rating scales, partial credit) are fitted by CML: --model.\n"
                "\n",
            .HelpEnd = "See man prox for the data format, the files and the exit codes.\n",
            .Options =
                {
                    .Subjects = "number of subjects (the first question)",
                    .Items = "number of items (the second question)",
                    .Data = "data file (the third question)",
                    .Listing = "name of the listing, instead of the one made from the data file's",
                    .ItemTable = "item table (CSV)",
                    .PersonTable = "person table (CSV)",
                    .CategoryTable = "category table of ordered categories (CSV)",
                    .Summary = "summary (JSON)",
                    .Method = "estimates of the results files (prox, or cml: conditional maximum "
                              "likelihood)",
                    .Model = "rasch (right and wrong), rsm (rating scale) or pcm (partial "
                             "credit; default: rasch, or pcm for a table with answers above 1)",
                    .Report = "report with the item-person map (HTML)",
                    .Threads = "at most N threads (1 to 64; the results do not change)",
                    .Format = "classic, csv, tsv, spss, stata or sas (default: by the data "
                              "file's name, .csv, .tsv, .sav, .dta, ...; otherwise classic)",
                    .Header = "the table's first row is a header (default: found)",
                    .NoHeader = "the table's first row holds answers",
                    .IdColumn = "the identifier column, by name or number from 1 (default: "
                                "the first)",
                    .NoId = "no identifier column (in the classic format, no code): the "
                            "codes are the row numbers",
                    .ItemColumns = "the item columns: a list of names or numbers and ranges, "
                                   "as Q1-Q30,33 (default: all but the identifier)",
                    .Missing = "codes read as missing besides an empty field, NA and ., as "
                               "9,99",
                    .Group = "the column of the subjects' groups (sex, language, form), by "
                             "name or number from 1: the tests of differential item "
                             "functioning",
                    .DifTable = "table of differential item functioning (CSV), with --group",
                    .Help = "this help",
                    .Version = "the version",
                },
        },
    .Notices =
        {
            .MissingRecords = "Warning: the data file ended before the last record: {1} "
                              "record(s) missing, read as all wrong.",
            .ValuesRemain = "Warning: values remain in the data file after the last record.",
            .OtherAnswers =
                "Warning: {1} answer(s) other than 0 and 1 read as right (the first: {2}).",
            .RecordLines = "Warning: {1} line(s) of the data file do not hold a code and one "
                           "answer per item (the first: line {2}).",
            .Files =
                {
                    .DataFile = "the data file",
                    .Listing = "the listing",
                    .ItemTable = "the item table",
                    .PersonTable = "the person table",
                    .Summary = "the summary",
                    .Report = "the report",
                    .CategoryTable = "the category table",
                    .DifTable = "the DIF table",
                },
            .SameFile = "{1} and {2} would be the same file: {3}",
            .CannotWrite = "{1} cannot be written to {2}: {3}",
            .NamesNoFile = "the name names no file.",
            .NoFolder = "its folder does not exist.",
            .IsFolder = "it is a folder.",
            .NoRight = "there is no right to write there.",
            .NoReader = "the named pipe has no reader.",
            .NotOpen = "that descriptor is not open.",
            .Refused = "the system refuses it.",
            .NotANumber = "Not a number: '{1}' (record {2}, {3}, line {4}).",
            .SubjectCode = "subject code",
            .Answer = "answer {1}",
            .CmlNoEstimate = "CML: no estimate: {1}",
            .CmlTooFewItems = "fewer than two items left.",
            .CmlItemNoneRight =
                "no subject with a score between the extremes answered item {1} right.",
            .CmlItemAllRight =
                "every subject with a score between the extremes answered item {1} right.",
            .CmlNoFiniteMaximum = "the likelihood has no finite maximum (whoever is right on "
                                  "some harder items is right on all the easier ones).",
            .CmlNotConverged = "no convergence.",
            .CmlNotPositive = "the information matrix is not positive definite.",
            .CmlCategoryUnchosen = "no subject with a score between the extremes chose one of "
                                   "the categories of item '{1}': recode it, or leave the item "
                                   "out with --item-columns.",
            .CmlCategoriesUnbounded = "the likelihood has no finite maximum (a category that no "
                                      "subject with a score between the extremes chose, or "
                                      "answers ordered without an exception).",
            .NoListing = "Answers are missing ({1}): no listing, which needs every answer; "
                         "written: {2}",
            .NoListingNothingWritten =
                "Answers are missing ({1}): no listing, which needs every answer; no results "
                "file was asked for (--item-table, --person-table, --summary, --report)",
            .NoListingCategories = "Answers are ordered categories ({1}): no listing, which is "
                                   "for right and wrong answers; written: {2}",
            .NoListingCategoriesNothingWritten =
                "Answers are ordered categories ({1}): no listing, which is for right and wrong "
                "answers; no results file was asked for (--item-table, --person-table, "
                "--category-table, --summary, --report)",
            .PartialCreditChosen = "Answers above 1: the partial credit model is fitted; give "
                                   "--model rsm for a rating scale, or --model rasch to have such "
                                   "answers refused.",
            .Ungrouped = "{1} subjects without a group in {2} are left out of the groups' tests.",
            .UngroupedOne = "1 subject without a group in {2} is left out of the groups' tests.",
        },
    .DataErrors =
        {
            .NoSuchColumn = "{1}: the table has no column '{2}' (its columns: {3}); a number is a "
                            "column's position from 1, any other text a column's name.",
            .RangeBackwards = "--item-columns: the range '{1}' runs backwards: write its first "
                              "column first.",
            .ChosenTwice = "--item-columns: column '{1}' is chosen twice.",
            .EmptyEntry = "--item-columns '{1}': an entry is empty.",
            .IdIsItem = "column '{1}' is both the identifier and an item: choose other "
                        "--item-columns, another --id-column, or --no-id.",
            .NoItemColumns = "the table has no item column besides the identifier: is it a "
                             "table of answers? (--no-id when it has no identifier)",
            .GroupIsItem = "--group {1}: the column is an item or the identifier: choose "
                           "another --group, or leave it out of --item-columns.",
            .OneGroup = "--group {1} has one value, {2}: give a column with two or more groups.",
            .NoGroup = "--group {1} has no value: give a column with two or more groups.",
            .NoRows = "the data file holds no row of answers.",
            .NotAnAnswer = "line {1}, column '{2}': '{3}' is neither an answer (0 to {4}) nor "
                           "missing (empty, NA, . or a --missing code).",
            .NotAnAnswerFirst = "line {1}, column '{2}': '{3}' is neither an answer (0 to {4}) "
                                "nor missing: if line 1 is a header, use --header.",
            .NotRightOrWrong = "line {1}, column '{2}': '{3}' is neither right nor wrong (0 or "
                               "{4}) nor missing: give --model pcm or --model rsm for ordered "
                               "categories.",
            .RowLength = "line {1} holds {2} fields, the first row {3}: every row needs the same "
                         "number of fields.",
            .UnclosedQuote = "line {1}: a quoted field is not closed before the end of the file.",
            .LooksLikeHeader = "line 1 looks like a header ('{1}' is not an answer): use --header.",
            .LooksLikeData = "line 1 looks like a row of answers, not a header: use --no-header.",
            .SubjectCount = "--subjects {1} does not agree with the file, which holds {2} "
                            "subjects: correct it or leave it out.",
            .ItemCount = "--items {1} does not agree with the file, which holds {2} items: "
                         "correct it or leave it out.",
            .ClassicLines = "line {1} holds {2} values; with {3} items a record is a code and {3} "
                            "answers: does the file lack the code column? (--no-id)",
            .ClassicLinesNoId = "line {1} holds {2} values; with {3} items and --no-id a record "
                                "is {3} answers: does the file have a code column? (leave out "
                                "--no-id)",
            .RecordCut = "the data end inside a record (line {1}): with {2} items a record is a "
                         "code and {2} answers.",
            .CategoryGap = "item '{1}': no subject answered {2}, between {3} and {4}: recode the "
                           "item's answers above {2} one lower, or leave the item out with "
                           "--item-columns.",
            .SharedCategoryGap = "no item has an answer {2} between {3} and {4}: recode the "
                                 "answers above {2} one lower, or give --model pcm, which takes "
                                 "each item's own categories.",
            .CategoriesByProx = "answers above 1 are ordered categories, fitted by conditional "
                                "maximum likelihood alone: leave out --method prox, or give "
                                "--model rasch to have such answers refused.",
            .CategoryTableRightWrong = "the answers are right and wrong (0 and 1): "
                                       "--category-table is for ordered categories; leave it "
                                       "out, or give --model pcm or --model rsm.",
        },
    .Progress =
        {
            .Reading = "reading the data",
            .Listing = "writing the listing",
            .CmlEstimates = "CML estimates",
            .ResultsFiles = "writing the results files",
            .Iteration = "iteration",
        },
    .Report =
        {
            .Title = "Rasch analysis",
            .DataFile = "Data file",
            .DateTime = "Date and time",
            .Method = "Method",
            .Subjects = "Subjects",
            .SubjectsRead = "Subjects read",
            .ValidSubjects = "Valid subjects",
            .AllWrong = "Set aside: all wrong",
            .AllRight = "Set aside: all right",
            .MissingRecords = "Missing records",
            .NoAnswerSubjects = "Subjects without answers",
            .MissingAnswers = "Missing answers",
            .Items = "Items",
            .ItemsInFile = "Items in the file",
            .ItemsSetAside = "Items set aside",
            .ItemsLeft = "Items left",
            .Reliability = "Reliability",
            .PersonReliability = "Person reliability",
            .PersonSeparation = "Person separation",
            .ItemReliability = "Item reliability",
            .ItemSeparation = "Item separation",
            .Alpha = "Cronbach's alpha (KR-20)",
            .NoEstimate = "No measures: the page shows the counts only.",
            .MapTitle = "Item-person map",
            .MapDesc = "Persons and items on one logit scale: on the left the histogram of the "
                       "subjects' measures, on the right the items at their difficulties.",
            .PersonsSide = "Persons",
            .ItemsSide = "Items",
            .Logits = "logits",
            .Item = "item",
            .ItemSetAside = "item set aside",
            .ExtremeScore = "extreme score",
            .MeanSd = "M mean, S one standard deviation",
            .NumbersInTable = "item numbers in the table",
            .SubjectsUnit = "subjects",
            .FitTitle = "Item fit",
            .FitDesc = "Infit and outfit mean squares of each item against its difficulty; the "
                       "band 0.7–1.3 is shaded and items outside it carry their number.",
            .Difficulty = "Difficulty (logits)",
            .MeanSquare = "Mean square",
            .Infit = "infit",
            .Outfit = "outfit",
            .Band = "band 0.7–1.3",
            .FitNone = "No item has fit statistics.",
            .InfoTitle = "Test information",
            .InfoDesc = "Test information I(θ) = Σ P(1−P) over the items left and the standard "
                        "error of measurement 1/√I, with the subjects' distribution for "
                        "reference.",
            .Ability = "Ability θ (logits)",
            .Information = "Information",
            .Sem = "Standard error (logits)",
            .PersonsReference = "subjects (reference)",
            .StatusEstimated = "estimated",
            .StatusNotEstimated = "not estimated",
            .StatusAllRight = "set aside: all right",
            .StatusAllWrong = "set aside: all wrong",
            .StatusNoAnswers = "set aside: no answers",
            .StatusOneCategory = "set aside: every answer in one category",
            .Name = "Name",
            .Right = "Right",
            .Valid = "Valid",
            .Measure = "Measure",
            .Se = "SE",
            .InfitMsq = "Infit MSQ",
            .InfitZstd = "Infit ZSTD",
            .OutfitMsq = "Outfit MSQ",
            .OutfitZstd = "Outfit ZSTD",
            .Status = "Status",
            .MisfitNote = "Items in bold have an infit or outfit outside the band 0.7–1.3.",
            .PersonsTitle = "Persons",
            .Score = "Score",
            .Count = "Subjects",
            .Extreme = "Extreme",
            .ExtremeLow = "lowest",
            .ExtremeHigh = "highest",
            .Placed = "Subjects on the map",
            .MomentsSet = "Subjects measured, not extreme (mean and SD)",
            .Mean = "Mean",
            .Sd = "Standard deviation",
            .Minimum = "Lowest",
            .Maximum = "Highest",
            .NotDrawn = "Subjects without a measure",
            .ModelRatingScale = "rating scale model",
            .ModelPartialCredit = "partial credit model",
            .Location = "Location",
            .ThresholdMark = "Andrich threshold",
            .DisorderedMark = "disordered threshold (!)",
            .DisorderedItem = "disordered",
            .ThresholdsNote = "τh is the Andrich threshold between categories h−1 and h, with its "
                              "standard error; a threshold marked ! is disordered: it lies below "
                              "the one before it.",
            .CurvesTitle = "Category probability curves",
            .CurvesDesc = "For each item the probability of each category against the ability, "
                          "on one scale for all items; adjacent curves cross at the Andrich "
                          "thresholds, marked below them, disordered thresholds dashed and "
                          "flagged with !.",
            .Probability = "Probability",
            .CategoriesTitle = "Categories",
            .Category = "Category",
            .Answers = "Answers",
            .AverageMeasure = "Average measure",
            .Flags = "Flags",
            .FlagUnused = "unused",
            .FlagAverage = "average measure not above the category below",
            .DifTitle = "Differential item functioning",
            .DifDesc = "Each item's difficulty estimated apart in each group, with its 95% "
                       "interval (difficulty ± 1.96 SE); each group has its own mark. Items "
                       "whose test of equal difficulty in every group has a Holm-adjusted p "
                       "below 0.05 are shaded and marked DIF.",
            .DifGroupedBy = "Groups by",
            .DifReference = "reference",
            .DifUngrouped = "Subjects without a group (left out)",
            .DifLrTest = "Andersen's LR test by group",
            .DifLrNone = "not given: the whole or a group has no estimate",
            .DifFlaggedTitle = "Items with DIF (Holm p < 0.05)",
            .DifNoneFlagged = "none",
            .DifFlag = "DIF",
            .DifNotEstimated = "not estimated in every group",
            .DifContrastsTitle = "DIF contrasts",
            .DifContrast = "Contrast",
            .DifHolmP = "Holm p",
            .DifEts = "ETS class",
            .DifNote = "Each group's difficulty with its standard error; the contrast is the "
                       "focal group's difficulty less the reference group's (positive: harder "
                       "for the focal group), its p adjusted over the items by Holm's method; "
                       "the ETS class (A, B, C) is that of the Mantel-Haenszel delta over the "
                       "score strata. Rows in bold have DIF.",
            .MadeBy = "Written by prox",
        },
    .StatisticalFile =
        {
            .NotAnAnswer = "row {1}, variable '{2}': {3} is neither an answer (a whole number "
                           "from 0 to {4}) nor missing: recode it, or declare it missing with "
                           "--missing.",
            .NotRightOrWrong = "row {1}, variable '{2}': {3} is neither right nor wrong (0 or "
                               "{4}) nor missing: give --model pcm or --model rsm for ordered "
                               "categories.",
            .TextAnswer = "row {1}, variable '{2}': '{3}' is text, not an answer: choose the "
                          "numeric item variables with --item-columns.",
            .Unreadable = "{1} cannot be read as a {2} file ({3}): save it again from {2}, or "
                          "export it as CSV.",
        },
};

}  // namespace prox
