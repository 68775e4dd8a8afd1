#include "driver/report_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "estimate/item_screening.h"
#include "estimate/run_measures.h"
#include "support/hand_built.h"

namespace prox::testing {
namespace {

// kScreenedRows (item 4 right for all, item 5 for none; analysed scores 1,
// 1, 0, 3, 2, 2, 1 on k = 3) with two subjects set aside as all wrong and
// one as all right.
PatternSet ScreenedSet() {
  PatternSet set = PatternSetOf(5, kScreenedRows);
  set.AllWrongCodes = " 8";  // the missing record's code is not kept
  set.AllRightCodes = " 10";
  set.AllWrongCount = 2;
  set.AllRightCount = 1;
  set.SubjectCount += 3;
  set.Notes.MissingRecords = 1;
  return set;
}

TEST(ReportInputTest, ItemsCountsAndScoreGroupsOfAnEstimatedRun) {
  const PatternSet set = ScreenedSet();
  const ProxEstimates prox = EstimatesOf(set);
  const MethodEstimates estimates = ProxMethodEstimates(prox);
  const RunMeasures measures = ComputeRunMeasures(set, prox.Screening, estimates);
  const ReportInput in = MakeReportInput({set, prox.Screening, &estimates, &measures},
                                         {.Language = Language::kEnglish,
                                          .DataFile = "d.dat",
                                          .DateTime = "now",
                                          .Method = "PROX",
                                          .NoEstimateReason = std::nullopt});
  EXPECT_EQ(in.language, Language::kEnglish);
  EXPECT_EQ(in.data_file, "d.dat");
  EXPECT_EQ(in.date_time, "now");
  EXPECT_EQ(in.method, "PROX");
  EXPECT_FALSE(in.no_estimate_reason);
  EXPECT_EQ(in.subjects_read, 10);
  EXPECT_EQ(in.valid_subjects, 7);
  EXPECT_EQ(in.all_wrong_subjects, 2);
  EXPECT_EQ(in.all_right_subjects, 1);
  EXPECT_EQ(in.missing_records, 1);
  EXPECT_EQ(in.item_count, 5);
  EXPECT_EQ(in.items_left, 3);
  EXPECT_EQ(in.items_set_aside, 2);
  EXPECT_DOUBLE_EQ(*in.person_reliability, measures.Persons.reliability);
  EXPECT_DOUBLE_EQ(*in.item_separation, measures.Items.separation);
  EXPECT_DOUBLE_EQ(*in.alpha, measures.Alpha);

  struct ItemCase {
    int right;
    ReportItemStatus status;
  } items[] = {{4, ReportItemStatus::kEstimated},
               {3, ReportItemStatus::kEstimated},
               {3, ReportItemStatus::kEstimated},
               {7, ReportItemStatus::kAllRight},
               {0, ReportItemStatus::kAllWrong}};
  ASSERT_EQ(in.items.size(), 5u);
  for (int j = 1; j <= 5; ++j) {
    const ReportItem& item = in.items[j - 1];
    EXPECT_EQ(item.number, j);
    EXPECT_EQ(item.right, items[j - 1].right) << "item " << j;
    EXPECT_EQ(item.valid, 7) << "item " << j;
    EXPECT_EQ(item.status, items[j - 1].status) << "item " << j;
    EXPECT_DOUBLE_EQ(*item.measure, estimates.Difficulty[j]) << "item " << j;
    EXPECT_EQ(item.infit_msq.has_value(), j <= 3) << "item " << j;
  }
  EXPECT_DOUBLE_EQ(*in.items[0].outfit_zstd, measures.ItemFit[1].outfit_zstd);

  // Every subject read: the set-aside ones at the scores 0 and k.
  struct GroupCase {
    int score;
    std::int64_t count;
    ReportExtreme extreme;
  } groups[] = {{0, 3, ReportExtreme::kLow},
                {1, 3, ReportExtreme::kNone},
                {2, 2, ReportExtreme::kNone},
                {3, 2, ReportExtreme::kHigh}};
  ASSERT_EQ(in.score_groups.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const ReportScoreGroup& g = in.score_groups[i];
    EXPECT_EQ(g.score, groups[i].score) << "group " << i;
    EXPECT_EQ(g.count, groups[i].count) << "score " << g.score;
    EXPECT_EQ(g.extreme, groups[i].extreme) << "score " << g.score;
    EXPECT_DOUBLE_EQ(*g.measure, estimates.ScoreMeasure[g.score]) << "score " << g.score;
    EXPECT_DOUBLE_EQ(*g.se, estimates.ScoreSe[g.score]) << "score " << g.score;
  }
}

TEST(ReportInputTest, WithoutEstimatesOnlyCountsAndTheReason) {
  const PatternSet set = ScreenedSet();
  const ItemScreening screening = ScreenItems(set);
  const ReportInput in = MakeReportInput({set, screening}, {.Language = Language::kItalian,
                                                            .DataFile = "d.dat",
                                                            .DateTime = "",
                                                            .Method = "",
                                                            .NoEstimateReason = "nessuna"});
  EXPECT_EQ(in.no_estimate_reason, "nessuna");
  EXPECT_TRUE(in.score_groups.empty());
  EXPECT_FALSE(in.person_reliability);
  EXPECT_FALSE(in.alpha);
  ASSERT_EQ(in.items.size(), 5u);
  for (const ReportItem& item : in.items) {
    EXPECT_FALSE(item.measure) << "item " << item.number;
    EXPECT_FALSE(item.infit_msq) << "item " << item.number;
  }
  EXPECT_EQ(in.items[0].right, 4);
  EXPECT_EQ(in.items[3].status, ReportItemStatus::kAllRight);
}

TEST(ReportInputTest, IsoLocalTimeCarriesTheOffset) {
  const char* saved = std::getenv("TZ");
  const std::string old = saved != nullptr ? saved : "";
  struct Case {
    const char* zone;
    std::time_t when;
    const char* want;
  } cases[] = {
      {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
      {"IST-5:30", 0, "1970-01-01T05:30:00+05:30"},
      {"EST5", 1798675200, "2026-12-30T19:00:00-05:00"},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(IsoLocalTime(c.when), c.want) << c.zone << " " << c.when;
  }
  if (saved != nullptr) {
    setenv("TZ", old.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace prox::testing
