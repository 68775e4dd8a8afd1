#include "report/report_views.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

ReportItem Item(int number, std::optional<double> measure, ReportItemStatus status) {
  ReportItem item;
  item.number = number;
  item.measure = measure;
  item.status = status;
  return item;
}

ReportScoreGroup Group(int score, std::optional<double> measure, std::int64_t count,
                       ReportExtreme extreme = ReportExtreme::kNone) {
  ReportScoreGroup g;
  g.score = score;
  g.measure = measure;
  g.count = count;
  g.extreme = extreme;
  return g;
}

ReportInput ThreeGroups() {
  ReportInput in;
  in.items = {Item(1, -0.5, ReportItemStatus::kEstimated),
              Item(2, 0.5, ReportItemStatus::kEstimated), Item(3, 4.0, ReportItemStatus::kAllWrong),
              Item(4, std::nullopt, ReportItemStatus::kNotEstimated)};
  in.score_groups = {Group(0, -3.0, 2, ReportExtreme::kLow), Group(1, 0.05, 5), Group(2, 0.12, 4),
                     Group(3, std::nullopt, 9), Group(4, 3.0, 1, ReportExtreme::kHigh)};
  return in;
}

TEST(ReportViewsTest, TheScaleSpansItemsAndNonExtremePersons) {
  const std::vector<double> values = ScaleMeasures(ThreeGroups());
  EXPECT_EQ(values, (std::vector<double>{-0.5, 0.5, 4.0, 0.05, 0.12}));
}

TEST(ReportViewsTest, OnlyItemsWithAnEstimateHaveDifficulties) {
  EXPECT_EQ(EstimatedDifficulties(ThreeGroups()), (std::vector<double>{-0.5, 0.5}));
}

TEST(ReportViewsTest, BinsHoldEveryGroupWithAMeasure) {
  // Range -2 .. 2: bins of 0.1; 0.05 and 0.12 fall in [0, 0.1) and [0.1, 0.2).
  const std::vector<Bin> bins = PersonBins(ThreeGroups(), {-2, 2});
  ASSERT_EQ(bins.size(), 4u);
  EXPECT_EQ(bins[0].extreme, ReportExtreme::kLow);
  EXPECT_EQ(bins[1].extreme, ReportExtreme::kHigh);
  EXPECT_NEAR(bins[2].lo, 0.0, 1e-12);
  EXPECT_EQ(bins[2].count, 5);
  EXPECT_NEAR(bins[3].lo, 0.1, 1e-12);
  EXPECT_EQ(bins[3].count, 4);
  EXPECT_EQ(SubjectsIn(bins), 12) << "the group without a measure is left out";
}

TEST(ReportViewsTest, MisfitsAreOutsideTheBand) {
  struct Case {
    double infit, outfit;
    ReportItemStatus status;
    bool misfits;
  };
  const Case cases[] = {{1.0, 1.0, ReportItemStatus::kEstimated, false},
                        {1.31, 1.0, ReportItemStatus::kEstimated, true},
                        {1.0, 0.69, ReportItemStatus::kEstimated, true},
                        {0.7, 1.3, ReportItemStatus::kEstimated, false},
                        {2.0, 2.0, ReportItemStatus::kNotEstimated, false}};
  for (const Case& c : cases) {
    ReportItem item = Item(1, 0.0, c.status);
    item.infit_msq = c.infit;
    item.outfit_msq = c.outfit;
    EXPECT_EQ(Misfits(item), c.misfits) << c.infit << " " << c.outfit;
  }
}

TEST(ReportViewsTest, StatusLabelsFollowTheLanguage) {
  EXPECT_STREQ(StatusLabel(LabelsFor(1), ReportItemStatus::kNotEstimated), "not estimated");
  EXPECT_STREQ(StatusLabel(LabelsFor(0), ReportItemStatus::kNotEstimated), "non stimato");
  EXPECT_STREQ(StatusLabel(LabelsFor(1), ReportItemStatus::kEstimated), "estimated");
}

}  // namespace
}  // namespace prox
