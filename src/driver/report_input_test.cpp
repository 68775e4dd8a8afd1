/*
 * Checks how a run's results become the HTML report's input, for complete response patterns,
 * tables with missing answers, polytomous models, differential item functioning and local times.
 * Most tests build a small data set, screen it, pair it with measures that are computed, taken
 * from a reference or set by hand, and compare the converted fields with those sources or with
 * counts written out. The screening must come from the same data as the measures, because the
 * conversion reads both side by side. Estimates and measures go in by pointer, and a null or
 * omitted one leaves the report with counts alone. Item numbers start at 1, whereas the report's
 * item vector starts at 0.
 */
#include "driver/report_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/item_screening.h"
#include "estimate/run_measures.h"
#include "estimate/table_screening.h"
#include "support/dif_sample.h"
#include "support/hand_built.h"
#include "support/incomplete_table.h"
#include "support/pcmdat_report.h"

namespace prox::testing {
namespace {

// kScreenedRows (item 4 right for all, item 5 for none; analysed scores 1,
// 1, 0, 3, 2, 2, 1 on k = 3) with two subjects set aside as all wrong and
// one as all right.
PatternSet ScreenedSet() {
  // The rows give 7 subjects; the three set aside are added by hand to the totals, so SubjectCount
  // ends at 7 + 3 = 10. AllWrongCount is 2 with one code because it also counts the missing
  // record.
  PatternSet set = PatternSetOf(5, kScreenedRows);
  set.AllWrongCodes = " 8";  // the missing record's code is not kept
  set.AllRightCodes = " 10";
  set.AllWrongCount = 2;
  set.AllRightCount = 1;
  set.SubjectCount += 3;
  set.Notes.MissingRecords = 1;
  return set;
}

// Follows one set through estimation and conversion: the screening and estimates come out of the
// PROX run, the measures are computed from both, and the conversion takes all of them. Expected
// values are read from those same objects, so the test checks that values are carried over to the
// right place, not that the estimation is right.
TEST(ReportInputTest, ItemsCountsAndScoreGroupsOfAnEstimatedRun) {
  MemoryBudget memory;
  Workers workers(8);
  const PatternSet set = ScreenedSet();
  const ProxEstimates prox = EstimatesOf(set);
  const MethodEstimates estimates = ProxMethodEstimates(workers, prox);
  const RunMeasures measures = ComputeRunMeasures(workers, memory, set, prox.Screening, estimates);
  const ReportInput in = MakeReportInput({set, prox.Screening, &estimates, &measures},
                                         {.Language = Language::kEnglish,
                                          .DataFile = "d.dat",
                                          .DateTime = "now",
                                          .Method = "PROX",
                                          .NoEstimateReason = std::nullopt});
  EXPECT_EQ(in.Language, Language::kEnglish);
  EXPECT_EQ(in.DataFile, "d.dat");
  EXPECT_EQ(in.DateTime, "now");
  EXPECT_EQ(in.Method, "PROX");
  EXPECT_FALSE(in.NoEstimateReason);
  // All 10 subjects are accounted for as 7 valid, 2 all wrong and 1 all right. The missing record
  // is reported separately too, but is already among the 2 all wrong.
  EXPECT_EQ(in.SubjectsRead, 10);
  EXPECT_EQ(in.ValidSubjects, 7);
  EXPECT_EQ(in.AllWrongSubjects, 2);
  EXPECT_EQ(in.AllRightSubjects, 1);
  EXPECT_EQ(in.MissingRecords, 1);
  EXPECT_EQ(in.ItemCount, 5);
  EXPECT_EQ(in.ItemsLeft, 3);
  EXPECT_EQ(in.ItemsSetAside, 2);
  EXPECT_DOUBLE_EQ(*in.PersonReliability, measures.Persons.Reliability);
  EXPECT_DOUBLE_EQ(*in.ItemSeparation, measures.Items.SeparationIndex);
  EXPECT_DOUBLE_EQ(*in.Alpha, measures.Alpha);

  // Counts are over the 7 valid subjects and not the 10 read. As a cross-check, items 1 to 3 have
  // 4 + 3 + 3 = 10 right answers, the same as the sum of the analysed scores 1 + 1 + 0 + 3 + 2 + 2
  // + 1.
  struct ItemCase {
    int right;
    ReportItemStatus status;
  } items[] = {{4, ReportItemStatus::kEstimated},
               {3, ReportItemStatus::kEstimated},
               {3, ReportItemStatus::kEstimated},
               {7, ReportItemStatus::kAllRight},
               {0, ReportItemStatus::kAllWrong}};
  ASSERT_EQ(in.Items.size(), 5u);
  for (int j = 1; j <= 5; ++j) {
    const ReportItem& item = in.Items[j - 1];
    EXPECT_EQ(item.Number, j);
    EXPECT_EQ(item.Right, items[j - 1].right) << "item " << j;
    EXPECT_EQ(item.Valid, 7) << "item " << j;
    EXPECT_EQ(item.Status, items[j - 1].status) << "item " << j;
    // Items 4 and 5 are set aside but still carry a difficulty here, so a measure alone does not
    // show that an item was estimated. Fit statistics exist just for the three items left, which
    // is what the next check separates.
    EXPECT_DOUBLE_EQ(*item.Measure, estimates.Difficulty[j]) << "item " << j;
    EXPECT_EQ(item.InfitMsq.has_value(), j <= 3) << "item " << j;
  }
  // The report's items are indexed from 0 and the measures' ItemFit from 1, so both sides mean
  // item 1.
  EXPECT_DOUBLE_EQ(*in.Items[0].OutfitZstd, measures.ItemFit[1].OutfitZstd);

  // Every subject read: the set-aside ones at the scores 0 and k; the
  // missing record, counted among the all wrong, is no subject of the map.
  struct GroupCase {
    // Score 0 has one analysed subject and one set aside (2 all wrong less the missing record),
    // making 2. Score 3 has one analysed and one all right, also 2. The groups add up to 2 + 3 + 2
    // + 2 = 9, the 10 subjects read less the missing record.
    int score;
    std::int64_t count;
    ReportExtreme extreme;
  } groups[] = {{0, 2, ReportExtreme::kLow},
                {1, 3, ReportExtreme::kNone},
                {2, 2, ReportExtreme::kNone},
                {3, 2, ReportExtreme::kHigh}};
  // A fatal check, since the loop below indexes four groups and would read past the end of a
  // shorter vector.
  ASSERT_EQ(in.ScoreGroups.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const ReportScoreGroup& g = in.ScoreGroups[i];
    EXPECT_EQ(g.Score, groups[i].score) << "group " << i;
    EXPECT_EQ(g.Count, groups[i].count) << "score " << g.Score;
    EXPECT_EQ(g.Extreme, groups[i].extreme) << "score " << g.Score;
    EXPECT_DOUBLE_EQ(*g.Measure, estimates.ScoreMeasure[g.Score]) << "score " << g.Score;
    EXPECT_DOUBLE_EQ(*g.Se, estimates.ScoreSe[g.Score]) << "score " << g.Score;
  }

  // The moments are the summary's: the five subjects of scores 1 and 2 (3
  // at score 1, 2 at score 2), and the three items left.
  EXPECT_EQ(in.PersonMoments.Count, 5);
  // Values copied from the summary must match exactly. The means worked out again further down get
  // a tolerance of 1e-14, because adding in another order can round differently.
  EXPECT_EQ(*in.PersonMoments.Mean, measures.Persons.Mean);
  EXPECT_EQ(*in.PersonMoments.Sd, measures.Persons.Sd);
  // Extreme scores are left out of the moments, so the least and greatest measures are those of
  // scores 1 and 2, not of 0 and 3.
  EXPECT_EQ(*in.PersonMoments.Min, estimates.ScoreMeasure[1]);
  EXPECT_EQ(*in.PersonMoments.Max, estimates.ScoreMeasure[2]);
  EXPECT_NEAR(*in.PersonMoments.Mean,
              (3 * estimates.ScoreMeasure[1] + 2 * estimates.ScoreMeasure[2]) / 5, 1e-14);
  EXPECT_EQ(in.ItemMoments.Count, 3);
  EXPECT_NEAR(*in.ItemMoments.Mean,
              (estimates.Difficulty[1] + estimates.Difficulty[2] + estimates.Difficulty[3]) / 3,
              1e-14);
}

// Only the screening is run, and the estimates and measures are left out of the braces. Counts and
// set-aside statuses must survive, while values that need an estimate must be absent rather than
// zero.
TEST(ReportInputTest, WithoutEstimatesOnlyCountsAndTheReason) {
  Workers workers(8);
  const PatternSet set = ScreenedSet();
  const ItemScreening screening = ScreenItems(workers, set);
  const ReportInput in = MakeReportInput({set, screening}, {.Language = Language::kItalian,
                                                            .DataFile = "d.dat",
                                                            .DateTime = "",
                                                            .Method = "",
                                                            .NoEstimateReason = "nessuna"});
  EXPECT_EQ(in.NoEstimateReason, "nessuna");
  EXPECT_TRUE(in.ScoreGroups.empty());
  EXPECT_FALSE(in.PersonReliability);
  EXPECT_FALSE(in.Alpha);
  ASSERT_EQ(in.Items.size(), 5u);
  for (const ReportItem& item : in.Items) {
    EXPECT_FALSE(item.Measure) << "item " << item.Number;
    EXPECT_FALSE(item.InfitMsq) << "item " << item.Number;
  }
  EXPECT_EQ(in.Items[0].Right, 4);
  // As the item table says: the items left have no estimate.
  EXPECT_EQ(in.Items[0].Status, ReportItemStatus::kNotEstimated);
  EXPECT_EQ(in.Items[2].Status, ReportItemStatus::kNotEstimated);
  EXPECT_EQ(in.Items[3].Status, ReportItemStatus::kAllRight);
  EXPECT_EQ(in.Items[4].Status, ReportItemStatus::kAllWrong);
  EXPECT_EQ(in.PersonMoments.Count, 0);
  EXPECT_FALSE(in.PersonMoments.Mean);
}

TEST(ReportInputTest, ClassicItemsAreNamedByNumber) {
  MemoryBudget memory;
  Workers workers(2);
  const PatternSet set = ScreenedSet();
  const ItemScreening screening = ScreenItems(workers, set);
  // A default header is enough here, as names come from the item numbers and not from the header.
  // Complete patterns have no missing answers, and their subjects are shown by score group, so
  // PersonMeasures stays empty.
  const ReportInput in = MakeReportInput({set, screening}, {});
  ASSERT_EQ(in.Items.size(), 5u);
  EXPECT_EQ(in.Items[0].Name, "I1");
  EXPECT_EQ(in.Items[4].Name, "I5");
  EXPECT_EQ(in.MissingAnswers, 0);
  EXPECT_TRUE(in.PersonMeasures.empty());
}

// support/incomplete_table.h: 4 valid subjects, one all right, one all
// wrong, one without answers; items 1-3 left, 4 all right, 5 unanswered.
TEST(ReportInputTest, TableWithMissingAnswers) {
  Workers workers(2);
  const ResponseTable table = IncompleteTable();
  const TableScreening screening = ScreenTable(workers, table);
  const TableMeasures measures = IncompleteMeasures();
  const ReportInput in =
      MakeTableReportInput({table, screening, &measures}, {.Language = Language::kItalian,
                                                           .DataFile = "t.csv",
                                                           .DateTime = "now",
                                                           .Method = "PROX",
                                                           .NoEstimateReason = std::nullopt});
  // The 7 subjects read divide into 4 valid, 1 all wrong, 1 all right and 1 without answers. The
  // last has a count of its own here and is not put among the all wrong.
  EXPECT_EQ(in.SubjectsRead, 7);
  EXPECT_EQ(in.ValidSubjects, 4);
  EXPECT_EQ(in.AllWrongSubjects, 1);
  EXPECT_EQ(in.AllRightSubjects, 1);
  EXPECT_EQ(in.NoAnswerSubjects, 1);
  EXPECT_EQ(in.MissingAnswers, 19);
  EXPECT_EQ(in.ItemsLeft, 3);
  EXPECT_EQ(in.ItemsSetAside, 2);
  ASSERT_EQ(in.Items.size(), 5u);
  // Right and valid counts differ by item because each item counts just the subjects who answered
  // it. Names must arrive byte for byte, with quotes, markup and a byte that is not UTF-8, so the
  // conversion does no escaping. The last name is split into two literals because the 5 would
  // otherwise be read as part of the hex escape. Unlike in the complete-pattern test, items set
  // aside have no measure.
  struct Case {
    std::size_t at;
    const char* name;
    std::int64_t right, valid;
    ReportItemStatus status;
    bool measured;
  } cases[] = {
      {0, "q1", 2, 3, ReportItemStatus::kEstimated, true},
      {2, "a,\"b\"", 1, 3, ReportItemStatus::kEstimated, true},
      {3, "<i>", 2, 2, ReportItemStatus::kAllRight, false},
      {4,
       "q\xFF"
       "5",
       0, 0, ReportItemStatus::kNoAnswers, false},
  };
  for (const Case& c : cases) {
    const ReportItem& item = in.Items[c.at];
    EXPECT_EQ(item.Number, static_cast<int>(c.at + 1));
    EXPECT_EQ(item.Name, c.name);
    EXPECT_EQ(item.Right, c.right) << c.name;
    EXPECT_EQ(item.Valid, c.valid) << c.name;
    EXPECT_EQ(item.Status, c.status) << c.name;
    EXPECT_EQ(item.Measure.has_value(), c.measured) << c.name;
    EXPECT_EQ(item.InfitMsq.has_value(), c.measured) << c.name;
  }
  EXPECT_EQ(*in.Items[0].Measure, -0.5);
  EXPECT_EQ(*in.Items[1].OutfitZstd, -2);
  // Subjects 1, 2, 3 and 7 measured; 5 all right (WLE 1.75), 6 all wrong
  // (WLE -1.75).
  EXPECT_EQ(in.PersonMeasures, (std::vector<double>{0.125, 0.75, -0.25, 0.375}));
  ASSERT_EQ(in.ScoreGroups.size(), 2u);
  EXPECT_EQ(in.ScoreGroups[0].Extreme, ReportExtreme::kLow);
  EXPECT_EQ(in.ScoreGroups[0].Count, 1);
  EXPECT_EQ(*in.ScoreGroups[0].Measure, -1.75);
  // All wrong means a score of 0 however many items were answered. All right means a score equal
  // to the number of answers given, which differs between subjects when answers are missing, so
  // the high group is marked as varying even with a single subject.
  EXPECT_FALSE(in.ScoreGroups[0].ScoresVary);
  EXPECT_EQ(in.ScoreGroups[1].Extreme, ReportExtreme::kHigh);
  EXPECT_EQ(*in.ScoreGroups[1].Measure, 1.75);
  EXPECT_TRUE(in.ScoreGroups[1].ScoresVary);
  EXPECT_EQ(in.PersonMoments.Count, 4);
  EXPECT_EQ(*in.PersonReliability, 0.125);
  EXPECT_FALSE(in.Alpha);

  // The same table and screening with null measures: the item that was estimated above now falls
  // back to kNotEstimated, and both ways of showing persons are empty.
  const ReportInput bare = MakeTableReportInput({table, screening, nullptr}, {});
  EXPECT_EQ(bare.Items[0].Status, ReportItemStatus::kNotEstimated);
  EXPECT_FALSE(bare.Items[0].Measure);
  EXPECT_TRUE(bare.ScoreGroups.empty());
  EXPECT_TRUE(bare.PersonMeasures.empty());
}

// pcmdat by the partial credit model, its estimates eRm's: every item with
// its location, thresholds, fit and categories, every subject at its own
// measure.
TEST(ReportInputTest, PartialCreditItemsThresholdsAndCategories) {
  PcmdatRun run = MakePcmdatRun();
  const PcmdatReference& r = Pcmdat();
  const ReportInput in = MakePolytomousReportInput(
      {run.Table, run.Screening, &run.Cml, &run.Measures}, {.Language = Language::kEnglish,
                                                            .DataFile = "pcmdat.csv",
                                                            .DateTime = "",
                                                            .Method = "CML",
                                                            .NoEstimateReason = std::nullopt});
  EXPECT_EQ(in.Model, RaschModel::kPartialCredit);
  EXPECT_EQ(in.Method, "CML");
  EXPECT_EQ(in.SubjectsRead, 20);
  EXPECT_EQ(in.ValidSubjects, 20);
  EXPECT_EQ(in.ItemCount, 7);
  EXPECT_EQ(in.ItemsLeft, 7);
  ASSERT_EQ(in.Items.size(), 7u);
  // Written out by hand instead of being worked out from the reference thresholds, so the expected
  // flags do not depend on repeating the conversion's rule here.
  const bool disordered[] = {true, false, true, true, true, true, false};
  for (int j = 1; j <= 7; ++j) {
    const ReportItem& item = in.Items[j - 1];
    const std::string name = "item " + std::to_string(j);
    EXPECT_EQ(item.Number, j);
    std::string item_name(1, 'I');  // in steps: g++ 12 warns of "I" + std::to_string(j)
    item_name += std::to_string(j);
    EXPECT_EQ(item.Name, item_name);
    EXPECT_EQ(item.Status, ReportItemStatus::kEstimated) << name;
    EXPECT_EQ(item.Valid, 20) << name;
    // For a polytomous item, Right holds the total score and not a number of right answers: each
    // category's number times its count. Counts of 2, 5 and 13 would give 0 * 2 + 1 * 5 + 2 * 13 =
    // 31.
    std::int64_t score = 0;
    for (std::size_t h = 0; h < r.CategoryCount[j - 1].size(); ++h) {
      score += static_cast<std::int64_t>(h) * r.CategoryCount[j - 1][h];
    }
    EXPECT_EQ(item.Right, score) << name;
    EXPECT_EQ(item.Measure, r.Location[j - 1]) << name;
    EXPECT_EQ(item.Thresholds, r.Threshold[j - 1]) << name;
    // The sizes must agree before the last elements are compared; the last one shows that the
    // errors were not shifted or cut short.
    ASSERT_EQ(item.ThresholdSe.size(), r.ThresholdSe[j - 1].size()) << name;
    EXPECT_EQ(item.ThresholdSe.back(), r.ThresholdSe[j - 1].back()) << name;
    EXPECT_EQ(item.Disordered, disordered[j - 1]) << name;
    EXPECT_EQ(item.InfitMsq, r.InfitMsq[j - 1]) << name;
    EXPECT_EQ(item.OutfitZstd, r.OutfitZstd[j - 1]) << name;
    ASSERT_EQ(item.Categories.size(), r.CategoryCount[j - 1].size()) << name;
    for (std::size_t h = 0; h < item.Categories.size(); ++h) {
      EXPECT_EQ(item.Categories[h].Value, static_cast<int>(h)) << name;
      EXPECT_EQ(item.Categories[h].Count, r.CategoryCount[j - 1][h]) << name;
      EXPECT_EQ(item.Categories[h].AverageMeasure, r.AverageMeasure[j - 1][h]) << name;
    }
  }
  // No subject of pcmdat is extreme: each at its own measure, no group.
  EXPECT_EQ(in.PersonMeasures, r.Theta);
  EXPECT_TRUE(in.ScoreGroups.empty());
  EXPECT_EQ(in.PersonMoments.Count, 20);
  EXPECT_EQ(in.ItemMoments.Count, 7);
}

// Categories numbered from each item's lowest answer, items and subjects
// set aside, and no estimates: the counts alone.
TEST(ReportInputTest, PolytomousScreeningWithoutEstimates) {
  // Answers are stored subject by subject, three to a subject, though the line breaks fall
  // elsewhere: the first subject is 2, 0, 5, the fourth 1, 0 and one missing, the fifth all
  // missing. The totals below are set by hand and must agree with this layout: 15 cells, of which
  // 1 + 3 = 4 are missing.
  ResponseTable t;
  t.ItemCount = 3;
  t.Answers = {2, 0,
               5,  //
               3, 1,
               5,  //
               2, 1,
               5,  //
               1, 0, kMissingAnswer, kMissingAnswer, kMissingAnswer, kMissingAnswer};
  t.SubjectCount = 5;
  t.MissingCount = 4;
  t.MaxAnswer = 5;
  Workers workers(1);
  const PolytomousScreening s = ScreenPolytomous(workers, t, RaschModel::kPartialCredit);
  // The answers given to each item are consecutive values (1 to 3, then 0 and 1, then 5 alone), so
  // no gap is expected. A gap ends the test here, before the conversion.
  ASSERT_FALSE(s.Gap);
  const ReportInput in =
      MakePolytomousReportInput({t, s, nullptr, nullptr}, {.Language = Language::kItalian,
                                                           .DataFile = "t.csv",
                                                           .DateTime = "",
                                                           .Method = "CML",
                                                           .NoEstimateReason = "perché"});
  EXPECT_EQ(in.Model, RaschModel::kPartialCredit);
  EXPECT_EQ(in.NoEstimateReason, "perché");
  EXPECT_EQ(in.MissingAnswers, 4);
  EXPECT_EQ(in.NoAnswerSubjects, 1);
  EXPECT_EQ(in.SubjectsRead, 5);
  ASSERT_EQ(in.Items.size(), 3u);
  for (const ReportItem& item : in.Items) {
    EXPECT_FALSE(item.Measure) << item.Number;
    EXPECT_TRUE(item.Thresholds.empty()) << item.Number;
    // Top is the highest category counted from 0, hence one more category than Top. A category's
    // reported value adds Base back: with a Base of 1, h = 2 stands for the answer 3.
    ASSERT_EQ(item.Categories.size(), std::size_t{s.Top[item.Number]} + 1u) << item.Number;
    for (std::size_t h = 0; h < item.Categories.size(); ++h) {
      EXPECT_EQ(item.Categories[h].Value, s.Base[item.Number] + static_cast<int>(h));
      EXPECT_EQ(item.Categories[h].Count, s.CategoryCount[item.Number][h]);
      EXPECT_FALSE(item.Categories[h].AverageMeasure);
    }
    const ReportItemStatus status = s.ItemStatus[item.Number] == TableStatus::kAnalysed
                                        ? ReportItemStatus::kNotEstimated
                                        : item.Status;
    EXPECT_EQ(item.Status, status) << item.Number;
  }
  EXPECT_TRUE(in.PersonMeasures.empty());
  EXPECT_TRUE(in.ScoreGroups.empty());
}

// With an estimate, the subjects at the least or the greatest score are an
// extreme group each, at the mean of their WLEs; the others at their own
// measures.
TEST(ReportInputTest, PolytomousExtremeSubjectsAreGrouped) {
  PcmdatRun run = MakePcmdatRun();
  // Subject 7 (0,0,0,0,0,0,1) all in the lowest categories, subject 13 at
  // the top of every item.
  for (std::uint32_t j = 1; j <= 7; ++j) {
    // Subject s and item j are at (s - 1) * 7 + (j - 1), so subject 7 fills cells 42 to 48 and
    // subject 13 cells 84 to 90. Item 7 gets 2 where the others get 3, as its top category is
    // lower.
    run.Table.Answers[6 * 7 + (j - 1)] = 0;
    run.Table.Answers[12 * 7 + (j - 1)] = j == 7 ? 2 : 3;
  }
  Workers workers(1);
  // The screening has to be made again after the answers change, or the two subjects would still
  // count as valid. The measures are not recomputed; just the two WLEs the groups need are set, at
  // indexes counted from 0.
  run.Screening = ScreenPolytomous(workers, run.Table, RaschModel::kPartialCredit);
  run.Measures.Wle[6] = -3.0;
  run.Measures.Wle[12] = 3.5;
  const ReportInput in =
      MakePolytomousReportInput({run.Table, run.Screening, &run.Cml, &run.Measures}, {});
  // 20 subjects less the two extreme ones, who appear in the score groups instead and must not be
  // shown twice.
  EXPECT_EQ(in.PersonMeasures.size(), 18u);
  ASSERT_EQ(in.ScoreGroups.size(), 2u);
  EXPECT_EQ(in.ScoreGroups[0].Extreme, ReportExtreme::kLow);
  EXPECT_EQ(in.ScoreGroups[0].Count, 1);
  EXPECT_EQ(in.ScoreGroups[0].Measure, -3.0);
  EXPECT_EQ(in.ScoreGroups[1].Extreme, ReportExtreme::kHigh);
  EXPECT_EQ(in.ScoreGroups[1].Measure, 3.5);
  EXPECT_EQ(in.AllWrongSubjects, 1);
  EXPECT_EQ(in.AllRightSubjects, 1);
}

// The large time is midnight UTC on 31 December 2026, so negative offsets must move the date back
// a day. An offset of -34200 seconds is -9 hours and -30 minutes under C++ division, yet the text
// carries one sign and a plain 30. A zero offset is written +00:00, not Z.
TEST(ReportInputTest, IsoLocalTimeCarriesTheOffset) {
  struct Case {
    std::time_t when;
    long offset;
    const char* want;
  } cases[] = {
      {0, 0, "1970-01-01T00:00:00+00:00"},
      {0, 5 * 3600 + 30 * 60, "1970-01-01T05:30:00+05:30"},
      {1798675200, -5 * 3600, "2026-12-30T19:00:00-05:00"},
      {1798675200, -(9 * 3600 + 30 * 60), "2026-12-30T14:30:00-09:30"},
      {1798675200, 14 * 3600, "2026-12-31T14:00:00+14:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsoLocalTime(c.when, c.offset), c.want) << c.when << " " << c.offset;
  }
}

// Items 1 .. n named prefix and their number.
std::vector<ReportItem> NamedItems(int n, const std::string& prefix) {
  std::vector<ReportItem> items(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) {
    items[j - 1].Number = j;
    items[j - 1].Name = prefix;
    items[j - 1].Name += std::to_string(j);
  }
  return items;
}

// A hand-built analysis of 6 items in two groups: item 3 shifted by 0.8
// logits in the second group, item 5 all right there.
TEST(AddDifToReportTest, TakesEveryValueAndFlagsByHolmP) {
  // Item 3 gives the one real difference, and item 5 the case with no estimate in one group, so
  // both paths through the conversion are taken.
  const DifAnalysis analysis =
      MakeDifSample({.items = 6, .groups = 2, .shifted = {3}, .all_right_in_last = 5});
  ReportInput report;
  report.Items = NamedItems(6, "I");
  AddDifToReport(analysis, DifGroupNames(2), "sex", report);
  ASSERT_TRUE(report.Dif.has_value());
  const ReportDif& dif = *report.Dif;
  EXPECT_EQ(dif.Column, "sex");
  ASSERT_EQ(dif.Groups.size(), 2u);
  EXPECT_EQ(dif.Groups[1].Name, "M 'boys'");
  EXPECT_EQ(dif.Groups[1].Subjects, 500);
  EXPECT_EQ(dif.Ungrouped, 7);
  EXPECT_EQ(dif.LrStatistic, 31.4);
  // The likelihood ratio test has (items - 1) * (groups - 1) degrees of freedom, here (5 - 1) * (2
  // - 1) = 4; item 5 is not among the items kept.
  EXPECT_EQ(dif.LrDf, 4);  // 5 items kept
  EXPECT_EQ(dif.LrP, 0.0123);
  ASSERT_EQ(dif.Items.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const ReportDifItem& item = dif.Items[i];
    const DifItem& from = analysis.Items[i];
    SCOPED_TRACE(item.Number);
    EXPECT_EQ(item.Number, static_cast<int>(i + 1));
    EXPECT_EQ(item.Name, NamedItems(6, "I")[i].Name);
    ASSERT_EQ(item.Groups.size(), 2u);
    EXPECT_EQ(item.Groups[0].Measure, from.Groups[0].Difficulty);
    EXPECT_EQ(item.Groups[0].Se, from.Groups[0].Se);
    // One contrast for each group besides the reference: one with two groups, two with three.
    ASSERT_EQ(item.Focal.size(), 1u);
    // 0.8 logits over an SE of about 0.13 is far beyond chance; the others
    // differ by noise.
    EXPECT_EQ(item.Flagged, i + 1 == 3);
    // This branch must leave the loop early: a value not given is NaN in the analysis and an empty
    // optional in the report, and the two would never compare equal below. Item 5 is also not
    // flagged, since it has no p to compare with 0.05.
    if (i + 1 == 5) {  // not estimated in the second group: nothing given
      EXPECT_FALSE(item.Groups[1].Measure.has_value());
      EXPECT_FALSE(item.Groups[1].Se.has_value());
      EXPECT_FALSE(item.Focal[0].Contrast.has_value());
      EXPECT_FALSE(item.Focal[0].HolmP.has_value());
      EXPECT_FALSE(item.HolmP.has_value());
      continue;
    }
    EXPECT_EQ(item.Focal[0].Contrast, from.Focal[0].Contrast);
    EXPECT_EQ(item.Focal[0].Se, from.Focal[0].Se);
    EXPECT_EQ(item.Focal[0].HolmP, from.Focal[0].HolmP);
    EXPECT_EQ(item.Focal[0].Ets, from.Focal[0].Mh.Class);
    EXPECT_EQ(item.HolmP, from.HolmP);
  }
  // Class C asks for a delta of at least 1.5 in size and significantly above 1. Here 1.9 passes
  // the first, and (1.9 - 1) / 0.3 = 3 standard errors passes the second.
  EXPECT_EQ(dif.Items[2].Focal[0].Ets, EtsClass::kC);  // delta -1.9, SE 0.3
}

TEST(AddDifToReportTest, WithoutTheLrTestOrTheMantelHaenszelNoneIsGiven) {
  DifAnalysis analysis = MakeDifSample({.items = 3, .groups = 3});
  // A NaN statistic or p must become an empty optional, so that it cannot reach the report as a
  // number. The Mantel-Haenszel results are reset to their default, whose class is kNone.
  analysis.Test.Statistic = analysis.Test.P = kNoValue;
  for (DifItem& item : analysis.Items) {
    for (DifContrast& c : item.Focal) c.Mh = MantelHaenszel{};
  }
  // Items numbered 2, 4, 6, as a table of more columns names them.
  ReportInput report;
  report.Items = NamedItems(6, "N");
  // The numbers become 2, 4 and 6, so an item's position in the analysis no longer matches its
  // number. The second item must be reported as 4 with the name N4; a lookup by position would
  // give N2.
  for (std::size_t i = 0; i < 3; ++i)
    analysis.Items[i].Item = static_cast<std::uint32_t>(2 * i + 2);
  AddDifToReport(analysis, DifGroupNames(3), "lingua", report);
  const ReportDif& dif = *report.Dif;
  EXPECT_FALSE(dif.LrStatistic.has_value());
  EXPECT_FALSE(dif.LrP.has_value());
  ASSERT_EQ(dif.Items.size(), 3u);
  EXPECT_EQ(dif.Items[1].Number, 4);
  EXPECT_EQ(dif.Items[1].Name, "N4");
  for (const ReportDifItem& item : dif.Items) {
    ASSERT_EQ(item.Focal.size(), 2u);
    for (const ReportDifContrast& c : item.Focal) EXPECT_EQ(c.Ets, EtsClass::kNone);
  }
}

}  // namespace
}  // namespace prox::testing
