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
    const std::string svg = ItemPersonMap(input, LabelsFor(1));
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
    EXPECT_EQ(LayOutMap(input).labelled, c.labelled) << what;
  }
}

// The axis stands where the histogram and the items meet: with few items
// the histogram takes the room, with many the items do.
TEST(ItemPersonMapTest, TheAxisMovesWithTheItems) {
  const MapLayout few = LayOutMap(MakeSample({.name = "few", .items = 5, .subjects = 30}));
  const MapLayout many = LayOutMap(MakeSample({.name = "many", .items = 1000, .subjects = 65535}));
  EXPECT_GT(few.axis, many.axis);
  EXPECT_GT(few.bar_length, many.bar_length);
  EXPECT_GE(many.bar_length, 160);
  EXPECT_LE(few.items_left + 150, kMapWidth - 10 + 1e-9);
}

TEST(ItemPersonMapTest, MarksTheMomentsItIsGiven) {
  ReportInput input = MakeSample({.name = "m", .items = 5, .subjects = 30});
  input.person_moments = {.count = 30, .mean = 0.5, .sd = 1.0, .min = -1.0, .max = 2.0};
  input.item_moments = {.count = 5, .mean = 0.0, .sd = std::nullopt, .min = -1, .max = 1};
  const std::string svg = ItemPersonMap(input, LabelsFor(1));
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

}  // namespace
}  // namespace prox
