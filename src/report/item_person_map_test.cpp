#include "report/item_person_map.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/report_samples.h"
#include "support/xml_check.h"

namespace prox {
namespace {

using testing::MakeSample;
using testing::SampleRecipe;

// The numbers of attribute `key` in every start tag that holds `marker`.
std::vector<double> Numbers(const std::string& svg, const std::string& marker,
                            const std::string& key) {
  std::vector<double> out;
  for (std::size_t at = svg.find(marker); at != std::string::npos; at = svg.find(marker, at + 1)) {
    const std::size_t start = svg.rfind('<', at), end = svg.find('>', at);
    const std::string tag = svg.substr(start, end - start);
    const std::size_t k = tag.find(" " + key + "=\"");
    if (k != std::string::npos) out.push_back(std::stod(tag.substr(k + key.size() + 3)));
  }
  return out;
}

// The map at 5, 30, 252 and 1000 items: from the longest bar's start to the
// last marker of the busiest row, the drawing spans most of the 940 pixels.
TEST(ItemPersonMapTest, UsesItsWidthAtEverySize) {
  struct Case {
    int items;
    std::int64_t subjects;
    bool labelled;
  };
  const Case cases[] = {{5, 30, true}, {30, 600, true}, {252, 20000, true}, {1000, 65535, false}};
  for (const Case& c : cases) {
    const SampleRecipe recipe{
        .name = "map", .items = c.items, .subjects = c.subjects, .extremes = true};
    const ReportInput input = MakeSample(recipe);
    const std::string svg = ItemPersonMap(input, CatalogueOf(Language::kEnglish).Report);
    const std::string what = std::to_string(c.items) + " items";
    EXPECT_EQ(testing::XmlError(svg), "") << what;
    const std::vector<double> bars = Numbers(svg, "class=\"person-bin\"", "x");
    const std::string drawing = svg.substr(0, svg.find("<g class=\"legend\">"));
    const std::vector<double> markers = Numbers(drawing, "<circle cx=", "cx");
    ASSERT_FALSE(bars.empty()) << what;
    ASSERT_EQ(markers.size(), static_cast<std::size_t>(c.items)) << what;
    const double left = *std::min_element(bars.begin(), bars.end());
    const double right = *std::max_element(markers.begin(), markers.end());
    EXPECT_GE(right - left, 0.7 * kMapWidth) << what << ": from " << left << " to " << right;
    EXPECT_LE(right, kMapWidth - 10) << what;
    EXPECT_GE(left, 0) << what;
    EXPECT_EQ(LayOutMap(input).Labelled, c.labelled) << what;
  }
}

// The axis stands where the histogram and the items meet: with few items
// the histogram takes the room, with many the items do.
TEST(ItemPersonMapTest, TheAxisMovesWithTheItems) {
  const MapLayout few = LayOutMap(MakeSample({.name = "few", .items = 5, .subjects = 30}));
  const MapLayout many = LayOutMap(MakeSample({.name = "many", .items = 1000, .subjects = 65535}));
  EXPECT_GT(few.Axis, many.Axis);
  EXPECT_GT(few.BarLength, many.BarLength);
  EXPECT_GE(many.BarLength, 160);
  EXPECT_LE(few.ItemsLeft + 150, kMapWidth - 10 + 1e-9);
}

TEST(ItemPersonMapTest, MarksTheMomentsItIsGiven) {
  ReportInput input = MakeSample({.name = "m", .items = 5, .subjects = 30});
  input.PersonMoments = {.Count = 30, .Mean = 0.5, .Sd = 1.0, .Min = -1.0, .Max = 2.0};
  input.ItemMoments = {.Count = 5, .Mean = 0.0, .Sd = std::nullopt, .Min = -1, .Max = 1};
  const std::string svg = ItemPersonMap(input, CatalogueOf(Language::kEnglish).Report);
  std::size_t persons = 0, items = 0;
  for (std::size_t at = svg.find("data-side=\"persons\""); at != std::string::npos;
       at = svg.find("data-side=\"persons\"", at + 1)) {
    ++persons;
  }
  for (std::size_t at = svg.find("data-side=\"items\""); at != std::string::npos;
       at = svg.find("data-side=\"items\"", at + 1)) {
    ++items;
  }
  EXPECT_EQ(persons, 3u) << "M and two S";
  EXPECT_EQ(items, 1u) << "M alone without an SD";
}

// Each item of ordered categories stands in a column of its own with a tick
// at each threshold: the ticks sit on the item's marker's x, and on one
// linear scale with the markers (each tick's distance from its item's
// marker is proportional to the threshold's from the location).
TEST(ItemPersonMapTest, ThresholdsStandOnTheirItemsColumn) {
  const ReportInput in = testing::PcmdatSample(Language::kEnglish);
  const std::string map = ItemPersonMap(in, CatalogueOf(in.Language).Report);
  const std::string svg = map.substr(0, map.find("<g class=\"legend\">"));  // the drawing
  ASSERT_EQ(Numbers(svg, "<circle cx=", "cx").size(), in.Items.size());
  std::vector<double> cx, cy;  // by item
  for (const ReportItem& item : in.Items) {
    const std::size_t at =
        svg.find("class=\"item-marker\" data-item=\"" + std::to_string(item.Number) + "\"");
    const std::string circle = svg.substr(svg.find("<circle", at));
    cx.push_back(std::stod(circle.substr(circle.find("cx=\"") + 4)));
    cy.push_back(std::stod(circle.substr(circle.find("cy=\"") + 4)));
  }
  std::vector<double> columns = cx;
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(std::adjacent_find(columns.begin(), columns.end()), columns.end())
      << "a column per item";
  std::size_t ticks = 0;
  double slope = 0;
  for (std::size_t i = 0; i < in.Items.size(); ++i) {
    const ReportItem& item = in.Items[i];
    const std::string data_item = "data-item=\"" + std::to_string(item.Number) + "\"";
    std::vector<double> ys;
    for (std::size_t at = svg.find("class=\"threshold-tick"); at != std::string::npos;
         at = svg.find("class=\"threshold-tick", at + 1)) {
      const std::string tag = svg.substr(at, svg.find('>', at) - at);
      if (tag.find(data_item) == std::string::npos) continue;
      const std::size_t k = tag.find("data-y=\"");
      ys.push_back(std::stod(tag.substr(k + 8)));
      // The tick's line is centred on the marker's column.
      const std::size_t line = svg.find("<line x1=\"", at);
      const double x1 = std::stod(svg.substr(line + 10));
      const double x2 = std::stod(svg.substr(svg.find("x2=\"", line) + 4));
      EXPECT_NEAR((x1 + x2) / 2, cx[i], 0.11) << "item " << item.Number;
    }
    ASSERT_EQ(ys.size(), item.Thresholds.size()) << "item " << item.Number;
    ticks += ys.size();
    for (std::size_t h = 0; h < ys.size(); ++h) {
      const double s = (ys[h] - cy[i]) / (item.Thresholds[h] - *item.Measure);
      if (slope == 0) slope = s;
      EXPECT_NEAR(s, slope, 0.02 * std::abs(slope)) << "item " << item.Number << " h " << h + 1;
    }
  }
  EXPECT_LT(slope, 0) << "higher thresholds stand higher";
  EXPECT_EQ(ticks, 20u);
  // The disordered ticks: one each on items 1, 3, 4, 5 and 6.
  std::size_t disordered = 0;
  for (std::size_t at = svg.find("threshold-tick disordered\" data-item"); at != std::string::npos;
       at = svg.find("threshold-tick disordered\" data-item", at + 1)) {
    ++disordered;
  }
  EXPECT_EQ(disordered, 5u);
}

// However many items, a threshold's tick is narrower than the distance
// between two columns, so neighbours' ticks never touch.
TEST(ItemPersonMapTest, ThresholdTicksKeepToTheirColumns) {
  for (const int items : {10, 40, 120, 300}) {
    const SampleRecipe recipe{
        .name = "ticks", .items = items, .subjects = 500, .model = RaschModel::kPartialCredit};
    const ReportInput in = MakeSample(recipe);
    const std::string map = ItemPersonMap(in, CatalogueOf(in.Language).Report);
    const std::string svg = map.substr(0, map.find("<g class=\"legend\">"));
    std::vector<double> cx = Numbers(svg, "<circle cx=", "cx");
    ASSERT_EQ(cx.size(), std::size_t(items));
    std::sort(cx.begin(), cx.end());
    double gap = 1e9;
    for (std::size_t k = 1; k < cx.size(); ++k) gap = std::min(gap, cx[k] - cx[k - 1]);
    double widest = 0;
    std::size_t ticks = 0;
    for (std::size_t at = svg.find("class=\"threshold-tick"); at != std::string::npos;
         at = svg.find("class=\"threshold-tick", at + 1)) {
      const std::size_t line = svg.find("<line x1=\"", at);
      const double x1 = std::stod(svg.substr(line + 10));
      const double x2 = std::stod(svg.substr(svg.find("x2=\"", line) + 4));
      widest = std::max(widest, x2 - x1);
      ++ticks;
    }
    EXPECT_EQ(ticks, std::size_t(items) * 4) << items;
    EXPECT_LT(widest, gap) << items << " items";
    EXPECT_LE(cx.back(), kMapWidth) << items << " items";
  }
}

}  // namespace
}  // namespace prox
