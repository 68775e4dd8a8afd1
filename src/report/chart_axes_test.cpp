/*
 * Checks the axis markup as text: each test builds a plot area and a scale by hand, renders an
 * axis and searches the string for ticks, grid lines and title. One fragment is also parsed as
 * XML.
 */
#include "report/chart_axes.h"

#include <string>

#include <gtest/gtest.h>

#include "support/xml_check.h"

namespace prox {
namespace {

using testing::Count;

TEST(ChartAxesTest, HorizontalAxisHasATickAndAGridLineAtEachStep) {
  const Plot p{10, 110, 0, 100};
  const Scale x{-1, 1, p.Left, p.Right};
  const std::string axis = HorizontalAxis(p, {-1, 1}, x, "a & b");
  // Steps of 0.2 from -1 to 1: eleven ticks.
  EXPECT_EQ(Count(axis, "class=\"grid\""), 11u) << axis;
  EXPECT_NE(axis.find(">-1.0</text>"), std::string::npos) << axis;
  EXPECT_NE(axis.find(">0.0</text>"), std::string::npos) << axis;
  EXPECT_NE(axis.find(">a &amp; b</text>"), std::string::npos) << axis;
  // The wrapper gives the fragment the single root element that XML requires.
  EXPECT_EQ(testing::XmlError("<svg>" + axis + "</svg>"), "");
}

TEST(ChartAxesTest, SideAxisTurnsItsTitleTowardsItsSide) {
  const Plot p{10, 110, 0, 100};
  // The pixel ends run from bottom to top, so 0 maps to 100 and 4 to 0, higher on the page.
  const Scale y{0, 4, p.Bottom, p.Top};
  const std::string left = SideAxis(p, {0, 4}, y, "msq", false);
  const std::string right = SideAxis(p, {0, 4}, y, "sem", true);
  EXPECT_NE(left.find("rotate(-90)"), std::string::npos) << left;
  EXPECT_NE(right.find("rotate(90)"), std::string::npos) << right;
  EXPECT_NE(left.find("text-anchor=\"end\" class=\"tick\">4</text>"), std::string::npos) << left;
  EXPECT_NE(right.find("text-anchor=\"start\" class=\"tick\">4</text>"), std::string::npos)
      << right;
}

}  // namespace
}  // namespace prox
