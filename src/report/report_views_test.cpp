/*
 * Checks the derived report values on small inputs built by hand. Item and Group fill the fields a
 * test needs, and ThreeGroups joins them into one input with absent measures, an item set aside
 * and extreme groups, which the first scale test, the difficulty test and the histogram test
 * share. The other tests build their own cases.
 */
#include "report/report_views.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

ReportItem Item(int number, std::optional<double> measure, ReportItemStatus status) {
  ReportItem item;
  item.Number = number;
  item.Measure = measure;
  item.Status = status;
  return item;
}

ReportScoreGroup Group(int score, std::optional<double> measure, std::int64_t count,
                       ReportExtreme extreme = ReportExtreme::kNone) {
  ReportScoreGroup g;
  g.Score = score;
  g.Measure = measure;
  g.Count = count;
  g.Extreme = extreme;
  return g;
}

// Item 3 has a measure but is not estimated, item 4 has no measure, and group 3 has 9 subjects
// without a measure, so a function that drops the wrong entries gives a different result.
ReportInput ThreeGroups() {
  ReportInput in;
  in.Items = {Item(1, -0.5, ReportItemStatus::kEstimated),
              Item(2, 0.5, ReportItemStatus::kEstimated), Item(3, 4.0, ReportItemStatus::kAllWrong),
              Item(4, std::nullopt, ReportItemStatus::kNotEstimated)};
  in.ScoreGroups = {Group(0, -3.0, 2, ReportExtreme::kLow), Group(1, 0.05, 5), Group(2, 0.12, 4),
                    Group(3, std::nullopt, 9), Group(4, 3.0, 1, ReportExtreme::kHigh)};
  return in;
}

TEST(ReportViewsTest, TheScaleSpansItemsAndNonExtremePersons) {
  const std::vector<double> values = ScaleMeasures(ThreeGroups());
  // Item 3's 4.0 is in, the extreme groups' -3 and 3 are out. The comparison also fixes the order:
  // items, then groups.
  EXPECT_EQ(values, (std::vector<double>{-0.5, 0.5, 4.0, 0.05, 0.12}));
}

TEST(ReportViewsTest, OnlyItemsWithAnEstimateHaveDifficulties) {
  EXPECT_EQ(EstimatedDifficulties(ThreeGroups()), (std::vector<double>{-0.5, 0.5}));
}

TEST(ReportViewsTest, BinsHoldEveryGroupWithAMeasure) {
  // Range -2 .. 2: bins of 0.1; 0.05 and 0.12 fall in [0, 0.1) and [0.1, 0.2).
  const std::vector<Bin> bins = PersonBins(ThreeGroups(), {-2, 2});
  // The two extreme groups come first, in input order, then the two filled bars in ascending
  // order.
  ASSERT_EQ(bins.size(), 4u);
  EXPECT_EQ(bins[0].Extreme, ReportExtreme::kLow);
  EXPECT_EQ(bins[1].Extreme, ReportExtreme::kHigh);
  // The edge is the index times the width, so the test allows for rounding.
  EXPECT_NEAR(bins[2].Lo, 0.0, 1e-12);
  EXPECT_EQ(bins[2].Count, 5);
  EXPECT_NEAR(bins[3].Lo, 0.1, 1e-12);
  EXPECT_EQ(bins[3].Count, 4);
  // 2 + 1 + 5 + 4 subjects; the 9 of group 3 are not among them.
  EXPECT_EQ(SubjectsIn(bins), 12) << "the group without a measure is left out";
}

TEST(ReportViewsTest, MisfitsAreOutsideTheBand) {
  struct Case {
    double infit, outfit;
    ReportItemStatus status;
    bool misfits;
  };
  // The limits 0.7 and 1.3 count as inside, one mean square outside is enough, and an item that is
  // not estimated is no misfit even at 2.0.
  const Case cases[] = {{1.0, 1.0, ReportItemStatus::kEstimated, false},
                        {1.31, 1.0, ReportItemStatus::kEstimated, true},
                        {1.0, 0.69, ReportItemStatus::kEstimated, true},
                        {0.7, 1.3, ReportItemStatus::kEstimated, false},
                        {2.0, 2.0, ReportItemStatus::kNotEstimated, false}};
  for (const Case& c : cases) {
    ReportItem item = Item(1, 0.0, c.status);
    item.InfitMsq = c.infit;
    item.OutfitMsq = c.outfit;
    EXPECT_EQ(Misfits(item), c.misfits) << c.infit << " " << c.outfit;
  }
}

TEST(ReportViewsTest, StatusLabelsFollowTheLanguage) {
  EXPECT_STREQ(StatusLabel(CatalogueOf(Language::kEnglish).Report, ReportItemStatus::kNotEstimated),
               "not estimated");
  EXPECT_STREQ(StatusLabel(CatalogueOf(Language::kItalian).Report, ReportItemStatus::kNotEstimated),
               "non stimato");
  EXPECT_STREQ(StatusLabel(CatalogueOf(Language::kEnglish).Report, ReportItemStatus::kEstimated),
               "estimated");
}

TEST(ReportViewsTest, DisorderedThresholdsAreThoseBelowTheOneBefore) {
  struct Case {
    std::vector<double> thresholds;
    std::vector<bool> disordered;
  };
  // A threshold is compared with its neighbour, not with the greatest so far: in -2, 1, -3, 0 the
  // last is below 1 yet not marked.
  const Case cases[] = {
      {{}, {}},
      {{0.5}, {false}},
      {{-1, 0, 1}, {false, false, false}},
      {{0, -1, 1}, {false, true, false}},
      {{-1, 1, 0}, {false, false, true}},
      {{2, 1, 0}, {false, true, true}},
      {{0, 0, 1}, {false, false, false}},  // equal thresholds are not out of order
      {{-2, 1, 0, 3}, {false, false, true, false}},
      {{-2, 1, -3, 0}, {false, false, true, false}},  // 0 is above the one before it
  };
  for (const Case& c : cases) {
    std::string text;
    for (const double t : c.thresholds) text += std::to_string(t) + " ";
    EXPECT_EQ(DisorderedThresholds(c.thresholds), c.disordered) << text;
  }
}

TEST(ReportViewsTest, TheScaleSpansTheThresholds) {
  ReportInput in;
  in.Items = {Item(1, 0.2, ReportItemStatus::kEstimated)};
  // Both lie far from the measure 0.2, so a scale taken from measures alone would not reach them.
  in.Items[0].Thresholds = {-3.5, 4.1};
  const std::vector<double> values = ScaleMeasures(in);
  EXPECT_NE(std::find(values.begin(), values.end(), -3.5), values.end());
  EXPECT_NE(std::find(values.begin(), values.end(), 4.1), values.end());
}

}  // namespace
}  // namespace prox
