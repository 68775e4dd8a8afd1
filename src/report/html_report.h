// The HTML report: one self-contained HTML5 page that pictures a run's
// results, built from a plain ReportInput by a pure function.
//
// The page holds, in the run's language: a header (data file, date and time,
// method, the counts, reliability and separation, alpha); the item-person map
// (one vertical logit axis, the persons' histogram on the left with the
// extreme scores hatched at their own places, one marker per item on the
// right, items set aside drawn hollow, the mean and one standard deviation of
// each side marked; report/item_person_map.h; each item's caption names it); item fit
// (report/fit_chart.h: (infit and outfit mean squares against the difficulty, the band 0.7-1.3
// shaded, items outside it labelled); the test information and its standard error of measurement,
// over the persons' histogram (report/information_chart.h); the item table; the persons' mean and
// SD over the stated set, and the table of score groups.
//
// With ordered categories (ReportInput::Model) the method line names the
// model; the map draws each item's thresholds on its column
// (report/item_person_map.h); the category probability curves follow the fit
// (report/category_curves.h) in place of the test information; the item
// table has a column per threshold and a category table follows it.
//
// With a grouping of the subjects (ReportInput::Dif) a section on
// differential item functioning closes the page (report/dif_chart.h).
//
// The page needs no script and fetches nothing (its content security policy
// forbids both), and prints in black and white: series differ in lightness,
// shape and hatching, not in hue alone. Every element is sized by the number
// of items, score groups and histogram bins, never by the number of subjects.
// Text is escaped for HTML and XML (invalid UTF-8 and control characters are
// replaced), numbers are written with "." in any locale, and a value that is
// missing or not finite is written as a dash: the page never says "nan" or
// "inf". Every element of the page is also well-formed XML.
//
// The status cell of each row of the item table, in item order, has
// data-item-status, the same name, on a page without estimates as well. The persons' statistics
// card has id "person-moments", its count, mean and SD the data-n, data-mean and data-sd (two
// decimals, as shown).
//
// Stable hooks for tests and scripts: each item's marker on the map is an
// element of class "item-marker" with data-item (its number), data-name (its
// name) and data-status (estimated, not-estimated, all-right, all-wrong,
// no-answers: the item table's status);
// each bar of the persons' histogram on the map is an element of class "person-bin" with
// data-count, and data-extreme (low, high) on the bars of the extreme scores; the bars add up to
// the subjects of the score groups that have a measure and the PersonMeasures.
// The item table has a column of the items' names; with missing answers the
// counts say how many answers are missing and how many subjects gave none.
#ifndef PROX_REPORT_HTML_REPORT_H_
#define PROX_REPORT_HTML_REPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "estimate/mantel_haenszel.h"
#include "estimate/polytomous_screening.h"
#include "report/item_status.h"
#include "texts/language.h"

namespace prox {

// How the run dealt with an item, as the item table says it.
using ReportItemStatus = ItemStatus;

// Whether a score group's score is extreme on the items left.
enum class ReportExtreme {
  kNone,
  kLow,   // a score of 0
  kHigh,  // all items left right
};

// One category of an item of ordered categories (the rating scale and
// partial credit models).
struct ReportCategory {
  int Value = 0;                         // the answer that is this category
  std::int64_t Count = 0;                // answers in it
  std::optional<double> AverageMeasure;  // the mean measure of the subjects who chose it
  std::optional<double> InfitMsq;        // the fit of the answers in it
  std::optional<double> OutfitMsq;
};

// One item of the data file.
struct ReportItem {
  int Number = 0;                    // position in the data file, from 1
  std::string Name;                  // UTF-8 as a rule (report/result_names.h)
  std::int64_t Right = 0;            // right answers among the valid subjects
  std::int64_t Valid = 0;            // valid subjects who answered it
  std::optional<double> Measure;     // difficulty in logits; for an item set
                                     // aside its extrapolated measure, if any
  std::optional<double> Se;          // standard error of the measure
  std::optional<double> InfitMsq;    // infit mean square
  std::optional<double> OutfitMsq;   // outfit mean square
  std::optional<double> InfitZstd;   // infit, standardized
  std::optional<double> OutfitZstd;  // outfit, standardized
  ReportItemStatus Status = ReportItemStatus::kEstimated;
  // Items of ordered categories only. Right is then the sum of the valid
  // subjects' categories and Measure the item's location. Thresholds[h-1] is
  // the Andrich threshold between categories h-1 and h (empty without
  // estimates); Categories are 0..Top; Disordered says that some threshold
  // lies below the one before it (report/category_curves.h).
  std::vector<double> Thresholds;
  std::vector<std::optional<double>> ThresholdSe;
  std::vector<ReportCategory> Categories;
  bool Disordered = false;
};

// The persons who share one raw score on the items left, and so one measure.
struct ReportScoreGroup {
  int Score = 0;                  // raw score on the items left
  std::optional<double> Measure;  // ability in logits (the adjusted measure
                                  // of an extreme score); a group without
                                  // one is counted but not drawn
  std::optional<double> Se;       // standard error of the measure
  std::int64_t Count = 0;         // subjects with this score
  ReportExtreme Extreme = ReportExtreme::kNone;
  // With missing answers: the extreme group of all the subjects right (or
  // wrong) on every item they answered, whatever their scores; the page
  // shows no score.
  bool ScoresVary = false;
};

// The moments of a set of measures (estimate/measure_moments.h); no values
// when the set is empty.
struct ReportMoments {
  std::int64_t Count = 0;
  std::optional<double> Mean, Sd, Min, Max;
};

// Differential item functioning between groups of subjects (a subject
// variable), each item's difficulty estimated apart in each group; group 0
// is the reference group, the others the focal groups.
struct ReportDifGroup {
  std::string Name;           // the group's value in its column (UTF-8)
  std::int64_t Subjects = 0;  // subjects with this group
};

// An item in one group: its difficulty and standard error, none when the
// group's fit has no estimate of it.
struct ReportDifMeasure {
  std::optional<double> Measure, Se;
};

// A focal group against the reference group: the difference of the
// difficulties, its standard error, its p adjusted over the items by Holm's
// method, and the ETS class of the Mantel-Haenszel delta (kNone when there
// is none).
struct ReportDifContrast {
  std::optional<double> Contrast, Se, HolmP;
  EtsClass Ets = EtsClass::kNone;
};

struct ReportDifItem {
  int Number = 0;                        // as in ReportItem
  std::string Name;                      // UTF-8
  std::vector<ReportDifMeasure> Groups;  // by group
  std::vector<ReportDifContrast> Focal;  // entry g - 1: group g against group 0
  std::optional<double> HolmP;           // the test of equal difficulty in every group
  bool Flagged = false;                  // HolmP below 0.05
};

struct ReportDif {
  std::string Column;                  // the grouping column's name (UTF-8)
  std::vector<ReportDifGroup> Groups;  // at least two
  std::int64_t Ungrouped = 0;          // subjects without a group, left out
  // Andersen's LR test by the grouping; no statistic when it is not given.
  std::optional<double> LrStatistic;
  int LrDf = 0;
  std::optional<double> LrP;
  std::vector<ReportDifItem> Items;  // in item order
};

// Everything the page shows; every number comes from the chosen method.
struct ReportInput {
  prox::Language Language = prox::Language::kItalian;  // of the headings and labels
  std::string DataFile;                                // the data file's name as given (UTF-8)
  std::string DateTime;                                // when the run was made, as text (UTF-8)
  std::string Method;                                  // "PROX" or "CML": whose estimates these are
  // The model: right and wrong, or ordered categories; with these the page
  // adds each item's thresholds to the map and the item table, the category
  // probability curves and the category table.
  RaschModel Model = RaschModel::kRasch;

  std::int64_t SubjectsRead = 0;      // records read from the data file
  std::int64_t ValidSubjects = 0;     // subjects left in the analysis
  std::int64_t AllWrongSubjects = 0;  // set aside: every item wrong
  std::int64_t AllRightSubjects = 0;  // set aside: every item right
  std::int64_t MissingRecords = 0;    // records the file did not hold
  std::int64_t NoAnswerSubjects = 0;  // set aside: no answer at all (a table)
  std::int64_t MissingAnswers = 0;    // answers a table lacks; 0 for complete answers
  std::int64_t ItemCount = 0;         // items in the data file
  std::int64_t ItemsSetAside = 0;     // all right or all wrong
  std::int64_t ItemsLeft = 0;         // items in the analysis

  std::optional<double> PersonReliability;
  std::optional<double> PersonSeparation;
  std::optional<double> ItemReliability;
  std::optional<double> ItemSeparation;
  std::optional<double> Alpha;  // Cronbach's alpha (KR-20)

  // Why there are no estimates (UTF-8). When set, the page says so, shows the
  // counts and the items' right answers, and draws no picture.
  std::optional<std::string> NoEstimateReason;

  // The persons' moments over the valid subjects whose score lies between
  // the extremes (as in the summary), and the items' over the items left
  // with an estimate: the map marks their means and SDs, the page lists them.
  ReportMoments PersonMoments;
  ReportMoments ItemMoments;

  std::vector<ReportItem> Items;              // in item order
  std::vector<ReportScoreGroup> ScoreGroups;  // in score order
  // With missing answers each subject has a measure of its own over the
  // items it answered: the measures of the subjects measured, not extreme,
  // stand here (in any order), and ScoreGroups holds the extreme groups
  // alone, each at the mean of its subjects' measures. The map's histogram
  // counts both.
  std::vector<double> PersonMeasures;
  // With a grouping of the subjects, the page adds a section of each item's
  // difficulty per group (report/dif_chart.h).
  std::optional<ReportDif> Dif;
};

// The whole page, UTF-8, "\n" line ends. Never fails: a value out of range
// is drawn at the edge of its picture and written as it is in the tables.
std::string HtmlReport(const ReportInput& input);

}  // namespace prox

#endif  // PROX_REPORT_HTML_REPORT_H_
