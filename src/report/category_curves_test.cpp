/*
 * Checks the probabilities against reference values, then the generated markup by searching it as
 * text. ChartOf cuts out one item's figure, Tags collects the start tags holding a marker, and
 * Attribute reads a value from such a tag, so all three depend on the exact spelling and double
 * quotes of the output. Tests that need unusual items change their own copy of a sample before
 * rendering it.
 */
#include "report/category_curves.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/html_text.h"
#include "support/pcmdat_report.h"
#include "support/report_samples.h"
#include "support/xml_check.h"

namespace prox {
namespace {

using testing::Pcmdat;

// The start tags that hold `marker`, in order.
std::vector<std::string> Tags(const std::string& markup, const std::string& marker) {
  // The marker must lie inside a start tag: the search goes back to the nearest '<' and on to the
  // next '>'. A tag that held the marker twice would be listed twice, so markers are chosen to
  // occur once per tag.
  std::vector<std::string> tags;
  for (std::size_t at = markup.find(marker); at != std::string::npos;
       at = markup.find(marker, at + 1)) {
    const std::size_t start = markup.rfind('<', at), end = markup.find('>', at);
    tags.push_back(markup.substr(start, end - start + 1));
  }
  return tags;
}

std::string Attribute(const std::string& tag, const std::string& key) {
  // The leading blank keeps a key from matching the tail of a longer one, and the =" after it
  // keeps data-item from matching data-item-status. The 3 added below skips the blank, the equals
  // sign and the quote. A missing attribute and an empty one both give "".
  const std::size_t k = tag.find(" " + key + "=\"");
  if (k == std::string::npos) return "";
  const std::size_t from = k + key.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// The markup of item j's cell of the grid.
std::string ChartOf(const std::string& markup, int j) {
  const std::size_t start = markup.find("<figure class=\"category-chart");
  // The closing quote keeps item 1 from matching item 10. Item j must be in the markup, as the
  // result of find is used unchecked.
  std::size_t at = markup.find("data-item=\"" + std::to_string(j) + "\"", start);
  at = markup.rfind("<figure", at);
  // The piece begins at the figure's own tag and stops before its closing tag, so the figure's
  // attributes can be read from it too.
  return markup.substr(at, markup.find("</figure>", at) - at);
}

TEST(CategoryCurvesTest, ProbabilitiesAreErmsForItsBetas) {
  for (const auto& c : Pcmdat().Probabilities) {
    // Items are numbered from 1, while the threshold table is indexed from 0.
    const std::vector<double> p = CategoryProbabilities(Pcmdat().Threshold[c.Item - 1], c.Theta);
    ASSERT_EQ(p.size(), c.P.size()) << "item " << c.Item;
    for (std::size_t h = 0; h < p.size(); ++h) {
      EXPECT_NEAR(p[h], c.P[h], 1e-10) << "item " << c.Item << " theta " << c.Theta << " h " << h;
    }
  }
}

TEST(CategoryCurvesTest, ProbabilitiesStayFiniteFarOut) {
  const std::vector<double> tau = {-1.0, 0.5, 2.0};
  // At theta 800 the last category's logarithm is 3 * 800 - 1.5 = 2398.5, far beyond the roughly
  // 709 at which exp overflows a double, so this fails unless the terms are scaled first.
  for (const double theta : {-800.0, -40.0, 0.0, 40.0, 800.0}) {
    const std::vector<double> p = CategoryProbabilities(tau, theta);
    double sum = 0;
    for (const double v : p) {
      EXPECT_TRUE(std::isfinite(v)) << theta;
      sum += v;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << theta;
  }
  EXPECT_NEAR(CategoryProbabilities(tau, -800.0)[0], 1.0, 1e-12);
  EXPECT_NEAR(CategoryProbabilities(tau, 800.0)[3], 1.0, 1e-12);
  // With no threshold there is one category, and it is certain; exp(0) / 1 is exact, so plain
  // equality will do.
  EXPECT_EQ(CategoryProbabilities({}, 1.0), std::vector<double>{1.0});
}

TEST(CategoryCurvesTest, AChartPerItemAndACurvePerCategory) {
  const ReportInput in = testing::PcmdatSample(Language::kEnglish);
  const std::string markup = CategoryCurves(in, CatalogueOf(in.Language).Report);
  // The quote that ends the marker leaves out the cards, whose class goes on with " aside".
  EXPECT_EQ(Tags(markup, "class=\"category-chart\"").size(), in.Items.size());
  // The legend and the grid are siblings, and XML allows only one root element, hence the
  // enclosing div.
  EXPECT_EQ(testing::XmlError("<div>" + markup + "</div>"), "");
  for (const ReportItem& item : in.Items) {
    const std::string chart = ChartOf(markup, item.Number);
    // No closing quote here, because a style class such as curve-0 follows in the same attribute.
    const std::vector<std::string> curves = Tags(chart, "class=\"category-curve");
    ASSERT_EQ(curves.size(), item.Thresholds.size() + 1) << "item " << item.Number;
    for (std::size_t h = 0; h < curves.size(); ++h) {
      EXPECT_EQ(Attribute(curves[h], "data-category"), std::to_string(h)) << "item " << item.Number;
    }
  }
}

// Each mark stands at its threshold's x on the scale every chart shares,
// where the curves of categories h-1 and h meet.
TEST(CategoryCurvesTest, ThresholdsAreMarkedWhereAdjacentCurvesCross) {
  const ReportInput in = testing::PcmdatSample(Language::kEnglish);
  const std::string markup = CategoryCurves(in, CatalogueOf(in.Language).Report);
  const Range range = CurvesRange(in);
  EXPECT_LE(range.Lo, -1.5 - 1.0);  // item 6's -1.09, padded
  EXPECT_GE(range.Hi, 1.5 + 1.4);   // item 2's 1.50, padded
  const Scale x = CurvesScale(range);
  for (const ReportItem& item : in.Items) {
    // Searching within the item's figure leaves out the two sample marks of the legend, which
    // carry the same class.
    const std::vector<std::string> marks = Tags(ChartOf(markup, item.Number), "threshold-mark");
    ASSERT_EQ(marks.size(), item.Thresholds.size()) << "item " << item.Number;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const double tau = item.Thresholds[i];
      EXPECT_EQ(Attribute(marks[i], "data-threshold"), std::to_string(i + 1));
      // Both sides go through FormatCoord, so the comparison is between equally rounded strings.
      EXPECT_EQ(Attribute(marks[i], "data-x"), FormatCoord(x(tau))) << "item " << item.Number;
      const std::vector<double> p = CategoryProbabilities(item.Thresholds, tau);
      // The logarithms of these two categories differ by theta - tau, which is 0 here.
      EXPECT_NEAR(p[i], p[i + 1], 1e-12) << "item " << item.Number << " threshold " << i + 1;
    }
  }
}

// pcmdat's thresholds from eRm: items 1, 3, 4, 5 and 6 each have one below
// the threshold before it, items 2 and 7 none.
TEST(CategoryCurvesTest, DisorderedThresholdsAreMarkedInWordsAndShape) {
  const ReportInput in = testing::PcmdatSample(Language::kEnglish);
  const ReportLabels& l = CatalogueOf(in.Language).Report;
  const std::string markup = CategoryCurves(in, l);
  struct Case {
    int item;
    std::vector<bool> disordered;
  };
  // True marks a threshold lower than the one before it, so the first of an item is never true.
  // Item 7 has two thresholds, that is three categories.
  const Case cases[] = {{1, {false, true, false}}, {2, {false, false, false}},
                        {3, {false, true, false}}, {4, {false, false, true}},
                        {5, {false, true, false}}, {6, {false, true, false}},
                        {7, {false, false}}};
  for (const Case& c : cases) {
    const std::string chart = ChartOf(markup, c.item);
    bool any = false;
    const std::vector<std::string> marks = Tags(chart, "threshold-mark");
    ASSERT_EQ(marks.size(), c.disordered.size()) << "item " << c.item;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const bool flagged = marks[i].find("threshold-mark disordered") != std::string::npos;
      EXPECT_EQ(flagged, c.disordered[i]) << "item " << c.item << " threshold " << i + 1;
      any = any || c.disordered[i];
    }
    // The chart starts with its figure tag, so the first match is the one carrying
    // data-disordered.
    EXPECT_EQ(Attribute(Tags(chart, "category-chart").front(), "data-disordered"),
              any ? "true" : "false")
        << "item " << c.item;
    const std::string words = std::string("! ") + l.DisorderedItem;
    // Comparing with any checks both directions: the words must appear on a disordered item and be
    // absent from an ordered one.
    EXPECT_EQ(chart.find(words) != std::string::npos, any) << "item " << c.item;
    EXPECT_EQ(chart.find("class=\"disordered-flag\">!<") != std::string::npos, any)
        << "item " << c.item;
  }
}

TEST(CategoryCurvesTest, ItemsOutOfTheAnalysisSayWhy) {
  // The recipe makes one item that everybody gets wrong, which turns out to be item 6, and item 2
  // is emptied by hand below. Of six items, four keep their charts.
  testing::SampleRecipe recipe{.name = "aside",
                               .language = Language::kItalian,
                               .items = 6,
                               .subjects = 50,
                               .all_wrong_items = 1,
                               .model = RaschModel::kPartialCredit};
  ReportInput in = testing::MakeSample(recipe);
  in.Items[1].Status = ReportItemStatus::kNoAnswers;
  in.Items[1].Thresholds.clear();
  const ReportLabels& l = CatalogueOf(in.Language).Report;
  const std::string markup = CategoryCurves(in, l);
  EXPECT_EQ(Tags(markup, "class=\"category-chart\"").size(), 4u);
  const std::vector<std::string> aside = Tags(markup, "class=\"category-chart aside\"");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(Attribute(aside[0], "data-item"), "2");
  EXPECT_EQ(Attribute(aside[0], "data-item-status"), "no-answers");
  EXPECT_EQ(Attribute(aside[1], "data-item"), "6");
  EXPECT_EQ(Attribute(aside[1], "data-item-status"), "one-category");
  EXPECT_NE(ChartOf(markup, 6).find(EscapeMarkup(l.StatusOneCategory)), std::string::npos);
  // A card must carry the reason alone, without any curve left in it.
  EXPECT_EQ(ChartOf(markup, 6).find("category-curve"), std::string::npos);
}

TEST(CategoryCurvesTest, NamesAreEscaped) {
  ReportInput in = testing::PcmdatSample(Language::kEnglish);
  // The name holds all four characters that matter in markup and attributes, and it is used in the
  // caption, the SVG heading and the titles of the marks.
  in.Items[0].Name = "<script>&\"x\"";
  const std::string markup = CategoryCurves(in, CatalogueOf(in.Language).Report);
  EXPECT_EQ(markup.find("<script"), std::string::npos);
  EXPECT_NE(markup.find("&lt;script&gt;&amp;&quot;x&quot;"), std::string::npos);
  EXPECT_EQ(testing::XmlError("<div>" + markup + "</div>"), "");
}

TEST(CategoryCurvesTest, NothingWithoutThresholds) {
  ReportInput in = testing::PcmdatSample(Language::kEnglish);
  // The statuses stay as they were, so it is the lack of thresholds alone that empties the
  // section.
  for (ReportItem& item : in.Items) item.Thresholds.clear();
  EXPECT_EQ(CategoryCurves(in, CatalogueOf(in.Language).Report), "");
}

}  // namespace
}  // namespace prox
