#include "driver/report_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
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
  MemoryBudget memory;
  Workers workers(8);
  const PatternSet set = ScreenedSet();
  const ProxEstimates prox = EstimatesOf(set);
  const MethodEstimates estimates = ProxMethodEstimates(workers, prox);
  const RunMeasures measures = ComputeRunMeasures(workers, memory, set, prox.Screening, estimates);
  const ReportInput in = MakeReportInput({set, prox.Screening, &estimates, &measures},
                                         {.Language = 1,
                                          .DataFile = "d.dat",
                                          .DateTime = "now",
                                          .Method = "PROX",
                                          .NoEstimateReason = std::nullopt});
  EXPECT_EQ(in.language, 1u);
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

  // Every subject read: the set-aside ones at the scores 0 and k; the
  // missing record, counted among the all wrong, is no subject of the map.
  struct GroupCase {
    int score;
    std::int64_t count;
    ReportExtreme extreme;
  } groups[] = {{0, 2, ReportExtreme::kLow},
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

  // The moments are the summary's: the five subjects of scores 1 and 2 (3
  // at score 1, 2 at score 2), and the three items left.
  EXPECT_EQ(in.person_moments.count, 5);
  EXPECT_EQ(*in.person_moments.mean, measures.Persons.mean);
  EXPECT_EQ(*in.person_moments.sd, measures.Persons.sd);
  EXPECT_EQ(*in.person_moments.min, estimates.ScoreMeasure[1]);
  EXPECT_EQ(*in.person_moments.max, estimates.ScoreMeasure[2]);
  EXPECT_NEAR(*in.person_moments.mean,
              (3 * estimates.ScoreMeasure[1] + 2 * estimates.ScoreMeasure[2]) / 5, 1e-14);
  EXPECT_EQ(in.item_moments.count, 3);
  EXPECT_NEAR(*in.item_moments.mean,
              (estimates.Difficulty[1] + estimates.Difficulty[2] + estimates.Difficulty[3]) / 3,
              1e-14);
}

TEST(ReportInputTest, WithoutEstimatesOnlyCountsAndTheReason) {
  Workers workers(8);
  const PatternSet set = ScreenedSet();
  const ItemScreening screening = ScreenItems(workers, set);
  const ReportInput in = MakeReportInput({set, screening}, {.Language = 0,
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
  // As the item table says: the items left have no estimate.
  EXPECT_EQ(in.items[0].status, ReportItemStatus::kNotEstimated);
  EXPECT_EQ(in.items[2].status, ReportItemStatus::kNotEstimated);
  EXPECT_EQ(in.items[3].status, ReportItemStatus::kAllRight);
  EXPECT_EQ(in.items[4].status, ReportItemStatus::kAllWrong);
  EXPECT_EQ(in.person_moments.count, 0);
  EXPECT_FALSE(in.person_moments.mean);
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
