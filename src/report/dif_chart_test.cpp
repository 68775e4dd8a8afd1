/*
 * Checks the DIF chart and its section by searching the markup they return as text. ThreeGroups,
 * through ItemOf, builds the shared input; DifChart or DifSection turns it into markup; Marks,
 * First and Number pick single values out of it, and the coordinates are held against DifLayoutOf
 * for the same input. A test that changes the input must do so before it asks for either the
 * layout or the markup, or the two describe different charts. The searches are for exact strings,
 * so the spelling and order of attributes matter here.
 */
#include "report/dif_chart.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/xml_check.h"

namespace prox {
namespace {

using testing::Count;

const ReportLabels& English() { return CatalogueOf(Language::kEnglish).Report; }

// An attribute's value in an element's markup, as a number.
double Number(const std::string& element, const std::string& name) {
  // The leading space and the =" keep "x" from matching inside "cx" or "x1". The value starts
  // name.size() + 3 characters on, past the space, the equals sign and the quote, and strtod stops
  // at the closing quote. A missing attribute is reported here and gives NAN, which fails a later
  // EXPECT_NEAR as well.
  const std::size_t at = element.find(" " + name + "=\"");
  EXPECT_NE(at, std::string::npos) << name << " in " << element;
  if (at == std::string::npos) return NAN;
  return std::strtod(element.c_str() + at + name.size() + 3, nullptr);
}

// The first element `tag` inside `fragment`.
std::string First(const std::string& fragment, const std::string& tag) {
  // The space after the tag keeps "line" from matching a longer tag name, so an element without
  // attributes is not found. The result runs through the first '>', and is empty when there is no
  // such element.
  const std::size_t at = fragment.find("<" + tag + " ");
  if (at == std::string::npos) return std::string();
  return fragment.substr(at, fragment.find('>', at) - at + 1);
}

// Each mark by item and group: its markup up to its </g>.
std::map<std::pair<int, int>, std::string> Marks(const std::string& svg) {
  // The 12 skips data-group=" itself, and atoi stops at the quote that ends each number. The
  // markup ends at the first </g>, so a mark must hold no nested group. A second mark for the same
  // item and group would replace the first.
  std::map<std::pair<int, int>, std::string> out;
  const std::string key = "<g class=\"dif-mark\" data-item=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const int item = std::atoi(svg.c_str() + at + key.size());
    const std::size_t group_at = svg.find("data-group=\"", at) + 12;
    const int group = std::atoi(svg.c_str() + group_at);
    out[{item, group}] = svg.substr(at, svg.find("</g>", at) - at);
  }
  return out;
}

// Group 0 is the reference, so Focal gets one entry fewer than Groups and Focal[g - 1] belongs to
// group g. A contrast is the focal measure minus the reference: 0.2 against -1.0 gives 1.2. When
// either measure is absent the contrast keeps its defaults, but its entry is still added so that
// the positions hold.
ReportDifItem ItemOf(int number, std::string name, std::vector<ReportDifMeasure> groups,
                     bool flagged) {
  ReportDifItem item;
  item.Number = number;
  item.Name = std::move(name);
  item.Groups = std::move(groups);
  for (std::size_t g = 1; g < item.Groups.size(); ++g) {
    ReportDifContrast c;
    if (item.Groups[g].Measure && item.Groups[0].Measure) {
      c.Contrast = *item.Groups[g].Measure - *item.Groups[0].Measure;
      c.Se = 0.2;
      c.HolmP = flagged ? 0.0002 : 0.6;
      c.Ets = flagged ? EtsClass::kC : EtsClass::kA;
    }
    item.Focal.push_back(c);
  }
  item.HolmP = flagged ? 0.0002 : 0.6;
  item.Flagged = flagged;
  return item;
}

// Three items in three groups: item 2 flagged, item 3 without an estimate
// in the last group, item 1's reference measure far beyond the scale.
ReportDif ThreeGroups() {
  // The column, the group names and one item name carry markup characters, so every test on this
  // input also passes them through the chart. Item 3 has an empty name and no estimate in group 2,
  // which leaves 8 marks of the possible 9.
  ReportDif dif;
  dif.Column = "sex <&>";
  dif.Groups = {{"F <b>", 120}, {"M \"m\"", 130}, {"X 'x' &", 40}};
  dif.Ungrouped = 9;
  dif.LrStatistic = 12.5, dif.LrDf = 4, dif.LrP = 0.014;
  dif.Items = {ItemOf(1, "uno", {{0.5, 0.1}, {0.6, 0.12}, {0.4, 0.3}}, false),
               ItemOf(2, "due <i>", {{-1.0, 0.1}, {0.2, 0.1}, {-0.9, 0.25}}, true),
               ItemOf(3, "", {{1.5, 0.2}, {1.4, 0.2}, {std::nullopt, std::nullopt}}, false)};
  return dif;
}

TEST(DifChartTest, AMarkPerItemAndGroupAtItsMeasureWithItsInterval) {
  const ReportDif dif = ThreeGroups();
  const std::string svg = DifChart(dif, English());
  EXPECT_EQ(testing::XmlError(svg), "");
  const DifChartLayout layout = DifLayoutOf(dif);
  const std::map<std::pair<int, int>, std::string> marks = Marks(svg);
  EXPECT_EQ(marks.size(), 8u);  // item 3 has none in the last group
  EXPECT_EQ(marks.count({3, 2}), 0u);
  for (std::size_t row = 0; row < dif.Items.size(); ++row) {
    const ReportDifItem& item = dif.Items[row];
    for (std::size_t g = 0; g < item.Groups.size(); ++g) {
      const ReportDifMeasure& m = item.Groups[g];
      if (!m.Measure) continue;
      SCOPED_TRACE("item " + std::to_string(item.Number) + " group " + std::to_string(g));
      const auto found = marks.find({item.Number, static_cast<int>(g)});
      // Stops the test here when the mark is absent, since found->second is read next.
      ASSERT_NE(found, marks.end());
      const std::string line = First(found->second, "line");
      const std::string use = First(found->second, "use");
      ASSERT_NE(line.find("dif-interval"), std::string::npos);
      const double y = layout.MarkY(row, g);
      // A coordinate written with one decimal is off by at most 0.05, so 0.051 accepts the
      // rounding and little else. The same tolerance covers the small difference between 1.96 and
      // the 1.959964 used below.
      EXPECT_NEAR(Number(use, "x"), layout.X(*m.Measure), 0.051);
      EXPECT_NEAR(Number(use, "y"), y, 0.051);
      EXPECT_NEAR(Number(line, "x1"), layout.X(*m.Measure - 1.959964 * *m.Se), 0.051);
      EXPECT_NEAR(Number(line, "x2"), layout.X(*m.Measure + 1.959964 * *m.Se), 0.051);
      EXPECT_NEAR(Number(line, "y1"), y, 0.051);
      EXPECT_NEAR(Number(line, "y2"), y, 0.051);
      // Each group its own shape.
      EXPECT_NE(use.find("href=\"#dif-shape-" + std::to_string(g) + "\""), std::string::npos);
    }
  }
  // The rows go down in item order, the groups one below the other, each
  // mark inside its item's row.
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t g = 0; g < 3; ++g) {
      const double y = layout.MarkY(row, g);
      // Both bounds are strict, so a mark on the border between two rows fails. Marks of
      // neighbouring groups must also lie more than 4 px apart.
      EXPECT_GT(y, layout.Top + layout.RowHeight * static_cast<double>(row));
      EXPECT_LT(y, layout.Top + layout.RowHeight * static_cast<double>(row + 1));
      if (g > 0) {
        EXPECT_GT(y, layout.MarkY(row, g - 1) + 4);
      }
    }
  }
  // The scale spans every interval: item 2's reference group at -1 - 0.196
  // and item 3 at 1.5 + 0.392 lie inside it.
  EXPECT_LE(layout.X.d0, -1.196);
  EXPECT_GE(layout.X.d1, 1.892);
}

TEST(DifChartTest, FlaggedItemsAreMarkedAndTheOthersNot) {
  const ReportDif dif = ThreeGroups();
  const std::string svg = DifChart(dif, English());
  // The closing quote is part of the search, so the class dif-flagged-row is not counted as a
  // flag.
  EXPECT_EQ(Count(svg, "class=\"dif-flag\""), 1u);
  EXPECT_NE(svg.find("class=\"dif-flag\" data-item=\"2\""), std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"dif-label flagged\""), 1u);
  // The shaded row, and the legend's sample of it.
  EXPECT_EQ(Count(svg, "class=\"dif-flagged-row\""), 2u);
  // Only item 3 lacks an estimate, and it is named once in the chart even though it has marks in
  // its other two groups.
  EXPECT_EQ(Count(svg, "data-not-estimated=\"3\""), 1u);
  const std::string section = DifSection(dif, English());
  EXPECT_EQ(Count(section, "data-flagged=\"true\""), 1u);
  EXPECT_NE(section.find("<tr data-item=\"2\" class=\"misfit\" data-flagged=\"true\">"),
            std::string::npos);
  // The flagged item also stands in the section's list of flagged items, besides its row in the
  // table.
  EXPECT_NE(section.find("<li data-item=\"2\">"), std::string::npos);
}

TEST(DifChartTest, ValuesBeyondTheScaleAreDrawnAtItsEdge) {
  ReportDif dif = ThreeGroups();
  // Replaces the measure before both the layout and the chart are made. A measure of 40 must not
  // stretch the scale past 12, so its mark belongs at X.p1, the end of the axis, rather than at
  // its own place.
  dif.Items[0].Groups[0] = {40.0, 0.1};
  const DifChartLayout layout = DifLayoutOf(dif);
  EXPECT_LE(layout.X.d1, 12.0);
  // If the mark is missing, the map lookup gives an empty string, First passes it on as empty, and
  // Number then reports the absent attribute.
  const std::string use = First(Marks(DifChart(dif, English()))[{1, 0}], "use");
  EXPECT_NEAR(Number(use, "x"), layout.X.p1, 0.051);
}

TEST(DifChartTest, NamesAreEscapedEverywhere) {
  const std::string section = DifSection(ThreeGroups(), English());
  // XML allows a single root element, so the section is wrapped in a div before it is parsed.
  EXPECT_EQ(testing::XmlError("<div>" + section + "</div>"), "");
  // Each string is a piece of a name in ThreeGroups, so finding one unchanged means that some
  // place wrote a name without escaping it. The checks after the loop make sure the names were
  // escaped and not dropped.
  for (const char* raw : {"<b>", "\"m\"", "'x'", "<i>", "<&>"}) {
    EXPECT_EQ(section.find(raw), std::string::npos) << raw;
  }
  EXPECT_NE(section.find("F &lt;b&gt;"), std::string::npos);
  EXPECT_NE(section.find("M &quot;m&quot;"), std::string::npos);
  EXPECT_NE(section.find("X &#39;x&#39; &amp;"), std::string::npos) << section;
  EXPECT_NE(section.find("sex &lt;&amp;&gt;"), std::string::npos);
  EXPECT_NE(section.find("due &lt;i&gt;"), std::string::npos);
}

TEST(DifChartTest, TheTableHasEachGroupsMeasureAndEachContrast) {
  const std::string section = DifSection(ThreeGroups(), English());
  // Item 2: -1.00 (0.10) in the reference group, the contrasts 1.20 and
  // 0.10, Holm p below 0.001, class C.
  const std::size_t row = section.find("<tr data-item=\"2\"");
  // Cuts out this one row, so that a number from another item cannot satisfy the checks. If the
  // row is absent, substr throws and the test fails.
  const std::string cells = section.substr(row, section.find("</tr>", row) - row);
  // The two contrasts come from ItemOf: 0.2 - (-1.0) = 1.20 and -0.9 - (-1.0) = 0.10. They are
  // matched by their ends only, because the first cell of each contrast has a class in its opening
  // tag.
  for (const char* cell : {"<td>-1.00 <small>(0.10)</small></td>", "1.20</td>", "0.10</td>",
                           "<td>&lt;0.001</td>", "<td>C</td>"}) {
    EXPECT_NE(cells.find(cell), std::string::npos) << cell << " in " << cells;
  }
  // Item 3 has no measure and no contrast in the last group.
  const std::size_t row3 = section.find("<tr data-item=\"3\"");
  const std::string cells3 = section.substr(row3, section.find("</tr>", row3) - row3);
  // The four plain cells are the missing measure and the SE, Holm p and class of the last
  // contrast. The contrast itself opens its block and has the class dif-focal, so it is counted
  // apart on the next line.
  EXPECT_EQ(Count(cells3, "<td>\xE2\x80\x93</td>"), 4u) << cells3;
  EXPECT_EQ(Count(cells3, "<td class=\"dif-focal\">\xE2\x80\x93</td>"), 1u) << cells3;
  // The LR test and the subjects without a group.
  EXPECT_NE(section.find("<td class=\"num\">12.50</td>"), std::string::npos);
  EXPECT_NE(section.find("<td class=\"num\">0.014</td>"), std::string::npos);
  EXPECT_NE(section.find(std::string(English().DifUngrouped) + "</td><td class=\"num\">9</td>"),
            std::string::npos);
  // Every group's name heads a column: three groups, two focal contrasts.
  EXPECT_EQ(Count(section, "<th colspan=\"4\" class=\"dif-focal\">"), 2u);
}

TEST(DifChartTest, WithoutTheLrTestItSaysSo) {
  ReportDif dif = ThreeGroups();
  // Both the statistic and its p are cleared, while LrDf keeps its value, so the degrees of
  // freedom alone must not bring the test into the section.
  dif.LrStatistic.reset();
  dif.LrP.reset();
  const std::string section = DifSection(dif, English());
  EXPECT_NE(section.find(English().DifLrNone), std::string::npos);
  EXPECT_EQ(section.find(">LR<"), std::string::npos);
}

TEST(DifChartTest, HeadingsInTheRunsLanguage) {
  for (const Language language : {Language::kEnglish, Language::kItalian}) {
    const ReportLabels& l = CatalogueOf(language).Report;
    const std::string section = DifSection(ThreeGroups(), l);
    EXPECT_NE(section.find(l.DifTitle), std::string::npos);
    EXPECT_NE(section.find(l.DifContrastsTitle), std::string::npos);
  }
  // EXPECT_STRNE compares the characters, not the pointers. Without it the loop would also pass if
  // both languages had the same title.
  EXPECT_STRNE(CatalogueOf(Language::kEnglish).Report.DifTitle,
               CatalogueOf(Language::kItalian).Report.DifTitle);
}

TEST(DifChartTest, ReadableAtFortyItemsAndThreeGroups) {
  ReportDif dif = ThreeGroups();
  dif.Items.clear();
  for (int j = 1; j <= 40; ++j) {
    // The difficulties run from -1.9 to 2.0 in steps of 0.1. Item 9 alone is flagged: its last
    // group lies 0.9 above the reference, at -0.2 against -1.1.
    const double d = -2 + 0.1 * j;
    dif.Items.push_back(ItemOf(j, "item " + std::to_string(j),
                               {{d, 0.15}, {d + 0.05, 0.15}, {d + (j == 9 ? 0.9 : 0.0), 0.2}},
                               j == 9));
  }
  const DifChartLayout layout = DifLayoutOf(dif);
  // Marks of one item at least 5 px apart, rows at least 18 px high, and the
  // whole within a few screens.
  EXPECT_GE(layout.RowHeight, 18.0);
  EXPECT_GE(layout.MarkY(0, 1) - layout.MarkY(0, 0), 5.0);
  const std::string svg = DifChart(dif, English());
  EXPECT_EQ(Marks(svg).size(), 120u);
  // Forty rows at the least height of 18 px take 720 px, so the limit leaves 580 px for taller
  // rows, the legend and the axis.
  const double height = Number(First(svg, "svg"), "height");
  EXPECT_LT(height, 1300.0);
}

}  // namespace
}  // namespace prox
